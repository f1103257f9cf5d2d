#pragma once

#include "tonality/functional_reading.hpp"
#include "tonality/internal/event_notes.hpp"
#include "tonality/key.hpp"

#include <optional>
#include <vector>

namespace tonvale::tonality {

// The parameters of the key finding, tuned on the When-in-Rome development corpus.
struct KeyFindingParameters {
    // Half the window (quarter notes) around an event whose notes its key is fitted to.
    double window = 3;
    // How much more the bass counts than its duration: 1 counts it twice.
    double bass_weight = 1;
    // How much the log-likelihood of an event's pitch classes counts beside the fits, per
    // quarter note of the event's length up to `likelihood_length`.
    double likelihood_weight = 0.5;
    double likelihood_length = 2;
    // What a change of key costs, in fits of one quarter note.
    double change_penalty = 3;
    // What a dominant resolving to its tonic adds to that key's fit at both events.
    double cadence_bonus = 0.3;
    // Below this mean fit of the keys found to the notes (without the bass counted more:
    // an atonal piece) the piece has no key.
    double min_piece_fit = 0.25;
};

// The keys of a run of events and why: a dynamic programme over the 24 keys that maximises
// the sum over the events of the fit of the key (the correlation of its profile with the
// notes of the event's window, weighted by the event's length up to a bar of 4/4) and the
// log-likelihood of the pitch classes the event holds in the key (weighted by its length
// up to a half note), less a penalty per change. The profiles are Temperley's (Kostka-Payne).
// `cadences` holds, per event, the key a dominant resolving to its tonic at the event confirms.
struct FoundKeys {
    std::vector<std::optional<Key>> keys;
    std::vector<KeyEvidence> evidence;
};
FoundKeys find_keys(const std::vector<EventNotes>& notes,
                    const std::vector<std::optional<Key>>& cadences,
                    const KeyFindingParameters& parameters = {});

} // namespace tonvale::tonality
