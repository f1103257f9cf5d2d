/*
 * Reduces a list of note events to its distinct start and end times, ascending, and records which
 * events start and which end at each. The constructor sorts event indexes by start and by end,
 * merges the two orders while numbering each new time, then has fill_buckets group the events once
 * for starts and once for ends. The events of point k are the items from first[k] up to first[k +
 * 1].
 */
#include "engine/time_points.hpp"

#include "engine/error.hpp"

#include <algorithm>

namespace tonvale {
namespace {

// An end time with its event, small enough to sort a million of them quickly.
struct EndStamp {
    double approx;
    std::uint32_t event;
};

// Counting sort of the events into per-point buckets, keeping list order in each.
void fill_buckets(const std::vector<std::uint32_t>& point_of_event, std::size_t points,
                  std::vector<std::uint32_t>& items, std::vector<std::uint32_t>& first) {
    // With point_of_event {0, 2, 0} and three points, the counts {0, 2, 0, 1} add up to first =
    // {0, 2, 2, 3} and items become {0, 2, 1}; point 1 gets an empty range.
    first.assign(points + 1, 0);
    for (std::uint32_t point : point_of_event) {
        ++first[point + 1];
    }
    for (std::size_t k = 0; k < points; ++k) {
        first[k + 1] += first[k];
    }
    items.resize(point_of_event.size());
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::uint32_t event = 0; event < point_of_event.size(); ++event) {
        items[next[point_of_event[event]]++] = event;
    }
}

} // namespace

TimePoints::TimePoints(const std::vector<NoteEvent>& events) {
    // An event adds at most two times, so this bound keeps point numbers as well as event indexes
    // within 32 bits.
    if (events.size() > UINT32_MAX / 2) {
        throw Error("too many notes to analyse");
    }
    const TimeLess earlier;
    // Starts come from the reader in ascending order; ends need sorting.
    std::vector<std::uint32_t> by_start(events.size());
    for (std::uint32_t i = 0; i < events.size(); ++i) {
        by_start[i] = i;
    }
    auto start_before = [&](std::uint32_t a, std::uint32_t b) {
        return earlier(events[a].start, events[b].start);
    };
    if (!std::is_sorted(by_start.begin(), by_start.end(), start_before)) {
        std::stable_sort(by_start.begin(), by_start.end(), start_before);
    }
    std::vector<EndStamp> by_end(events.size());
    for (std::uint32_t i = 0; i < events.size(); ++i) {
        by_end[i] = {events[i].end.to_double(), i};
    }
    // Equal ends may come out in any order: they share one point, and fill_buckets lists its
    // events by index again.
    std::sort(by_end.begin(), by_end.end(), [&](const EndStamp& a, const EndStamp& b) {
        return TimeLess::less(a.approx, events[a.event].end, b.approx, events[b.event].end);
    });

    // Merge the two orders into the distinct time points.
    std::vector<std::uint32_t> start_point(events.size());
    std::vector<std::uint32_t> end_point(events.size());
    auto place = [&](const Rational& time) {
        // Times arrive in ascending order, so comparing with the last one is enough to keep them
        // distinct.
        if (times_.empty() || times_.back() != time) {
            times_.push_back(time);
        }
        return static_cast<std::uint32_t>(times_.size() - 1);
    };
    std::size_t s = 0;
    std::size_t e = 0;
    while (s < by_start.size() || e < by_end.size()) {
        if (e == by_end.size() || (s < by_start.size() && !earlier(events[by_end[e].event].end,
                                                                   events[by_start[s]].start))) {
            start_point[by_start[s]] = place(events[by_start[s]].start);
            ++s;
        } else {
            end_point[by_end[e].event] = place(events[by_end[e].event].end);
            ++e;
        }
    }
    fill_buckets(start_point, times_.size(), starts_, start_first_);
    fill_buckets(end_point, times_.size(), ends_, end_first_);
}

} // namespace tonvale
