#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tonvale {

// Root motion by the interval from one root to the next, in semitones upwards modulo 12
// (a motion up a fifth is the same as one down a fourth). Eight classes cover the twelve
// intervals: the same root again (0), down a fifth (5: V to I), up a fifth (7: I to V),
// a step up (1, 2), a step down (10, 11), a third up (3, 4), a third down (8, 9) and the
// tritone (6).
enum RootInterval : std::size_t {
    SAME_ROOT,
    DOWN_A_FIFTH,
    UP_A_FIFTH,
    STEP_UP,
    STEP_DOWN,
    THIRD_UP,
    THIRD_DOWN,
    TRITONE,
    ROOT_INTERVAL_COUNT
};

// How the summary and a table name each class, in the enum's order.
inline constexpr std::array<std::string_view, ROOT_INTERVAL_COUNT> ROOT_INTERVAL_NAMES = {
    "Same root", "Down a fifth", "Up a fifth", "Step up",
    "Step down", "Third up",     "Third down", "Tritone"};

// The class of the motion from the root in grid row `from` to the one in row `to` (rows
// in circle-of-fifths order, F# first, each a fifth below the one above).
RootInterval root_interval(std::size_t from, std::size_t to);

// The motions of a root-motion table ([from][to], grid rows) counted by class.
std::array<std::uint64_t, ROOT_INTERVAL_COUNT>
root_motion_by_interval(const std::array<std::array<std::uint64_t, 12>, 12>& motion);

} // namespace tonvale
