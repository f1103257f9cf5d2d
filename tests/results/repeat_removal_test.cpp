#include "results/repeat_removal.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace tonvale {
namespace {

std::vector<int> symbols_of(const std::string& letters) {
    return std::vector<int>(letters.begin(), letters.end());
}

std::string kept_letters(const std::string& letters) {
    const std::vector<int> symbols = symbols_of(letters);
    std::string kept;
    for (std::size_t position : positions_after_repeat_removal(symbols)) {
        kept += letters[position];
    }
    return kept;
}

// The walk as the listing describes it, trying every pattern length at every position.
std::vector<std::size_t> reference_removal(const std::vector<int>& s) {
    const std::size_t n = s.size();
    auto same = [&](std::size_t a, std::size_t b, std::size_t length) {
        for (std::size_t k = 0; k < length; ++k) {
            if (s[a + k] != s[b + k]) {
                return false;
            }
        }
        return true;
    };
    std::vector<std::size_t> kept;
    std::size_t i = 0;
    while (i < n) {
        bool found = false;
        for (std::size_t length = 1; length <= (n - i) / 2; ++length) {
            if (same(i, i + length, length)) {
                std::size_t j = i + length;
                while (j + length <= n && same(j, i, length)) {
                    j += length;
                }
                for (std::size_t k = i; k < i + length; ++k) {
                    kept.push_back(k);
                }
                i = j;
                found = true;
                break;
            }
        }
        if (!found) {
            kept.push_back(i++);
        }
    }
    return kept;
}

TEST(RepeatRemoval, ListedCases) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AAAB", "AB"},
        {"ABABABC", "ABC"}, // length 2 found after length 1 fails
        {"AABAAB", "ABAB"}, // the shortest pattern, A, wins at the start
        {"ABAC", "ABAC"},   // only immediate repetitions count
        {"", ""},
        {"A", "A"},
        {"AAAA", "A"},
        {"ABCABCAB", "ABCAB"}, // a partial third occurrence stays
        {"ABCDBCD", "ABCD"},   // a pattern that starts after the first position
        {"ABAABA", "ABA"},     // the shortest repeat at the start is three long
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(kept_letters(input), expected) << input;
    }
}

TEST(RepeatRemoval, KeepsTheFirstOccurrenceOfTheRepeatedPattern) {
    // Positions, not just symbols: the first A B of the run of three is kept.
    EXPECT_EQ(positions_after_repeat_removal(symbols_of("ABABABC")),
              (std::vector<std::size_t>{0, 1, 6}));
}

TEST(RepeatRemoval, AgreesWithTheDirectWalkOnRandomSequences) {
    std::mt19937 random(20240607);
    for (int round = 0; round < 4000; ++round) {
        const int alphabet = 1 + round % 4;
        const std::size_t length = round % 10 == 0 ? random() % 400 : random() % 70;
        std::vector<int> sequence(length);
        for (int& symbol : sequence) {
            symbol = static_cast<int>(random() % alphabet) * 7 - 3;
        }
        ASSERT_EQ(positions_after_repeat_removal(sequence), reference_removal(sequence))
            << "round " << round;
    }
}

TEST(RepeatRemoval, ShortestSquaresOfFibonacciWordMatchDirectSearch) {
    // Fibonacci words are rich in overlapping squares of many periods.
    std::string word = "A";
    std::string previous = "B";
    while (word.size() < 400) {
        std::string next = word + previous;
        previous = word;
        word = next;
    }
    const std::vector<int> symbols = symbols_of(word);
    const std::vector<std::size_t> squares = shortest_squares(symbols);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        std::size_t expected = 0;
        for (std::size_t length = 1; 2 * length <= symbols.size() - i && expected == 0; ++length) {
            if (std::equal(symbols.begin() + i, symbols.begin() + i + length,
                           symbols.begin() + i + length)) {
                expected = length;
            }
        }
        ASSERT_EQ(squares[i], expected) << "position " << i;
    }
}

} // namespace
} // namespace tonvale
