#include "harmony/chord_templates.hpp"

namespace tonvale {
namespace {

ChordTemplate make_template(std::string_view name, std::vector<int> intervals, bool triad) {
    PitchClassMask mask = 0;
    for (int interval : intervals) {
        mask = static_cast<PitchClassMask>(mask | (1u << interval));
    }
    return {name, name.substr(1), std::move(intervals), mask, triad};
}

} // namespace

const std::vector<ChordTemplate>& CHORDS() {
    static const std::vector<ChordTemplate> templates = {
        make_template("C7", {0, 4, 7, 10}, false),
        make_template("C7b5", {0, 4, 6, 10}, false),
        make_template("C7#5", {0, 4, 8, 10}, false),
        make_template("Cm7", {0, 3, 7, 10}, false),
        make_template("C\u00f87", {0, 3, 6, 10}, false),
        make_template("C7m9noroot", {1, 4, 7, 10}, false),
        make_template("C7no3", {0, 7, 10}, false),
        make_template("C7no5", {0, 4, 10}, false),
        make_template("C7noroot", {4, 7, 10}, false),
        make_template("Caug", {0, 4, 8}, true),
        make_template("C", {0, 4, 7}, true),
        make_template("Cm", {0, 3, 7}, true),
        make_template("Cmaj7", {0, 4, 7, 11}, false),
        make_template("CmMaj7", {0, 3, 7, 11}, false),
    };
    return templates;
}

const ChordTemplate* find_template(std::string_view quality) {
    for (const ChordTemplate& chord : CHORDS()) {
        if (chord.quality == quality) {
            return &chord;
        }
    }
    return nullptr;
}

bool is_triad_quality(std::string_view quality) {
    const ChordTemplate* chord = find_template(quality);
    return chord != nullptr && chord->triad;
}

} // namespace tonvale
