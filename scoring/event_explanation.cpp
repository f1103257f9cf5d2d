#include "scoring/event_explanation.hpp"

#include "scoring/review_entropy.hpp"
#include "scoring/strength_entropy.hpp"

namespace tonvale {

std::optional<EventExplanation> explain_event(const EventMap& events, const EventKey& key,
                                              const std::optional<StrengthMap>& strength_map,
                                              const std::optional<RuleParams>& rule_params) {
    std::optional<EventBreakdown> strengths =
        strength_breakdown(events, key, strength_map, rule_params);
    if (!strengths) {
        return std::nullopt;
    }
    EventExplanation explanation;
    explanation.review_entropy = review_entropy_breakdown(*strengths);
    explanation.grid_entropy =
        strength_entropy_breakdown(events.at(key), strength_map, rule_params);
    explanation.strengths = std::move(*strengths);
    return explanation;
}

std::vector<EventExplanation> explain_events(const EventMap& events,
                                             const std::optional<StrengthMap>& strength_map,
                                             const std::optional<RuleParams>& rule_params) {
    std::vector<EventExplanation> explanations;
    std::vector<EventBreakdown> strengths = strength_breakdowns(events, strength_map, rule_params);
    explanations.reserve(strengths.size());
    for (EventBreakdown& event : strengths) {
        EventExplanation explanation;
        explanation.review_entropy = review_entropy_breakdown(event);
        explanation.grid_entropy =
            strength_entropy_breakdown(events.at(event.key), strength_map, rule_params);
        explanation.strengths = std::move(event);
        explanations.push_back(std::move(explanation));
    }
    return explanations;
}

} // namespace tonvale
