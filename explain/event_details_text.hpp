#pragma once

#include "explain/event_details.hpp"

#include <string>

namespace tonvale {

// "G4": the note name (sharps typeset, as the listing shows them) and its octave.
std::string pitch_text(int midi_pitch);

// "2 1/2": a time in quarter notes as a whole number and a fraction.
std::string quarters_text(const Rational& quarters);

// The details as text, each line ended by a line break: the event and where the score
// prints it, its notes one a line, then each drive's strength term by term and the
// entropy with its shares.
std::string event_details_text(const EventDetails& details);

} // namespace tonvale
