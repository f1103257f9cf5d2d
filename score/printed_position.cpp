#include "score/printed_position.hpp"

#include "score/metre_index.hpp"
#include "score/score_timeline.hpp"

#include <algorithm>

namespace tonvale {

std::optional<std::size_t> measure_index_at(const std::vector<MeasureMark>& measures,
                                            const Rational& at) {
    const auto after = std::upper_bound(
        measures.begin(), measures.end(), at,
        [](const Rational& time, const MeasureMark& mark) { return time < mark.offset; });
    if (after == measures.begin()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(after - measures.begin()) - 1;
}

std::optional<PrintedPosition> printed_position(const std::vector<MeasureMark>& measures,
                                                const Rational& at, int beat_denominator) {
    const std::optional<std::size_t> index = measure_index_at(measures, at);
    if (!index) {
        return std::nullopt;
    }
    PrintedPosition position;
    position.measure_index = *index;
    position.measure_number = measures[*index].number;
    position.offset_in_measure = at - measures[*index].offset;
    // Beats of 4/denominator quarter notes, counted from 1 (the offset is never negative).
    const Rational beats = position.offset_in_measure * Rational(beat_denominator, 4);
    position.beat = static_cast<int>(beats.numerator() / beats.denominator()) + 1;
    return position;
}

bool begins_with_pickup(const Score& score) {
    if (score.measures.size() < 2) {
        return false;
    }
    // The second measure starts inside the first counted bar.
    const MetreIndex metre(build_time_signatures(score));
    return metre.bar_of(score.measures[1].offset.to_double()) == 1;
}

} // namespace tonvale
