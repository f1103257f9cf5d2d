#include "analysis/working_events.hpp"
#include "score_builders.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tonvale {
namespace {

using testing::key;

// A search sees the events it adds as if they were in the map, which stays as it was
// until the merge; an event already in the map is changed there, onset moved back only
// when earlier.
TEST(AddedEvents, LookupsSeeBothAndTheMergeKeepsKeyOrder) {
    WorkingEventMap events;
    for (int bar : {1, 3, 5}) {
        events[key(bar, 1)].onset = Rational(4 * (bar - 1));
    }
    AddedEvents added(events);
    added.at(key(4, 1), Rational(12)).chords.insert("G7");
    added.at(key(2, 1), Rational(5)).chords.insert("C7");
    added.at(key(2, 1), Rational(4));
    added.at(key(3, 1), Rational(9)).chords.insert("F7");
    added.at(key(3, 1), Rational(7));
    EXPECT_EQ(events.size(), 3u);
    ASSERT_NE(added.find(key(4, 1)), nullptr);
    EXPECT_EQ(added.find(key(4, 1))->chords, (NameSet{"G7"}));
    EXPECT_EQ(added.find(key(3, 1))->onset, Rational(7));
    EXPECT_EQ(added.find(key(6, 1)), nullptr);

    added.merge();
    std::vector<EventKey> keys;
    for (const auto& [at, event] : events) {
        keys.push_back(at);
    }
    EXPECT_EQ(keys, (std::vector<EventKey>{key(1, 1), key(2, 1), key(3, 1), key(4, 1), key(5, 1)}));
    EXPECT_EQ(events.at(key(2, 1)).onset, Rational(4));
    EXPECT_EQ(events.at(key(2, 1)).chords, (NameSet{"C7"}));
    EXPECT_EQ(events.at(key(3, 1)).chords, (NameSet{"F7"}));
    EXPECT_EQ(events.at(key(5, 1)).onset, Rational(16));
}

} // namespace
} // namespace tonvale
