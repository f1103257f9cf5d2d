#pragma once

#include "explain/event_details.hpp"
#include "score/event_map.hpp"
#include "tonality/functional_reading.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tonvale {

// The final event map as a JSON list in key order, one object an event:
// {"bar":1,"beat":1,"ts":"4/4","chords":["C7"],"basses":["C"],
//  "chord_info":{"C7":{"clean_stack":true,"root_count":2}}}
// `chords` sorted, `basses` in stored order. With `details` (one per event, in key order),
// each event also has the members add_provenance_members gives it. With `functions` (the
// functional reading of the same events), each event also has "key" (its local key's
// name, "C" or "f#", or null), "function_chord" (one of its chords, or null) and "numeral"
// (that chord's Roman numeral in the key, or null).
nlohmann::ordered_json events_json(const EventMap& events,
                                   const std::vector<EventDetails>* details = nullptr,
                                   const FunctionalReading* functions = nullptr);

// That list as `tonvale-cli analyze --events-json` writes it: one event a line.
std::string events_json_text(const EventMap& events,
                             const std::vector<EventDetails>* details = nullptr,
                             const FunctionalReading* functions = nullptr);

} // namespace tonvale
