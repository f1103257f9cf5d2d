#include "harmony/strength_map.hpp"

#include <algorithm>

namespace tonvale {

const StrengthMap& DEFAULT_STRENGTH_MAP() {
    static const StrengthMap map = {
        {"7", 100},        {"7b5", 90},  {"7#5", 80},  {"m7", 70},      {"\u00f87", 65},
        {"7m9noroot", 65}, {"7no3", 55}, {"7no5", 55}, {"7noroot", 50}, {"aug", 40},
        {"", 42},          {"m", 35},    {"maj7", 30}, {"mMaj7", 25},
    };
    return map;
}

std::vector<std::string>
get_effective_priority_list(const std::optional<StrengthMap>& custom_strength_map) {
    const StrengthMap& map = custom_strength_map && !custom_strength_map->empty()
                                 ? *custom_strength_map
                                 : DEFAULT_STRENGTH_MAP();
    std::vector<const std::pair<std::string, double>*> kept;
    kept.reserve(map.size());
    for (const auto& entry : map) {
        // A strength of 0 or less (or not a number) takes the quality out of recognition.
        if (entry.second > 0) {
            kept.push_back(&entry);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto* a, const auto* b) { return a->second > b->second; });
    std::vector<std::string> list;
    list.reserve(kept.size());
    for (const auto* entry : kept) {
        list.push_back(entry->first);
    }
    return list;
}

} // namespace tonvale
