#include "analysis/internal/name_set.hpp"
#include "harmony/chord_vocabulary.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tonvale {
namespace {

using Names = std::vector<std::string>;

Names listed(const NameSet& set) {
    return {set.begin(), set.end()};
}

// Names outside the vocabulary (read back from a file, say) interleave with spelled
// ones in plain name order, and every set operation treats both alike.
TEST(NameSet, MixesSpelledAndOtherNamesInNameOrder) {
    const NameSet set{"G7", "Bb7", "C", "", "C9", "A#m7", "Zz", "C", "Bb7"};
    const Names expected = {"", "A#m7", "Bb7", "C", "C9", "G7", "Zz"};
    EXPECT_EQ(listed(set), expected);
    EXPECT_EQ(set.size(), expected.size());
    EXPECT_EQ(set.to_set(), (FlatSet<std::string>(expected.begin(), expected.end())));

    NameSet joined{"Ab", "C9", "D"};
    joined.insert(set);
    const Names all = {"", "A#m7", "Ab", "Bb7", "C", "C9", "D", "G7", "Zz"};
    EXPECT_EQ(listed(joined), all);
    EXPECT_EQ(joined.common(set), set.size());
    EXPECT_EQ(set.common(NameSet{"Ab", "C9", "D", "G7"}), 2u);
    EXPECT_EQ(joined, NameSet(all.begin(), all.end()));
    EXPECT_FALSE(joined == set);
}

TEST(NameSet, SpelledIndicesAndEmptiness) {
    NameSet set;
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.begin(), set.end());
    set.insert_spelled(root_name_index(1));
    set.insert_spelled(SPELLED_CHORD_COUNT - 1);
    EXPECT_FALSE(set.empty());
    EXPECT_EQ(listed(set), (Names{"C#", spelled_chord(SPELLED_CHORD_COUNT - 1).name}));
    auto it = set.begin();
    ASSERT_NE(it.spelled_entry(), nullptr);
    EXPECT_EQ(it.spelled_entry()->root_pitch_class, 1);
    EXPECT_EQ(NameSet{"Bb"}.begin().spelled_entry(), nullptr);
}

} // namespace
} // namespace tonvale
