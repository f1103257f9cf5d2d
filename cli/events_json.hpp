#pragma once

#include "engine/event_map.hpp"

#include <string>

namespace tonvale::cli {

// The final event map as a JSON list in key order, one event a line:
// {"bar":1,"beat":1,"ts":"4/4","chords":["C7"],"basses":["C"],
//  "chord_info":{"C7":{"clean_stack":true,"root_count":2}}}
// `chords` sorted, `basses` in stored order.
std::string events_json_text(const EventMap& events);

} // namespace tonvale::cli
