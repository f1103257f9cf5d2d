#pragma once

#include "scoring/event_explanation.hpp"

#include <nlohmann/json.hpp>

namespace tonvale {

// The explanation as JSON, members in a fixed order: bar, beat, ts, drives (chord, base,
// factors with factor, title, reason, points, cell, value and in_score, total, score),
// review_entropy and grid_entropy (entropy, shares with chords, score and share). A number
// that is not finite is null. Texts are as the events hold them: dump with
// nlohmann::json::error_handler_t::replace when they may not be UTF-8.
nlohmann::ordered_json explanation_json(const EventExplanation& explanation);

} // namespace tonvale
