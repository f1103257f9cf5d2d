#pragma once

#include "explain/event_details.hpp"

#include <nlohmann/json.hpp>

namespace tonvale {

// The details as one JSON object, members in a fixed order (README.md names them): bar,
// beat, ts, onset, printed, notes (null when not known), then the explanation's drives,
// review_entropy and grid_entropy.
nlohmann::ordered_json event_details_json(const EventDetails& details);

// The members a plain event of `tonvale-cli analyze --events-json` gains with --provenance:
// onset, printed, notes, drives, review_entropy and grid_entropy.
void add_provenance_members(nlohmann::ordered_json& event, const EventDetails& details);

} // namespace tonvale
