#include "results/event_places.hpp"

namespace tonvale {

EventPlace place_of(const EventKey& key, const EventPlaces* places) {
    if (places != nullptr) {
        if (const auto found = places->find(key); found != places->end()) {
            return found->second;
        }
    }
    return {std::to_string(key.bar), key.beat};
}

} // namespace tonvale
