#include "scoring/review_text.hpp"

#include "scoring/entropy_analyzer.hpp"

namespace tonvale {

namespace {

template <typename Events>
std::string review_of(const Events& events, const std::optional<StrengthMap>& strength_map,
                      const std::optional<RuleParams>& rule_params) {
    std::string text;
    // About a hundred bytes per drive row, and the head and tail of the table.
    std::size_t drives = 0;
    for (const auto& [key, record] : events) {
        drives += record.chords.size();
    }
    text.reserve(drives * 104 + 1024);
    EntropyAnalyzer analyzer(
        events,
        [&text](const std::string& line) {
            text += line;
            text += '\n';
        },
        strength_map, rule_params);
    analyzer.step_stage1_strengths(true);
    return text;
}

} // namespace

std::string stage1_review_text(const EventMap& events,
                               const std::optional<StrengthMap>& strength_map,
                               const std::optional<RuleParams>& rule_params) {
    return review_of(events, strength_map, rule_params);
}

std::string stage1_review_text(const EventSequence& events,
                               const std::optional<StrengthMap>& strength_map,
                               const std::optional<RuleParams>& rule_params) {
    return review_of(events, strength_map, rule_params);
}

} // namespace tonvale
