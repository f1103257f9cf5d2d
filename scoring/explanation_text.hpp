#pragma once

#include "scoring/event_explanation.hpp"

#include <string>

namespace tonvale {

// A drive's strength as the strength listing adds it up, each factor with the number its
// cell shows and the Total the listing shows:
// "G7: base 100 + Factor 1 (Bass Support) 20 + Factor 5 (Clean Voicing) 50 = 170".
std::string drive_strength_line(const DriveBreakdown& drive);

// The explanation as text, each line ended by a line break: the event, then for each
// drive its strength line, why each factor applied and the score the entropy counts,
// then the review's and the grid's entropy with their shares.
std::string explanation_text(const EventExplanation& explanation);

// The same without the event's line: "No drives" for an event without any.
std::string drives_and_entropy_text(const EventExplanation& explanation);

} // namespace tonvale
