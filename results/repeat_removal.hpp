#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tonvale {

// Immediate-repeat removal over a sequence of event signatures (equal numbers stand for
// equal signatures). At each position the shortest pattern that is immediately repeated
// (length L with the L symbols from i equal to the L symbols from i + L) is kept once and
// all its further immediate repetitions are dropped; the walk goes on after the last one.
// Where no pattern repeats, the symbol is kept and the walk moves on by one.
// Returns the kept positions in ascending order. Runs in O(n log n).
std::vector<std::size_t> positions_after_repeat_removal(std::span<const int> signatures);

// For every position i, the shortest L >= 1 whose L symbols from i are immediately
// repeated from i + L, or 0 when there is none.
std::vector<std::size_t> shortest_squares(std::span<const int> signatures);

} // namespace tonvale
