#include "scoring/review_text.hpp"

#include "scoring/entropy_analyzer.hpp"

namespace tonvale {

namespace {

template <typename Events>
std::string review_of(const Events& events, const std::optional<StrengthMap>& strength_map,
                      const std::optional<RuleParams>& rule_params) {
    // About a hundred bytes per drive row, more where the label ("Bar 12, Beat 3 (4/4) ")
    // and the name overflow the first column, and the head and tail of the table. Room
    // for the longest row each can make keeps a long text from growing into a copy of
    // twice its size; what stays unwritten of it costs no memory.
    std::size_t bytes = 1024;
    for (const auto& [key, record] : events) {
        const std::size_t label = 24 + std::to_string(key.bar).size() +
                                  std::to_string(key.beat).size() + key.time_signature.size();
        for (const std::string& chord : record.chords) {
            bytes += 104 + label + chord.size();
        }
    }
    std::string text;
    text.reserve(bytes);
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
