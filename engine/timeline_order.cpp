/*
 * Puts timeline elements in ascending offset order, either by sorting one range in place or by
 * merging several sequences that are each sorted already. Both keep elements with equal offsets in
 * their given order.
 */
#include "engine/timeline_order.hpp"

#include <algorithm>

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
    if (sequences.size() == 1) {
        return std::move(sequences.front());
    }
    // A heap of the sequences' next elements: each element moves once, straight into
    // place, and ties go to the earlier sequence, which keeps the order stable.
    struct Head {
        std::size_t sequence;
        std::size_t next;
    };
    // The standard heap functions keep the greatest entry in front, so this tells whether a must
    // come out later than b. With heads at offsets 1, 1 and 2 in sequences 0, 1 and 2, sequence 0
    // is popped first.
    auto after = [&](const Head& a, const Head& b) {
        const TimelineElement& x = sequences[a.sequence][a.next];
        const TimelineElement& y = sequences[b.sequence][b.next];
        if (starts_before(y, x)) {
            return true;
        }
        return !starts_before(x, y) && a.sequence > b.sequence;
    };
    std::vector<Head> heap;
    std::size_t total = 0;
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        total += sequences[i].size();
        // Empty sequences stay out because the comparison reads the element at next.
        if (!sequences[i].empty()) {
            heap.push_back({i, 0});
        }
    }
    std::make_heap(heap.begin(), heap.end(), after);
    std::vector<TimelineElement> merged;
    merged.reserve(total);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), after);
        Head& head = heap.back();
        std::vector<TimelineElement>& sequence = sequences[head.sequence];
        merged.push_back(std::move(sequence[head.next]));
        // pop_heap has put this head at the back, outside the heap, so it can advance before
        // push_heap compares it again.
        if (++head.next < sequence.size()) {
            std::push_heap(heap.begin(), heap.end(), after);
        } else {
            heap.pop_back();
        }
    }
    return merged;
}

} // namespace tonvale
