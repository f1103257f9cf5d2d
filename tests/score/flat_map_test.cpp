#include "score/flat_map.hpp"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace tonvale {
namespace {

template <typename T> bool same(const T& a, const T& b) {
    return a == b;
}
// A std::map entry has a const key, a FlatMap entry not.
template <typename K, typename V>
bool same(const std::pair<K, V>& a, const std::pair<const K, V>& b) {
    return a.first == b.first && a.second == b.second;
}

template <typename Flat, typename Tree> void expect_same(const Flat& flat, const Tree& tree) {
    ASSERT_EQ(flat.size(), tree.size());
    EXPECT_TRUE(std::equal(flat.begin(), flat.end(), tree.begin(), tree.end(),
                           [](const auto& a, const auto& b) { return same(a, b); }));
}

// Every operation the program uses, in a random mix of appends, insertions between
// entries, lookups and erasures, must leave the same entries in the same order as the
// standard containers do, and answer the same.
TEST(FlatMap, AnswersAsStdMapDoes) {
    std::mt19937 random(7);
    FlatMap<int, std::string> flat;
    std::map<int, std::string> tree;
    for (int step = 0; step < 4000; ++step) {
        const int key = step % 3 == 0 ? step : static_cast<int>(random() % 5000);
        const std::string value = std::to_string(step);
        switch (random() % 8) {
        case 0: {
            const auto [it, made] = flat.try_emplace(key, value);
            const auto [expected, expected_made] = tree.try_emplace(key, value);
            EXPECT_EQ(made, expected_made);
            EXPECT_EQ(it->second, expected->second);
            break;
        }
        case 1:
            EXPECT_EQ(flat.insert({key, value}).second, tree.insert({key, value}).second);
            break;
        case 2:
            flat.insert_or_assign(key, value);
            tree.insert_or_assign(key, value);
            break;
        case 3:
            flat[key] += "x";
            tree[key] += "x";
            break;
        case 4:
            EXPECT_EQ(flat.erase(key), tree.erase(key));
            break;
        case 5: {
            const auto it = flat.lower_bound(key);
            const auto expected = tree.lower_bound(key);
            ASSERT_EQ(it == flat.end(), expected == tree.end());
            if (it != flat.end()) {
                EXPECT_TRUE(same(*it, *expected));
                EXPECT_EQ(flat.upper_bound(key) - flat.begin(),
                          std::distance(tree.begin(), tree.upper_bound(key)));
            }
            break;
        }
        case 6: {
            // A batch out of order, with repeats among itself and of present keys.
            std::vector<std::pair<int, std::string>> batch;
            for (int i = 0; i < 20; ++i) {
                batch.emplace_back(static_cast<int>(random() % 5000),
                                   value + "/" + std::to_string(i));
            }
            flat.insert(batch.begin(), batch.end());
            tree.insert(batch.begin(), batch.end());
            break;
        }
        default:
            EXPECT_EQ(flat.contains(key), tree.count(key) == 1);
            EXPECT_EQ(flat.count(key), tree.count(key));
            break;
        }
        expect_same(flat, tree);
    }
    const auto odd = [](const auto& entry) { return entry.first % 2 == 1; };
    EXPECT_EQ(flat.erase_if(odd), std::erase_if(tree, odd));
    expect_same(flat, tree);
}

TEST(FlatMap, RangesKeepTheFirstOfEqualKeysAsStdMapDoes) {
    using Entries = std::vector<std::pair<int, char>>;
    const std::vector<Entries> cases = {
        {},
        {{1, 'a'}},
        {{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}},
        {{1, 'a'}, {2, 'b'}, {2, 'c'}, {3, 'd'}},
        {{5, 'a'}, {4, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}},
    };
    for (const Entries& entries : cases) {
        const FlatMap<int, char> flat(entries);
        expect_same(flat, std::map<int, char>(entries.begin(), entries.end()));
        // Added to present entries, which win over the batch.
        FlatMap<int, char> grown{{2, 'z'}, {9, 'y'}};
        std::map<int, char> tree{{2, 'z'}, {9, 'y'}};
        grown.insert(entries.begin(), entries.end());
        tree.insert(entries.begin(), entries.end());
        expect_same(grown, tree);
    }
}

TEST(FlatSet, AnswersAsStdSetDoes) {
    const std::vector<std::vector<std::string>> cases = {
        {}, {"G7"}, {"G7", "C", "A#m7", "C", "Bb7", "A#m7"}, {"A", "B", "C"}, {"C", "B", "A"}};
    for (const auto& names : cases) {
        FlatSet<std::string> flat(names.begin(), names.end());
        std::set<std::string> tree(names.begin(), names.end());
        expect_same(flat, tree);
        for (const std::string name : {"C", "Dm", "A#m7", "Z"}) {
            EXPECT_EQ(flat.insert(name).second, tree.insert(name).second) << name;
            expect_same(flat, tree);
        }
        flat.insert(names.rbegin(), names.rend());
        tree.insert(names.rbegin(), names.rend());
        expect_same(flat, tree);
        EXPECT_EQ(flat.erase("C"), tree.erase("C"));
        expect_same(flat, tree);
    }
}

} // namespace
} // namespace tonvale
