#pragma once

#include "score/flat_map.hpp"

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tonvale {

// Where an event sits: bar and beat counted from the metre alone, and the
// time-signature text ("4/4", "6/8"). Keys order by bar, then beat, then the
// text compared character by character (so "12/8" comes before "3/4").
struct EventKey {
    int bar = 1;
    int beat = 1;
    std::string time_signature;

    friend bool operator==(const EventKey&, const EventKey&) = default;
    friend bool operator<(const EventKey& a, const EventKey& b) {
        return std::tie(a.bar, a.beat, a.time_signature) <
               std::tie(b.bar, b.beat, b.time_signature);
    }
};

// What an analysis phase collects at one key before post-processing.
struct RawEventRecord {
    FlatSet<std::string> chords; // drive names, e.g. "G7", "A#m7"
    FlatSet<std::string> basses; // lowest sounding note names (sharp spelling)
    FlatSet<int> event_notes;    // pitch classes 0..11 examined at this key
    FlatSet<int> event_pitches;  // MIDI pitches behind event_notes; empty when unknown

    friend bool operator==(const RawEventRecord&, const RawEventRecord&) = default;
};

// The per-chord marks of a final record.
struct ChordInfo {
    bool clean_stack = false;
    int root_count = 1;

    friend bool operator==(const ChordInfo&, const ChordInfo&) = default;
};

// A final event. A record with no chords is a non-drive event and has no chord_info.
struct EventRecord {
    FlatSet<std::string> chords;
    std::vector<std::string> basses; // by pitch class, C first; unknown names last
    FlatMap<std::string, ChordInfo> chord_info;

    friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

using RawEventMap = FlatMap<EventKey, RawEventRecord>;
using EventMap = FlatMap<EventKey, EventRecord>;

// Events in an order of their own: an analysis file keeps the order of its lines,
// and the strength listing of a loaded file walks them in that order.
using EventSequence = std::vector<std::pair<EventKey, EventRecord>>;

// The last event of a key wins, as in the file's own reading.
inline EventMap to_event_map(const EventSequence& events) {
    return EventMap(std::vector<EventMap::value_type>(events.rbegin(), events.rend()));
}

// The marks of a chord as readers see them: a chord without an entry is not a
// clean stack and has its root once.
inline ChordInfo chord_info_of(const EventRecord& record, const std::string& chord) {
    auto it = record.chord_info.find(chord);
    return it == record.chord_info.end() ? ChordInfo{} : it->second;
}

} // namespace tonvale
