#pragma once

#include "engine/event_map.hpp"

#include <map>
#include <string>

namespace tonvale {

// Where the listing and the views say an event is. By default the bar and beat of its key
// (counted from the metre alone); with "bars as printed", the measure as the score numbers
// it and the beat within that measure. Labels only: keys never change.
struct EventPlace {
    std::string bar;
    int beat = 1;

    friend bool operator==(const EventPlace&, const EventPlace&) = default;
};
using EventPlaces = std::map<EventKey, EventPlace>;

// The place of `key`: its entry in `places` when there is one, else its own bar and beat.
EventPlace place_of(const EventKey& key, const EventPlaces* places);

} // namespace tonvale
