/*
 * Spreads a score's notes over the spans between event onsets, giving each event its pitch-class
 * durations and its bass. The spans are fixed first, since the pass over the notes clips each note
 * to them; the bass is settled last, once every note has been seen.
 */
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
    // In doubles: the spans are only weighed, and onsets a double tells apart.
    std::vector<double> starts(onsets.size());
    std::transform(onsets.begin(), onsets.end(), starts.begin(),
                   [](const Rational& onset) { return onset.to_double(); });
    // Starting from the last onset keeps the last span from having a negative length.
    double end = starts.back();
    for (const TimelineElement& element : score.elements) {
        end = std::max(end, element.offset.to_double() + element.duration.to_double());
    }
    for (std::size_t i = 0; i < onsets.size(); ++i) {
        notes[i].start = starts[i];
        notes[i].length = (i + 1 < onsets.size() ? starts[i + 1] : end) - starts[i];
    }
    // Lowest pitch sounding at each onset, and lowest starting inside each span.
    std::vector<int> at_onset(onsets.size(), INT_MAX);
    std::vector<int> in_span(onsets.size(), INT_MAX);
    for (const TimelineElement& element : score.elements) {
        const double from = element.offset.to_double();
        const double to = from + element.duration.to_double();
        if (element.pitches.empty() || to <= from) {
            continue;
        }
        // The search finds the first onset after the note's start, so the event before it is where
        // the note begins. With onsets 0, 2, 4 and a note from 3 to 5, the walk starts at event 1
        // and gives one quarter each to events 1 and 2. A note that starts before the first onset
        // begins at event 0 and is clipped.
        const auto first = std::upper_bound(starts.begin(), starts.end(), from);
        std::size_t i =
            first == starts.begin() ? 0 : static_cast<std::size_t>(first - starts.begin() - 1);
        const int lowest = *std::min_element(element.pitches.begin(), element.pitches.end());
        for (; i < starts.size() && starts[i] < to; ++i) {
            const double overlap =
                std::min(starts[i] + notes[i].length, to) - std::max(starts[i], from);
            if (overlap <= 0) {
                continue;
            }
            for (const int pitch : element.pitches) {
                // Notes an octave apart add to the same entry, so a weight can exceed the event's
                // length.
                notes[i].weight[static_cast<std::size_t>(((pitch % 12) + 12) % 12)] += overlap;
            }
            // A note held over from an earlier event counts as sounding at the onset.
            int& lowest_here = from <= starts[i] ? at_onset[i] : in_span[i];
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
