#include "scoring/internal/strength_rules.hpp"

#include "base/error.hpp"
#include "harmony/note_table.hpp"

#include <utility>
#include <variant>

namespace tonvale {
namespace {

double points_value(const RuleValue& value, std::string_view key) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) {
        return static_cast<double>(*whole);
    }
    if (const auto* fraction = std::get_if<double>(&value)) {
        return *fraction;
    }
    throw Error("Rule parameter " + std::string(key) + " must be a number, not \"" +
                std::get<std::string>(value) + "\"");
}

} // namespace

std::string dominant_root_of_tonic(std::string_view tonic) {
    const auto pitch_class = note_to_semitone(tonic);
    return pitch_class ? semitone_to_note((*pitch_class + 7) % 12) : "G";
}

StrengthRules::StrengthRules(std::optional<StrengthMap> strength_map,
                             std::optional<RuleParams> rule_params) {
    const StrengthMap& strengths =
        strength_map && !strength_map->empty() ? *strength_map : DEFAULT_STRENGTH_MAP();
    for (const auto& [quality, strength] : strengths) {
        strength_of_quality_.emplace(quality, strength); // the first entry of a quality wins
    }
    const RuleParams& params =
        rule_params && !rule_params->empty() ? *rule_params : SCORING_DEFAULT_RULE_PARAMS();
    for (std::size_t i = 0; i < FACTOR_KINDS; ++i) {
        const std::string_view key = FACTORS[i].rule_key;
        points_[i] = points_value(rule_param_or_default(params, key), key);
        cells_[i] = tonvale::points_cell(points_[i]);
    }
    tonic_ = rule_value_text(rule_param_or_default(params, RULE2_SELECTED_TONIC));
    // A tonic still to come from the score (a preset read where none resolves it) gives no
    // tonic rather than the fallback dominant of any other text.
    tonic_active_ = tonic_ != NO_TONIC && tonic_ != FROM_THE_SCORE_TONIC;
    tonic_dominant_ = dominant_root_of_tonic(tonic_);
    tonic_number_ = cell_number(tonic_);
}

double StrengthRules::base_strength(std::string_view quality) const {
    const auto it = strength_of_quality_.find(quality);
    return it == strength_of_quality_.end() ? 0.0 : it->second;
}

} // namespace tonvale
