#include "annotate/measure_starts.hpp"

#include "engine/score_timeline.hpp"

namespace tonvale {

std::vector<Rational> measure_starts(const PartLayout& part, const Score& score) {
    const TimeSignatureList time_signatures = build_time_signatures(score);
    std::vector<Rational> starts;
    starts.reserve(part.measures.size());
    Rational start;
    for (const MeasureLayout& measure : part.measures) {
        starts.push_back(start);
        if (measure.timed) {
            start += measure.reached;
        } else {
            const auto [numerator, denominator] =
                get_time_signature(start.to_double(), time_signatures);
            start += Rational(4 * numerator, denominator);
        }
    }
    return starts;
}

} // namespace tonvale
