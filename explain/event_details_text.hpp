#pragma once

#include "explain/event_details.hpp"
#include "results/event_labels.hpp"

#include <string>

namespace tonvale {

// "G4": the note name (sharps typeset, as the listing shows them) and its octave.
std::string pitch_text(int midi_pitch);

// "B♭3": the note name as the score writes it with `letter` ('A' to 'G', the letter of the
// sounding note) and the octave of that letter ("B♯3" for MIDI 60); pitch_text for an
// unknown letter.
std::string spelled_pitch_text(int midi_pitch, char letter);

// "2 1/2": a time in quarter notes as a whole number and a fraction.
std::string quarters_text(const Rational& quarters);

// The first line of a functional reading in the details: "Function: V7 in C (the drive G7)",
// "Function: none in a (no drive is confirmed)" or "Function: no key (...)"; no line break.
std::string function_heading(const EventFunction& function);

// The details as text, each line ended by a line break: the event and where the score
// prints it, its notes one a line, then each drive's strength term by term and the
// entropy with its shares.
std::string event_details_text(const EventDetails& details);

// The strengths and entropies of an event as the Event Details window shows them, each line
// ended by a line break. For each drive, its Total as the strength listing adds it up and
// why each factor applied, numbers rounded as the listing shows them, then its shading
// score; then, once, what the shading score counts, the entropy of the shading scores and
// the entropy the grid's graph draws. Names are typeset as the listing shows them, with
// `names` spelled as written.
std::string strengths_summary_text(const EventExplanation& explanation, const WrittenNames* names);

} // namespace tonvale
