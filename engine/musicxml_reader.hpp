#pragma once

#include "engine/score.hpp"

#include <filesystem>
#include <string>

namespace tonvale {

// Reads a MusicXML score: a partwise or timewise document (.xml, .musicxml) or a
// compressed .mxl archive, told apart by content rather than by name. Delivers every
// pitched note and chord of every part and voice, every time signature (one per part at
// a time) and every measure, as described by Score. Measure N of every part starts at the
// same offset (align_measures), while durations inside a measure are taken as written.
// Throws Error naming the file and, where known, the line for anything it cannot read or
// that breaks the bounds of input_limits.hpp.
Score read_score(const std::filesystem::path& path);

// The same for bytes already in memory (the buffer is consumed). Errors carry no file
// name.
Score parse_score_bytes(std::string bytes);

} // namespace tonvale
