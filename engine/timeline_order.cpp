#include "engine/timeline_order.hpp"

#include <algorithm>
#include <iterator>

namespace tonvale {

void sort_by_offset(std::vector<TimelineElement>::iterator first,
                    std::vector<TimelineElement>::iterator last) {
    if (!std::is_sorted(first, last, starts_before)) {
        std::stable_sort(first, last, starts_before);
    }
}

std::vector<TimelineElement> merge_by_offset(std::vector<std::vector<TimelineElement>> sequences) {
    if (sequences.empty()) {
        return {};
    }
    // Neighbours merge pairwise, level by level: n log(parts) moves, and std::merge
    // takes from the earlier sequence on ties, which keeps the order stable.
    while (sequences.size() > 1) {
        std::vector<std::vector<TimelineElement>> merged;
        merged.reserve((sequences.size() + 1) / 2);
        for (std::size_t i = 0; i + 1 < sequences.size(); i += 2) {
            std::vector<TimelineElement>& a = sequences[i];
            std::vector<TimelineElement>& b = sequences[i + 1];
            std::vector<TimelineElement> both;
            both.reserve(a.size() + b.size());
            std::merge(std::make_move_iterator(a.begin()), std::make_move_iterator(a.end()),
                       std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()),
                       std::back_inserter(both), starts_before);
            merged.push_back(std::move(both));
        }
        if (sequences.size() % 2 == 1) {
            merged.push_back(std::move(sequences.back()));
        }
        sequences = std::move(merged);
    }
    return std::move(sequences.front());
}

} // namespace tonvale
