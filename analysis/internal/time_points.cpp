#include "analysis/internal/time_points.hpp"

#include <algorithm>

namespace tonvale {
namespace {

// Counting sort of the events into per-point buckets, keeping list order in each.
void fill_buckets(const std::vector<NoteEvent>& events, std::uint32_t NoteEvent::*point_of,
                  std::size_t points, std::vector<std::uint32_t>& items,
                  std::vector<std::uint32_t>& first) {
    first.assign(points + 1, 0);
    for (const NoteEvent& event : events) {
        ++first[event.*point_of + 1];
    }
    for (std::size_t k = 0; k < points; ++k) {
        first[k + 1] += first[k];
    }
    items.resize(events.size());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::uint32_t event = 0; event < events.size(); ++event) {
        items[next[events[event].*point_of]++] = event;
    }
}

} // namespace

std::vector<Rational> point_times(const std::vector<NoteEvent>& events) {
    std::uint32_t points = 0;
    for (const NoteEvent& event : events) {
        points = std::max({points, event.start_point + 1, event.end_point + 1});
    }
    std::vector<Rational> times(points);
    for (const NoteEvent& event : events) {
        times[event.start_point] = event.start;
        times[event.end_point] = event.end;
    }
    return times;
}

TimePoints::TimePoints(const std::vector<NoteEvent>& events) : times_(point_times(events)) {
    fill_buckets(events, &NoteEvent::start_point, times_.size(), starts_, start_first_);
    fill_buckets(events, &NoteEvent::end_point, times_.size(), ends_, end_first_);
}

} // namespace tonvale
