#pragma once

#include "analysis/note_events.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace tonvale {

// The time of each ranked point of the events (their starts and ends), by rank.
std::vector<Rational> point_times(const std::vector<NoteEvent>& events);

// The distinct starts and ends of a list of note events, ascending, with the events
// that start and that end at each of them (in list order). Built from the ranks that
// collect_event_mode_notes gives the events, without sorting; every later walk over time
// is then a pass over these buckets.
class TimePoints {
public:
    explicit TimePoints(const std::vector<NoteEvent>& events);

    std::size_t size() const { return times_.size(); }
    const Rational& time(std::size_t point) const { return times_[point]; }

    // Indices into the event list.
    std::span<const std::uint32_t> starting_at(std::size_t point) const {
        return bucket(starts_, start_first_, point);
    }
    std::span<const std::uint32_t> ending_at(std::size_t point) const {
        return bucket(ends_, end_first_, point);
    }

private:
    static std::span<const std::uint32_t> bucket(const std::vector<std::uint32_t>& items,
                                                 const std::vector<std::uint32_t>& first,
                                                 std::size_t point) {
        return {items.data() + first[point], items.data() + first[point + 1]};
    }

    std::vector<Rational> times_;
    std::vector<std::uint32_t> starts_, start_first_;
    std::vector<std::uint32_t> ends_, end_first_;
};

} // namespace tonvale
