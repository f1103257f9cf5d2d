#include "corpus/internal/corpus_totals.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tonvale {
namespace {

// The bar of the entropy histogram that one event's entropy, as the event table gives it,
// counts in. The last bar also takes what lies beyond the histogram, however far (a table
// edited by hand, found by fuzzing the corpus-merge reader), and what is no number counts
// as 0.
TEST(CorpusTotals, EachEntropyCountsInOneBarAndWhatLiesBeyondInTheLast) {
    const struct {
        const char* entropy;
        std::size_t bar;
    } cases[] = {
        {"0.000000", 0}, {"0.250000", 1}, {"3.584963", 14}, {"3.999999", 15},
        {"4", 15},       {"1.33e32", 15}, {"1e308", 15},    {"inf", 15},
        {"-2", 0},       {"nan", 0},      {"", 0},          {"entropy", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entropy);
        CorpusTotals totals;
        totals.add_entropy(c.entropy);
        for (std::size_t bar = 0; bar < ENTROPY_BINS; ++bar) {
            EXPECT_EQ(totals.entropy_histogram[bar], bar == c.bar ? 1u : 0u) << "bar " << bar;
        }
    }
}

} // namespace
} // namespace tonvale
