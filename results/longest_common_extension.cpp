#include "results/longest_common_extension.hpp"

#include <algorithm>
#include <bit>
#include <numeric>
#include <utility>

namespace tonvale {

namespace {

// Prefix doubling: after the round with step k, equal ranks mean equal first 2k symbols.
std::vector<std::size_t> suffix_array(std::span<const int> symbols) {
    const std::size_t n = symbols.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Dense ranks from 0, so that -1 can stand for "past the end".
    std::vector<int> alphabet(symbols.begin(), symbols.end());
    std::sort(alphabet.begin(), alphabet.end());
    alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
    std::vector<long long> rank(n);
    for (std::size_t i = 0; i < n; ++i) {
        rank[i] = std::lower_bound(alphabet.begin(), alphabet.end(), symbols[i]) - alphabet.begin();
    }
    std::vector<long long> next_rank(n);
    for (std::size_t step = 1;; step *= 2) {
        // A suffix shorter than the step sorts before every longer one sharing its start.
        auto key = [&](std::size_t i) {
            return std::pair(rank[i], i + step < n ? rank[i + step] : -1LL);
        };
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
        long long classes = 0;
        for (std::size_t r = 0; r < n; ++r) {
            if (r > 0 && key(order[r - 1]) < key(order[r])) {
                ++classes;
            }
            next_rank[order[r]] = classes;
        }
        rank.swap(next_rank);
        if (n == 0 || static_cast<std::size_t>(classes) == n - 1 || step >= n) {
            return order;
        }
    }
}

} // namespace

LongestCommonExtension::LongestCommonExtension(std::span<const int> symbols) {
    const std::size_t n = symbols.size();
    const std::vector<std::size_t> order = suffix_array(symbols);
    rank_.resize(n);
    for (std::size_t r = 0; r < n; ++r) {
        rank_[order[r]] = r;
    }
    // Kasai: the common prefix with the previous suffix in rank order drops by at most
    // one from position i to i + 1.
    std::vector<std::uint32_t> lcp(n, 0);
    std::size_t h = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (rank_[i] == 0) {
            h = 0;
            continue;
        }
        const std::size_t j = order[rank_[i] - 1];
        while (i + h < n && j + h < n && symbols[i + h] == symbols[j + h]) {
            ++h;
        }
        lcp[rank_[i]] = static_cast<std::uint32_t>(h);
        if (h > 0) {
            --h;
        }
    }
    levels_.push_back(std::move(lcp));
    for (std::size_t width = 2; width <= n; width *= 2) {
        const std::vector<std::uint32_t>& below = levels_.back();
        std::vector<std::uint32_t> level(n - width + 1);
        for (std::size_t r = 0; r < level.size(); ++r) {
            level[r] = std::min(below[r], below[r + width / 2]);
        }
        levels_.push_back(std::move(level));
    }
}

std::size_t LongestCommonExtension::common_prefix(std::size_t i, std::size_t j) const {
    const std::size_t n = size();
    if (i == j) {
        return n - i;
    }
    if (i >= n || j >= n) {
        return 0;
    }
    std::size_t low = std::min(rank_[i], rank_[j]) + 1;
    std::size_t high = std::max(rank_[i], rank_[j]) + 1; // exclusive
    const std::size_t level = std::bit_width(high - low) - 1;
    return std::min(levels_[level][low], levels_[level][high - (std::size_t{1} << level)]);
}

} // namespace tonvale
