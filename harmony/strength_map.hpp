#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tonvale {

// Quality (the chord name without its root; "" for the major triad) to drive
// strength. Entry order matters: equal strengths rank in map order.
using StrengthMap = std::vector<std::pair<std::string, double>>;

} // namespace tonvale

#include <optional>

namespace tonvale {

// The default strengths, in their entry order.
const StrengthMap& DEFAULT_STRENGTH_MAP();

// Qualities with strength > 0, strongest first, equal strengths in map order.
// Uses the custom map when it is set and non-empty, else the defaults.
std::vector<std::string>
get_effective_priority_list(const std::optional<StrengthMap>& custom_strength_map);

} // namespace tonvale
