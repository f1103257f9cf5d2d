#include "scoring/strength_entropy.hpp"

#include "scoring/entropy_analyzer.hpp"

namespace tonvale {

namespace {

// Scoring a drive by its name alone never reads the scorer's event map.
std::unique_ptr<EntropyAnalyzer> name_scorer(const std::optional<StrengthMap>& strength_map,
                                             const std::optional<RuleParams>& rule_params) {
    static const EventMap NO_EVENTS;
    return std::make_unique<EntropyAnalyzer>(
        NO_EVENTS, [](const std::string&) {}, strength_map, rule_params, 2);
}

EntropyBreakdown breakdown_by(const EntropyAnalyzer& scorer, const EventRecord& record) {
    EntropyBreakdown result;
    std::vector<double> scores;
    scores.reserve(record.chords.size());
    double total = 0;
    for (const std::string& chord : record.chords) {
        scores.push_back(scorer._compute_score(chord).score);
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

} // namespace

EntropyBreakdown strength_entropy_breakdown(const EventRecord& record,
                                            const std::optional<StrengthMap>& strength_map,
                                            const std::optional<RuleParams>& rule_params) {
    if (record.chords.empty()) {
        return {};
    }
    return breakdown_by(*name_scorer(strength_map, rule_params), record);
}

StrengthEntropyScorer::StrengthEntropyScorer(std::optional<StrengthMap> strength_map,
                                             std::optional<RuleParams> rule_params)
    : strength_map_(std::move(strength_map)), rule_params_(std::move(rule_params)) {}

StrengthEntropyScorer::~StrengthEntropyScorer() = default;

EntropyBreakdown StrengthEntropyScorer::breakdown(const EventRecord& record) {
    if (record.chords.empty()) {
        return {};
    }
    if (!scorer_) {
        scorer_ = name_scorer(strength_map_, rule_params_);
    }
    return breakdown_by(*scorer_, record);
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
