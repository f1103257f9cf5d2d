#include "tonality/internal/event_notes.hpp"

#include <algorithm>
#include <climits>
#include <numeric>

namespace tonvale::tonality {

double EventNotes::total() const {
    return std::accumulate(weight.begin(), weight.end(), 0.0);
}

std::vector<EventNotes> event_notes(const Score& score, const std::vector<Rational>& onsets) {
    std::vector<EventNotes> notes(onsets.size());
    if (onsets.empty()) {
        return notes;
    }
    Rational end = onsets.back();
    for (const TimelineElement& element : score.elements) {
        end = std::max(end, element.offset + element.duration);
    }
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        notes[i].start = onsets[i].to_double();
        notes[i].length = ((i + 1 < onsets.size() ? onsets[i + 1] : end) - onsets[i]).to_double();
    }
    // Lowest pitch sounding at each onset, and lowest starting inside each span.
    std::vector<int> at_onset(onsets.size(), INT_MAX);
    std::vector<int> in_span(onsets.size(), INT_MAX);
    for (const TimelineElement& element : score.elements) {
        if (element.pitches.empty() || element.duration <= Rational()) {
            continue;
        }
        const Rational element_end = element.offset + element.duration;
        const auto first = std::upper_bound(onsets.begin(), onsets.end(), element.offset);
        std::size_t i =
            first == onsets.begin() ? 0 : static_cast<std::size_t>(first - onsets.begin() - 1);
        const int lowest = *std::min_element(element.pitches.begin(), element.pitches.end());
        for (; i < onsets.size() && onsets[i] < element_end; ++i) {
            const double span_end = notes[i].start + notes[i].length;
            const double overlap = std::min(span_end, element_end.to_double()) -
                                   std::max(notes[i].start, element.offset.to_double());
            if (overlap <= 0) {
                continue;
            }
            for (const int pitch : element.pitches) {
                notes[i].weight[static_cast<std::size_t>(((pitch % 12) + 12) % 12)] += overlap;
            }
            int& lowest_here = element.offset <= onsets[i] ? at_onset[i] : in_span[i];
            lowest_here = std::min(lowest_here, lowest);
        }
    }
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        const int lowest = at_onset[i] != INT_MAX ? at_onset[i] : in_span[i];
        notes[i].bass = lowest == INT_MAX ? -1 : ((lowest % 12) + 12) % 12;
    }
    return notes;
}

} // namespace tonvale::tonality
