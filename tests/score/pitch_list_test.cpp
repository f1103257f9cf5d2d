#include "score/pitch_list.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tonvale {
namespace {

// Lists held in place and on the heap, and moving between the two as they grow, copy and
// move, must hold what a std::vector holds.
TEST(PitchList, HoldsWhatAVectorHolds) {
    for (int count : {0, 1, 3, 4, 5, 8, 9, 40}) {
        std::vector<int> expected;
        PitchList pitches;
        for (int i = 0; i < count; ++i) {
            expected.push_back(60 + i);
            pitches.push_back(60 + i);
        }
        EXPECT_TRUE(std::equal(pitches.begin(), pitches.end(), expected.begin(), expected.end()))
            << count;
        const PitchList ranged(expected.begin(), expected.end());
        EXPECT_EQ(ranged, pitches) << count;
        PitchList copied = pitches;
        EXPECT_EQ(copied, pitches) << count;
        PitchList moved = std::move(copied);
        EXPECT_EQ(moved, pitches) << count;
        EXPECT_TRUE(copied.empty()) << count;
        copied = moved;
        moved = PitchList{1, 2};
        EXPECT_EQ(copied, pitches) << count;
        EXPECT_EQ(moved, (PitchList{1, 2})) << count;
        if (count > 0) {
            EXPECT_EQ(pitches.front(), 60);
            EXPECT_EQ(pitches.back(), 60 + count - 1);
        }
    }
}

} // namespace
} // namespace tonvale
