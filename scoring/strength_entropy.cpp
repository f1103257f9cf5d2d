#include "scoring/strength_entropy.hpp"

#include "scoring/entropy_analyzer.hpp"

namespace tonvale {

StrengthEntropyScorer::StrengthEntropyScorer(const std::optional<StrengthMap>& strength_map,
                                             const std::optional<RuleParams>& rule_params)
    : strength_map_(strength_map), rule_params_(rule_params) {}

StrengthEntropyScorer::~StrengthEntropyScorer() = default;

EntropyBreakdown StrengthEntropyScorer::breakdown(const EventRecord& record) {
    EntropyBreakdown result;
    if (record.chords.empty()) {
        return result;
    }
    if (!scorer_) {
        // Scoring a drive by its name alone never reads the scorer's event map.
        static const EventMap NO_EVENTS;
        scorer_ = std::make_unique<EntropyAnalyzer>(
            NO_EVENTS, [](const std::string&) {}, strength_map_, rule_params_, 2);
    }
    std::vector<double> scores;
    scores.reserve(record.chords.size());
    double total = 0;
    for (const std::string& chord : record.chords) {
        scores.push_back(scorer_->_compute_score(chord).score);
        total += scores.back();
    }
    std::size_t i = 0;
    for (const std::string& chord : record.chords) {
        result.shares.push_back({{chord}, scores[i], total == 0 ? 0.0 : scores[i] / total});
        ++i;
    }
    result.entropy = EntropyAnalyzer::_weighted_entropy(scores, 2);
    return result;
}

EntropyBreakdown strength_entropy_breakdown(const EventRecord& record,
                                            const std::optional<StrengthMap>& strength_map,
                                            const std::optional<RuleParams>& rule_params) {
    return StrengthEntropyScorer(strength_map, rule_params).breakdown(record);
}

double event_strength_entropy(const EventRecord& record,
                              const std::optional<StrengthMap>& strength_map,
                              const std::optional<RuleParams>& rule_params) {
    return strength_entropy_breakdown(record, strength_map, rule_params).entropy;
}

double event_strength_entropy(const EventMap& events, const EventKey& key,
                              const std::optional<StrengthMap>& strength_map,
                              const std::optional<RuleParams>& rule_params) {
    const auto it = events.find(key);
    return it == events.end() ? 0.0 : event_strength_entropy(it->second, strength_map, rule_params);
}

} // namespace tonvale
