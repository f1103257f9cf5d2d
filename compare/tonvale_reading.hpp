#pragma once

#include "analysis/analysis.hpp"
#include "base/rational.hpp"
#include "formats/romantext.hpp"
#include "harmony/strength_map.hpp"
#include "score/event_map.hpp"
#include "scoring/rule_parameters.hpp"
#include "tonality/functional_reading.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// How a comparison with an analysis reads one of Tonvale's drives.
struct DriveReading {
    int root = 0; // pitch class of the root its name gives: G for G7m9noroot
    // The root it is compared by: its own, but a rootless dominant seventh with a flat
    // ninth (7m9noroot, B D F Ab for G) is the diminished seventh on its lowest tone, a
    // major third above.
    int compared_root = 0;
    // The class of the complete chord its template names: the dominant sevenths without a
    // third, fifth or root are dominant sevenths; the altered ones (7b5, 7#5) and the
    // minor-major seventh are of no class.
    ChordQuality quality = ChordQuality::other;
    // A dominant seventh of any form: 7, 7b5, 7#5, 7m9noroot, 7no3, 7no5, 7noroot.
    bool dominant = false;
};

// nullopt for a name outside the analysis's vocabulary.
std::optional<DriveReading> read_drive(std::string_view name);

// One event of Tonvale's analysis where it starts, with its strongest drive.
struct ReadEvent {
    EventKey key;
    Rational onset; // quarter notes from the start of the score (the events JSON's `onset`)
    std::vector<std::string> drives; // ascending
    // The drive with the highest score (the `score` of the drives that the events JSON gives
    // with --provenance, the corpus tables' strongest_drive); of equal scores the first in
    // ascending order; empty for an event without drives.
    std::string strongest;
    // With a functional reading: the event's local key, its functional drive and that
    // drive's numeral in the key (empty for none).
    std::optional<Key> local_key;
    std::string function_chord;
    std::string numeral;
};

// The events of `events` that have an onset, in onset order (events at one onset in key
// order), with their functions when `functions` (read_functions of the same events) is
// given. Throws Error when a points parameter of `rule_params` holds text.
std::vector<ReadEvent> read_events(const EventMap& events, const EventOnsets& onsets,
                                   const std::optional<StrengthMap>& strength_map,
                                   const std::optional<RuleParams>& rule_params,
                                   const FunctionalReading* functions = nullptr);

} // namespace tonvale
