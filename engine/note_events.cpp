#include "engine/note_events.hpp"

#include "engine/error.hpp"

namespace tonvale {
namespace {

NoteEvent to_note_event(const TimelineElement& element) {
    NoteEvent event;
    event.start = element.offset;
    event.end = element.offset + element.duration;
    event.pitch_count = static_cast<int>(element.pitches.size());
    event.is_note = element.kind == TimelineElement::Kind::Note;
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
}

std::vector<NoteEvent> collect_event_mode_notes(const Score& score, double min_duration) {
    if (!(min_duration >= 0.0)) {
        throw Error("the minimum note duration must be 0 or more");
    }
    std::vector<NoteEvent> events;
    events.reserve(score.elements.size());
    for (const auto& element : score.elements) {
        if (element.duration.to_double() >= min_duration) {
            events.push_back(to_note_event(element));
        }
    }
    return events;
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
