#include "tonality/functional_reading.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tonvale {
namespace {

FunctionalReading reading_of(const std::vector<std::optional<Key>>& keys) {
    FunctionalReading reading;
    int bar = 1;
    for (const std::optional<Key>& key : keys) {
        EventFunction function;
        function.event = {bar++, 1, "4/4"};
        function.key = key;
        reading.events.push_back(function);
    }
    return reading;
}

TEST(MainKey, TheKeyOfMostEventsTheFirstMetOfATie) {
    const Key c{0, false};
    const Key a{9, true};
    const Key g{7, false};
    const Key c_minor{0, true};
    const struct {
        const char* name;
        std::vector<std::optional<Key>> keys;
        std::optional<Key> main;
    } cases[] = {
        {"no events", {}, std::nullopt},
        {"no keys", {std::nullopt, std::nullopt}, std::nullopt},
        {"one key", {std::nullopt, g, std::nullopt}, g},
        {"most events win over the first", {c, a, a, c, a}, a},
        {"a tie goes to the first met", {std::nullopt, g, c, c, g}, g},
        {"a tie reached late still goes to the first met", {c, a, a, c}, c},
        {"the mode tells keys apart", {c_minor, c, c_minor}, c_minor},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(main_key(reading_of(t.keys)), t.main) << t.name;
    }
}

} // namespace
} // namespace tonvale
