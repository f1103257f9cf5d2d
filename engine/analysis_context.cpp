#include "engine/analysis_context.hpp"

#include "harmony/strength_map.hpp"

namespace tonvale {

AnalysisContext::AnalysisContext(const Score& score, const AnalysisOptions& options)
    : options_(options), metre_(build_time_signatures(score)),
      priority_list_(get_effective_priority_list(options.custom_strength_map)),
      resolved_(priority_list_) {}

const std::vector<std::string>&
AnalysisContext::detect_chords(PitchClassMask pitch_classes,
                               PitchClassMask context_pitch_classes) const {
    const std::uint32_t key = (std::uint32_t{pitch_classes} << 16) | context_pitch_classes;
    auto it = recognised_.find(key);
    if (it == recognised_.end()) {
        it = recognised_
                 .emplace(key, tonvale::detect_chords(pitch_classes, context_pitch_classes,
                                                      options_.include_triads, resolved_))
                 .first;
    }
    return it->second;
}

} // namespace tonvale
