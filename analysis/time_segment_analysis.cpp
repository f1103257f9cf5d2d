#include "analysis/time_segment_analysis.hpp"

#include "analysis/note_events.hpp"
#include "harmony/chord_vocabulary.hpp"

#include <algorithm>
#include <array>
#include <set>

namespace tonvale {
namespace {

// Index of the first segment with end > t (segments are contiguous and ascending).
std::size_t first_ending_after(const std::vector<Segment>& segments, const Rational& t) {
    return std::upper_bound(segments.begin(), segments.end(), t,
                            [](const Rational& value, const Segment& s) { return value < s.end; }) -
           segments.begin();
}

// Index of the first segment with start >= t.
std::size_t first_starting_from(const std::vector<Segment>& segments, const Rational& t) {
    return std::lower_bound(
               segments.begin(), segments.end(), t,
               [](const Segment& s, const Rational& value) { return s.start < value; }) -
           segments.begin();
}

// The notes behind a segment's event: every pitch of the notes that overlap it.
std::vector<NoteSource> segment_sources(const std::set<const NoteEvent*>& overlapping,
                                        const Rational& segment_start) {
    std::vector<NoteSource> sources;
    for (const NoteEvent* note : overlapping) {
        const FoundBy found_by =
            note->start < segment_start ? FoundBy::HeldIntoSegment : FoundBy::StartsInSegment;
        note->pitches.for_each([&](int pitch) {
            sources.push_back({note->element, pitch, found_by, segment_start});
        });
    }
    return sources;
}

} // namespace

WorkingEventMap collect_time_segment_events(const Score& score, const AnalysisContext& context,
                                            EventProvenance* provenance) {
    const std::vector<Segment> segments = _calculate_segment_boundaries(
        score, context.metre().time_signatures(), context.options().segment_size);
    const std::vector<NoteEvent> notes = collect_all_note_events(score);

    // A note overlaps the segments [first, last): first ends after its start, last is
    // the first that starts at or after its end. Sweep the segments with sounding counts.
    std::vector<std::pair<std::size_t, const NoteEvent*>> entering;
    std::vector<std::pair<std::size_t, const NoteEvent*>> leaving;
    for (const NoteEvent& note : notes) {
        std::size_t first = first_ending_after(segments, note.start);
        std::size_t last = first_starting_from(segments, note.end);
        if (first < last) {
            entering.emplace_back(first, &note);
            leaving.emplace_back(last, &note);
        }
    }
    auto by_segment = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(entering.begin(), entering.end(), by_segment);
    std::sort(leaving.begin(), leaving.end(), by_segment);

    std::array<int, PitchSet::MAX_PITCH + 1> sounding{};
    PitchSet active;
    auto change = [&](const NoteEvent& note, int step) {
        note.pitches.for_each([&](int pitch) {
            sounding[pitch] += step;
            if (sounding[pitch] > 0) {
                active.insert(pitch);
            } else {
                active.erase(pitch);
            }
        });
    };

    // With provenance, the notes overlapping the segment, in element order.
    std::set<const NoteEvent*> overlapping;
    WorkingEventMap events;
    events.reserve(segments.size());
    std::size_t next_in = 0;
    std::size_t next_out = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        for (; next_out < leaving.size() && leaving[next_out].first <= i; ++next_out) {
            change(*leaving[next_out].second, -1);
            if (provenance != nullptr) {
                overlapping.erase(leaving[next_out].second);
            }
        }
        for (; next_in < entering.size() && entering[next_in].first <= i; ++next_in) {
            change(*entering[next_in].second, +1);
            if (provenance != nullptr) {
                overlapping.insert(entering[next_in].second);
            }
        }
        if (active.size() < 3) {
            continue;
        }
        const PitchClassMask classes = active.pitch_classes();
        NameSet bass;
        bass.insert_spelled(root_name_index(active.lowest() % 12));
        events[segments[i].key] = WorkingEvent{context.detect_chords(classes), std::move(bass),
                                               classes, active, segments[i].start};
        if (provenance != nullptr) {
            (*provenance)[segments[i].key] = segment_sources(overlapping, segments[i].start);
        }
    }
    return events;
}

} // namespace tonvale
