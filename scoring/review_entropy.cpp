#include "scoring/review_entropy.hpp"

#include <algorithm>
#include <cmath>

namespace tonvale {

double distinct_value_entropy(std::vector<double>& scores) {
    std::sort(scores.begin(), scores.end());
    const auto n = static_cast<double>(scores.size());
    double entropy = 0;
    for (auto run = scores.begin(); run != scores.end();) {
        const auto run_end = std::upper_bound(run, scores.end(), *run);
        const double p = static_cast<double>(run_end - run) / n;
        entropy -= p * std::log2(p);
        run = run_end;
    }
    return entropy;
}

EventReviewScores event_review_scores(const EntropyAnalyzer& scorer, const EventRecord& record) {
    EventReviewScores result;
    result.scores.reserve(record.chords.size());
    for (const std::string& chord : record.chords) {
        result.scores.push_back(scorer._compute_score(chord, &record.basses, &record).score);
    }
    std::vector<double> sorted = result.scores;
    result.entropy = distinct_value_entropy(sorted);
    return result;
}

} // namespace tonvale
