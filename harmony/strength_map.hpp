#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tonvale {

// Quality (the chord name without its root; "" for the major triad) to drive
// strength. Entry order matters: equal strengths rank in map order.
using StrengthMap = std::vector<std::pair<std::string, double>>;

} // namespace tonvale
