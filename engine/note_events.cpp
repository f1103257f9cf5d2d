#include "engine/note_events.hpp"

#include "engine/error.hpp"

#include <algorithm>

namespace tonvale {
namespace {

NoteEvent to_note_event(const TimelineElement& element) {
    NoteEvent event{element.offset,
                    element.offset + element.duration,
                    0,
                    {},
                    static_cast<int>(element.pitches.size())};
    for (int pitch : element.pitches) {
        event.pitches.insert(pitch);
    }
    event.notes = event.pitches.pitch_classes();
    return event;
}

} // namespace

void check_score_for_analysis(const Score& score) {
    for (const auto& element : score.elements) {
        if (element.kind == TimelineElement::Kind::Note && element.pitches.size() != 1) {
            throw Error("the note at offset " + element.offset.to_string() + " has " +
                        std::to_string(element.pitches.size()) + " pitches instead of one");
        }
        for (int pitch : element.pitches) {
            PitchSet::check(pitch);
        }
    }
    for (const auto& mark : score.time_signatures) {
        if (mark.numerator < 1 || mark.denominator < 1) {
            throw Error("time signature " + std::to_string(mark.numerator) + "/" +
                        std::to_string(mark.denominator) + " at offset " + mark.offset.to_string() +
                        " has no beats");
        }
    }
}

EventModeNotes collect_event_mode_notes(const Score& score, double min_duration) {
    if (!(min_duration >= 0.0)) {
        throw Error("the minimum note duration must be 0 or more");
    }
    EventModeNotes notes;
    std::vector<const TimelineElement*> kept;
    for (const auto& element : score.elements) {
        if (element.duration.to_double() >= min_duration) {
            kept.push_back(&element);
            notes.note_events.push_back(to_note_event(element));
        }
    }
    // A note is single when it is the only kept element at its offset.
    std::vector<Rational> onsets;
    onsets.reserve(kept.size());
    for (const auto* element : kept) {
        onsets.push_back(element->offset);
    }
    std::sort(onsets.begin(), onsets.end());
    for (const auto* element : kept) {
        if (element->kind != TimelineElement::Kind::Note) {
            continue;
        }
        auto [first, last] = std::equal_range(onsets.begin(), onsets.end(), element->offset);
        if (last - first == 1) {
            notes.single_notes.push_back(
                {element->offset, element->offset + element->duration, element->pitches.front()});
        }
    }
    return notes;
}

std::vector<NoteEvent> collect_all_note_events(const Score& score) {
    std::vector<NoteEvent> events;
    events.reserve(score.elements.size());
    for (const auto& element : score.elements) {
        events.push_back(to_note_event(element));
    }
    return events;
}

} // namespace tonvale
