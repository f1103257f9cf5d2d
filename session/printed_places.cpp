#include "session/printed_places.hpp"

#include "engine/metre_index.hpp"
#include "engine/printed_position.hpp"
#include "engine/score_timeline.hpp"

namespace tonvale {

EventPlaces printed_places(const Score& score, const EventOnsets& onsets) {
    EventPlaces places;
    if (score.measures.empty() || onsets.empty()) {
        return places;
    }
    const MetreIndex metre(build_time_signatures(score));
    for (const auto& [key, onset] : onsets) {
        const int beat_unit = metre.time_signature_at(onset.to_double()).second;
        const std::optional<PrintedPosition> position =
            printed_position(score.measures, onset, beat_unit);
        if (position && !position->measure_number.empty()) {
            places.emplace_hint(places.end(), key,
                                EventPlace{position->measure_number, position->beat});
        }
    }
    return places;
}

} // namespace tonvale
