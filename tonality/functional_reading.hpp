#pragma once

#include "analysis/analysis.hpp"
#include "harmony/strength_map.hpp"
#include "score/event_map.hpp"
#include "score/score.hpp"
#include "tonality/key.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// Why an event is read in its key. Fits are correlations (-1 to 1) of the key's profile
// with the pitch classes sounding around the event, weighted by duration, the bass counted
// twice.
struct KeyEvidence {
    double fit = 0;          // of the event's key
    std::optional<Key> best; // the key that fits the event's surroundings best on its own
    double best_fit = 0;     // its fit
    bool cadence = false;    // a dominant of the key resolves to its tonic at the event
};

// How one of an event's drives fits its context. Each term is 0 to 1 but `total`, their
// weighted sum less the cost of a dominant that does not drive (see functional_reading.cpp
// for the weights).
struct DriveEvidence {
    std::string chord;     // one of the event's chords
    double key_fit = 0;    // share of its tones in the local key's scale
    double resolution = 0; // 1 when the next event holds the chord it drives to
    double bass = 0;       // 1 when its root is in the bass, 0.5 another of its tones
    double coverage = 0;   // share of the sounding duration that its tones account for
    // How often its degree's chord is the harmony of the local key: 1 the tonic and the
    // dominant, less the subdominant, supertonic, submediant and mediant, 0 any other.
    double degree = 0;
    double strength = 0; // its base strength, from the event's weakest (0) to strongest (1)
    double total = 0;
};

// The functional reading of one event.
struct EventFunction {
    EventKey event;
    std::optional<Key> key; // the local key; nullopt where the notes name none
    KeyEvidence key_evidence;
    // The drive the context confirms (one of the event's chords); nullopt for a passing
    // sonority or an event without drives.
    std::optional<std::string> function_chord;
    // Its Roman numeral in `key` as RomanText spells it ("V7", "viio65", "V7/V", "It6");
    // empty when function_chord is nullopt.
    std::string numeral;
    // The pitch class the numeral's root stands on: the drive's root, but the lowest tone of
    // a rootless dominant (viio for G7noroot is B) and the raised fourth or the second of an
    // augmented sixth; meaningless when `numeral` is empty.
    int numeral_root = 0;
    // Where the numeral's chord is applied ("V7/V"): the key it is read in; else nullopt.
    std::optional<Key> applied_key;
    std::vector<DriveEvidence> drives; // one per chord of the event, ascending by name
};

// The reading of every event of an analysis, in the event map's key order.
struct FunctionalReading {
    std::vector<EventFunction> events;

    // The event's reading, or nullptr for an event the reading does not hold.
    const EventFunction* find(const EventKey& event) const;
};

// The reading in a few words, as the listing ends its line with it: "V7 in F", "no
// function in F" or "no key".
std::string function_summary(const EventFunction& function);

// The piece's main key: the key that holds the most events of the reading, of keys holding
// as many the one met first; nullopt for a reading without keys.
std::optional<Key> main_key(const FunctionalReading& reading);

// Reads the local keys, functional drives and Roman numerals of `events` (an analysis of
// `score`, with the onsets it gave). Linear in the events and the score's notes. Events
// without an onset (an analysis read from a file) and scores without pitched notes get no
// key and no function. `strength_map` is the map of base strengths in force (the
// defaults when absent or empty).
FunctionalReading read_functions(const Score& score, const EventMap& events,
                                 const EventOnsets& onsets,
                                 const std::optional<StrengthMap>& strength_map);

} // namespace tonvale
