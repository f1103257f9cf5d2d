#pragma once

#include "analysis/analysis.hpp"
#include "base/rational.hpp"
#include "harmony/strength_map.hpp"
#include "results/event_labels.hpp"
#include "score/event_map.hpp"
#include "scoring/rule_parameters.hpp"
#include "tonality/functional_reading.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// What an annotated score shows of one event, at its onset (quarter notes from the start
// of the score).
struct EventMark {
    Rational onset;
    // The event's strongest drive, or its functional drive when marked with a functional
    // reading (empty for a non-drive event), its score and its share of the event's summed
    // scores in percent, scored as the grid shades drives.
    std::string chord;
    double strength = 0;
    double share_percent = 0;
    // The bass to write under the chord: one of the event's basses that is a tone of the
    // chord; absent when the root is among them or none is.
    std::optional<std::string> bass;
    // The chord's root as the annotated score spells it; `chord` itself spells it as the
    // analysis does.
    std::string root;
    // With a functional reading: the chord's Roman numeral ("V7", "V65/V"; empty where the
    // event has no function), the pitch class the numeral's root stands on, and the key it
    // is read in: the key an applied chord is applied to, else the event's.
    std::string numeral;
    int numeral_root = 0;
    std::optional<Key> numeral_key;
};

// One mark per event, in onset order. Of drives that score alike the first by name wins.
// Roots and basses are spelled as `written` writes the event's notes (see written_name:
// the listing's "names as written"), and as the analysis names them (with sharps) where
// it has no written name for them or `written` is null. Throws Error for an event
// without an onset (events not analysed from this score) and when a points parameter
// holds text. With `functions` (a reading of the same events) an event that has a
// functional drive is marked with it and its numeral.
std::vector<EventMark> event_marks(const EventMap& events, const EventOnsets& onsets,
                                   const std::optional<StrengthMap>& strength_map,
                                   const std::optional<RuleParams>& rule_params,
                                   const EventLabels* written = nullptr,
                                   const FunctionalReading* functions = nullptr);

} // namespace tonvale
