#include "scoring/review_entropy.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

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

EntropyBreakdown review_entropy_breakdown(const EventBreakdown& event) {
    const std::vector<DriveBreakdown>& drives = event.drives;
    EntropyBreakdown result;
    std::vector<double> scores;
    scores.reserve(drives.size());
    for (const DriveBreakdown& drive : drives) {
        scores.push_back(drive.score);
    }
    std::vector<std::size_t> order(drives.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return scores[a] < scores[b]; });
    for (std::size_t i : order) {
        if (result.shares.empty() || result.shares.back().score < scores[i]) {
            result.shares.push_back({{}, scores[i], 0});
        }
        result.shares.back().chords.push_back(drives[i].chord);
    }
    const auto n = static_cast<double>(drives.size());
    for (EntropyShare& share : result.shares) {
        share.share = static_cast<double>(share.chords.size()) / n;
    }
    result.entropy = distinct_value_entropy(scores);
    return result;
}

} // namespace tonvale
