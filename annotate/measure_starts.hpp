#pragma once

#include "annotate/part_layout.hpp"
#include "engine/rational.hpp"
#include "engine/score.hpp"

#include <vector>

namespace tonvale {

// Where each measure of the annotated part starts, in quarter notes from the start of the
// score, on the clock the score reader gives that part: each measure lasts as far as its
// content reaches, or one bar of the time signature in force when nothing in it takes
// time.
std::vector<Rational> measure_starts(const PartLayout& part, const Score& score);

} // namespace tonvale
