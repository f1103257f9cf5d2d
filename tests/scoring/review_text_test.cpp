#include "scoring/review_text.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

EventRecord drive(const std::string& chord, const std::string& bass) {
    return {{chord}, {bass}, {}};
}

TEST(ReviewText, ASequenceIsWalkedInItsOwnOrder) {
    // As a hand-edited analysis file may hold them: bar 2 before bar 1.
    const EventSequence file_order = {{{2, 1, "4/4"}, drive("C7", "C")},
                                      {{1, 1, "4/4"}, drive("G7", "G")}};
    const std::string in_file_order = stage1_review_text(file_order, std::nullopt, std::nullopt);
    const std::string in_key_order =
        stage1_review_text(to_event_map(file_order), std::nullopt, std::nullopt);

    EXPECT_LT(in_file_order.find("Bar 2, Beat 1 (4/4) C7"),
              in_file_order.find("Bar 1, Beat 1 (4/4) G7"));
    // Walked in key order, G7 prepares C7 (+50 for the dominant); in file order it comes
    // too late to.
    EXPECT_NE(in_key_order.find("+50"), std::string::npos);
    EXPECT_EQ(in_file_order.find("+50"), std::string::npos);
    EXPECT_EQ(in_key_order.back(), '\n');
}

} // namespace
} // namespace tonvale
