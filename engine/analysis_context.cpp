#include "engine/analysis_context.hpp"

#include "harmony/strength_map.hpp"

namespace tonvale {

AnalysisContext::AnalysisContext(const Score& score, const AnalysisOptions& options)
    : options_(options), metre_(build_time_signatures(score)),
      priority_list_(get_effective_priority_list(options.custom_strength_map)),
      resolved_(priority_list_), recognised_alone_(4096), known_alone_(4096, false) {}

const NameSet& AnalysisContext::detect_chords(PitchClassMask pitch_classes,
                               PitchClassMask context_pitch_classes) const {
    pitch_classes &= 0x0fff;
    // Context pitch classes only matter where the set lacks them (the third of 7no3).
    const PitchClassMask outside = context_pitch_classes & ~pitch_classes & 0x0fff;
    if (outside == 0) {
        if (!known_alone_[pitch_classes]) {
            const std::vector<std::string> names =
                tonvale::detect_chords(pitch_classes, 0, options_.include_triads, resolved_);
            recognised_alone_[pitch_classes] = NameSet(names.begin(), names.end());
            known_alone_[pitch_classes] = true;
        }
        return recognised_alone_[pitch_classes];
    }
    const std::uint32_t key = (std::uint32_t{pitch_classes} << 12) | outside;
    auto it = recognised_.find(key);
    if (it == recognised_.end()) {
        const std::vector<std::string> names =
            tonvale::detect_chords(pitch_classes, outside, options_.include_triads, resolved_);
        it = recognised_.emplace(key, NameSet(names.begin(), names.end())).first;
    }
    return it->second;
}

} // namespace tonvale
