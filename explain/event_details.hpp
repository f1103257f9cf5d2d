#pragma once

#include "analysis/event_provenance.hpp"
#include "base/rational.hpp"
#include "score/printed_position.hpp"
#include "scoring/event_explanation.hpp"
#include "tonality/functional_reading.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

class AnalysisSession;

// One pitch behind an event, as the score writes it.
struct DetailedNote {
    std::size_t element = 0; // index into Score::elements
    // Where the score has them (not a timeline read from JSON): part id and name, staff
    // (0 when the part has one), voice as written, printed measure and the beat within it.
    std::optional<std::string> part_id;
    std::optional<std::string> part_name;
    int staff = 0;
    std::string voice;
    std::optional<PrintedPosition> position; // of the note's start
    Rational start;                          // quarter notes from the start of the score
    Rational duration;
    int written_pitch = 0; // MIDI numbers
    int sounding_pitch = 0;
    char letter = '?';      // the letter the score spells the sounding note with, '?' if unknown
    bool tied_over = false; // carries a tie stop: the note before it was tied to it
    FoundBy found_by = FoundBy::Onset;
    Rational examined_at; // the time point at which the analysis examined it
};

// Everything the program can say of one event: where it is, the notes that made it and
// why its numbers are what the listing, the review and the grid show.
struct EventDetails {
    EventKey key;
    std::optional<Rational> onset;          // absent for events of an analysis file
    std::optional<PrintedPosition> printed; // of the onset, where the score has measures
    bool notes_known = false;               // false: the events hold no notes (an analysis file)
    std::vector<DetailedNote> notes;        // by time point examined, start, then pitch
    EventExplanation explanation;
    // With functions (the session's options ask for them): the event's reading; an event
    // of an analysis file has an empty one (no key).
    std::optional<EventFunction> function;
};

// The details of the session's event at `key`; nothing when it has no such event.
// Working out the notes analyses the loaded score again the first time (see
// AnalysisSession::provenance).
std::optional<EventDetails> event_details(const AnalysisSession& session, const EventKey& key);

// The details of every event of the session, in key order, worked out together.
std::vector<EventDetails> all_event_details(const AnalysisSession& session);

// The pitch classes of the notes, ascending without repeats.
std::vector<int> pitch_classes_of(const EventDetails& details);

} // namespace tonvale
