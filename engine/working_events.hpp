#pragma once

#include "engine/event_map.hpp"
#include "harmony/chord_templates.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace tonvale {

// A set of MIDI note numbers 0..127 as two 64-bit words: copied at every time point of
// the scan, so it must be cheap to copy and to join.
class PitchSet {
public:
    static constexpr int MAX_PITCH = 127;

    // Throws Error for a number outside 0..127.
    static void check(int pitch);

    void insert(int pitch) { words_[pitch >> 6] |= bit(pitch); }
    void erase(int pitch) { words_[pitch >> 6] &= ~bit(pitch); }
    bool contains(int pitch) const { return (words_[pitch >> 6] & bit(pitch)) != 0; }
    bool empty() const { return (words_[0] | words_[1]) == 0; }
    int size() const { return std::popcount(words_[0]) + std::popcount(words_[1]); }
    // Number of pitches of one pitch class (0..11): the octaves it sounds in.
    int count_pitch_class(int pitch_class) const;
    // Calls visit(pitch) for every pitch, ascending.
    template <typename Visit> void for_each(Visit visit) const {
        for (int w = 0; w < 2; ++w) {
            for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
                visit(64 * w + std::countr_zero(bits));
            }
        }
    }
    // The lowest pitch; -1 when empty.
    int lowest() const;
    PitchClassMask pitch_classes() const;
    std::set<int> to_set() const;

    // Removes every pitch of `other`.
    void erase_all(const PitchSet& other) {
        words_[0] &= ~other.words_[0];
        words_[1] &= ~other.words_[1];
    }
    PitchSet& operator|=(const PitchSet& other) {
        words_[0] |= other.words_[0];
        words_[1] |= other.words_[1];
        return *this;
    }
    friend PitchSet operator|(PitchSet a, const PitchSet& b) { return a |= b; }
    friend bool operator==(const PitchSet&, const PitchSet&) = default;

private:
    static std::uint64_t bit(int pitch) { return std::uint64_t{1} << (pitch & 63); }
    std::uint64_t words_[2] = {0, 0};
};

// The pitch classes of a mask, ascending.
std::set<int> pitch_class_set(PitchClassMask mask);

// A small set of names (chords, basses) as a sorted vector: an event holds a handful,
// and a tree node per name would cost more than the names themselves.
class NameSet {
public:
    NameSet() = default;
    NameSet(std::initializer_list<std::string> names) { insert(names.begin(), names.end()); }
    template <typename It> NameSet(It first, It last) { insert(first, last); }

    void insert(std::string name) {
        auto it = std::lower_bound(names_.begin(), names_.end(), name);
        if (it == names_.end() || *it != name) {
            names_.insert(it, std::move(name));
        }
    }
    template <typename It> void insert(It first, It last) {
        for (; first != last; ++first) {
            const std::string& name = *first;
            auto it = std::lower_bound(names_.begin(), names_.end(), name);
            if (it == names_.end() || *it != name) {
                names_.insert(it, name);
            }
        }
    }
    // Both sorted: one merge instead of a search per name.
    void insert(const NameSet& other) {
        if (names_.empty()) {
            names_ = other.names_;
            return;
        }
        std::vector<std::string> merged;
        merged.reserve(names_.size() + other.names_.size());
        std::set_union(std::make_move_iterator(names_.begin()),
                       std::make_move_iterator(names_.end()), other.names_.begin(),
                       other.names_.end(), std::back_inserter(merged));
        names_ = std::move(merged);
    }

    bool empty() const { return names_.empty(); }
    std::size_t size() const { return names_.size(); }
    std::vector<std::string>::const_iterator begin() const { return names_.begin(); }
    std::vector<std::string>::const_iterator end() const { return names_.end(); }
    std::set<std::string> to_set() const { return {names_.begin(), names_.end()}; }

    friend bool operator==(const NameSet&, const NameSet&) = default;

private:
    std::vector<std::string> names_; // ascending, no repeats
};

// A raw event while the analysis phases build it: a RawEventRecord held compactly (an
// unknown pitch set is empty, as readers treat it).
struct WorkingEvent {
    NameSet chords;
    NameSet basses;
    PitchClassMask event_notes = 0;
    PitchSet event_pitches;
};

using WorkingEventMap = std::map<EventKey, WorkingEvent>;

RawEventMap to_raw_event_map(const WorkingEventMap& events);
// Throws Error for an event pitch outside 0..127.
WorkingEventMap to_working_event_map(const RawEventMap& events);

} // namespace tonvale
