#include "scoring/strength_entropy.hpp"

#include "scoring/entropy_analyzer.hpp"

namespace tonvale {

double event_strength_entropy(const EventRecord& record,
                              const std::optional<StrengthMap>& strength_map,
                              const std::optional<RuleParams>& rule_params) {
    if (record.chords.empty()) {
        return 0.0;
    }
    // Scoring a drive by its name alone never reads the scorer's event map.
    static const EventMap NO_EVENTS;
    const EntropyAnalyzer scorer(
        NO_EVENTS, [](const std::string&) {}, strength_map, rule_params, 2);
    std::vector<double> scores;
    scores.reserve(record.chords.size());
    for (const std::string& chord : record.chords) {
        scores.push_back(scorer._compute_score(chord).score);
    }
    return EntropyAnalyzer::_weighted_entropy(scores, 2);
}

double event_strength_entropy(const EventMap& events, const EventKey& key,
                              const std::optional<StrengthMap>& strength_map,
                              const std::optional<RuleParams>& rule_params) {
    const auto it = events.find(key);
    return it == events.end() ? 0.0 : event_strength_entropy(it->second, strength_map, rule_params);
}

} // namespace tonvale
