/*
 * Sorts root motions into interval classes: root_interval maps one pair of grid rows, and
 * root_motion_by_interval adds up a whole table through it.
 */
#include "corpus/internal/root_motion_intervals.hpp"

namespace tonvale {

// Both rows must be 0 to 11; adding 12 first keeps the unsigned difference from wrapping. From row
// 2 to row 0: 5 * 10 = 50, 50 % 12 = 2, STEP_UP.
RootInterval root_interval(std::size_t from, std::size_t to) {
    // One row down the grid is a fifth down: five semitones up.
    const std::size_t semitones = (5 * (to + 12 - from)) % 12;
    static constexpr std::array<RootInterval, 12> BY_SEMITONES = {
        SAME_ROOT, STEP_UP,    STEP_UP,    THIRD_UP,   THIRD_UP,  DOWN_A_FIFTH,
        TRITONE,   UP_A_FIFTH, THIRD_DOWN, THIRD_DOWN, STEP_DOWN, STEP_DOWN};
    return BY_SEMITONES[semitones];
}

std::array<std::uint64_t, ROOT_INTERVAL_COUNT>
root_motion_by_interval(const std::array<std::array<std::uint64_t, 12>, 12>& motion) {
    std::array<std::uint64_t, ROOT_INTERVAL_COUNT> counts{};
    for (std::size_t from = 0; from < motion.size(); ++from) {
        for (std::size_t to = 0; to < motion[from].size(); ++to) {
            counts[root_interval(from, to)] += motion[from][to];
        }
    }
    return counts;
}

} // namespace tonvale
