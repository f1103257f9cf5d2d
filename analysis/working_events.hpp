#pragma once

#include "analysis/internal/name_set.hpp"
#include "base/rational.hpp"
#include "harmony/chord_templates.hpp"
#include "score/event_map.hpp"

#include <bit>
#include <cstdint>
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
    FlatSet<int> to_set() const;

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
FlatSet<int> pitch_class_set(PitchClassMask mask);

// A raw event while the analysis phases build it: a RawEventRecord held compactly (an
// unknown pitch set is empty, as readers treat it), and its onset: the earliest time point
// (quarter notes from the start of the score) that a phase recorded under its key, where
// an annotated score shows it.
struct WorkingEvent {
    NameSet chords;
    NameSet basses;
    PitchClassMask event_notes = 0;
    PitchSet event_pitches;
    Rational onset;
};

using WorkingEventMap = FlatMap<EventKey, WorkingEvent>;

// The event at `key`, made with `onset` when there is none, its onset moved back to
// `onset` when that is earlier.
WorkingEvent& event_at(WorkingEventMap& events, const EventKey& key, const Rational& onset);

// The events a search adds between those of the map it walks: kept apart while it runs, so
// that each one made costs an append instead of moving every later event of the map, and
// merged into the map in one pass. The map itself must not change until then.
class AddedEvents {
public:
    explicit AddedEvents(WorkingEventMap& events) : events_(events) {}

    // The event at `key` in the map or among the added ones; nullptr when neither has it.
    const WorkingEvent* find(const EventKey& key) const;
    // event_at() on the map when it holds `key`, else on the added events. Adding one
    // invalidates what find() and at() returned for added events.
    WorkingEvent& at(const EventKey& key, const Rational& onset);
    // Moves the added events into the map.
    void merge();

private:
    WorkingEventMap& events_;
    WorkingEventMap added_;
};

RawEventMap to_raw_event_map(const WorkingEventMap& events);
// Throws Error for an event pitch outside 0..127.
WorkingEventMap to_working_event_map(const RawEventMap& events);

} // namespace tonvale
