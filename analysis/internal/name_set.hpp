#pragma once

#include "harmony/chord_vocabulary.hpp"
#include "score/flat_map.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// A small set of names (chords, basses), listed in ascending order. The names the
// analysis spells are bits of the chord vocabulary, so that joining and comparing sets
// costs a few word operations; any other name (only read back from elsewhere) is kept
// as text beside them.
class NameSet {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string*;
        using reference = const std::string&;

        const_iterator() = default;

        reference operator*() const {
            return spelled() ? spelled_chord(index_).name : set_->others_[other_];
        }
        pointer operator->() const { return &**this; }
        const_iterator& operator++() {
            if (spelled()) {
                index_ = set_->next_index(index_ + 1);
            } else {
                ++other_;
            }
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.index_ == b.index_ && a.other_ == b.other_;
        }

        // The vocabulary entry of the current name; nullptr for a name outside it.
        const SpelledChord* spelled_entry() const {
            return spelled() ? &spelled_chord(index_) : nullptr;
        }

    private:
        friend class NameSet;
        const_iterator(const NameSet* set, int index, std::size_t other)
            : set_(set), index_(index), other_(other) {}

        bool spelled() const {
            return other_ == set_->others_.size() ||
                   (index_ < SPELLED_CHORD_COUNT &&
                    spelled_chord(index_).name < set_->others_[other_]);
        }

        const NameSet* set_ = nullptr;
        int index_ = SPELLED_CHORD_COUNT;
        std::size_t other_ = 0;
    };

    NameSet() = default;
    NameSet(std::initializer_list<std::string> names) { insert(names.begin(), names.end()); }
    template <typename It> NameSet(It first, It last) { insert(first, last); }

    void insert(std::string_view name);
    template <typename It> void insert(It first, It last) {
        for (; first != last; ++first) {
            insert(std::string_view(*first));
        }
    }
    // The name of vocabulary entry `index`.
    void insert_spelled(int index) { bits_[index >> 6] |= std::uint64_t{1} << (index & 63); }
    void insert(const NameSet& other) {
        for (int w = 0; w < WORDS; ++w) {
            bits_[w] |= other.bits_[w];
        }
        if (!other.others_.empty()) {
            insert_others(other.others_);
        }
    }

    bool empty() const { return (bits_[0] | bits_[1] | bits_[2]) == 0 && others_.empty(); }
    std::size_t size() const {
        return static_cast<std::size_t>(std::popcount(bits_[0]) + std::popcount(bits_[1]) +
                                        std::popcount(bits_[2])) +
               others_.size();
    }
    // Number of names in both sets.
    std::size_t common(const NameSet& other) const;

    const_iterator begin() const { return {this, next_index(0), 0}; }
    const_iterator end() const { return {this, SPELLED_CHORD_COUNT, others_.size()}; }
    FlatSet<std::string> to_set() const { return {begin(), end()}; }

    friend bool operator==(const NameSet&, const NameSet&) = default;

private:
    static constexpr int WORDS = (SPELLED_CHORD_COUNT + 63) / 64;

    // The first vocabulary entry at or after `index` in the set; SPELLED_CHORD_COUNT if none.
    int next_index(int index) const {
        for (int w = index >> 6; w < WORDS; ++w) {
            std::uint64_t bits = bits_[w];
            if (w == index >> 6) {
                bits &= ~std::uint64_t{0} << (index & 63);
            }
            if (bits != 0) {
                return 64 * w + std::countr_zero(bits);
            }
        }
        return SPELLED_CHORD_COUNT;
    }
    void insert_others(const std::vector<std::string>& names);

    std::array<std::uint64_t, WORDS> bits_{};
    std::vector<std::string> others_; // ascending, no repeats
};

} // namespace tonvale
