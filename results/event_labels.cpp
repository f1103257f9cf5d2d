#include "results/event_labels.hpp"

#include "harmony/chord_templates.hpp"
#include "harmony/note_table.hpp"

#include <array>

namespace tonvale {

EventLabel label_of(const EventKey& key, const EventLabels* labels) {
    if (labels != nullptr) {
        if (const auto found = labels->find(key); found != labels->end()) {
            return found->second;
        }
    }
    return {std::to_string(key.bar), key.beat, {}};
}

namespace {

// The root of `parts` as `names` writes it or one of its chord tones; empty for neither.
std::string written_root(const ChordNameParts& parts, const WrittenNames& names) {
    const auto root = static_cast<std::size_t>(parts.root_pitch_class);
    if (!names[root].empty()) {
        return names[root];
    }
    const ChordTemplate* chord = find_template(parts.quality);
    if (chord == nullptr) {
        return {};
    }
    // Letters above the root of a tone so many semitones above it: a ninth (minor or
    // major) one, a third two, a fifth (diminished, perfect or augmented) four, a seventh six.
    static constexpr std::array<int, 12> LETTER_STEPS = {0, 1, 1, 2, 2, 3, 4, 4, 4, 5, 6, 6};
    static constexpr std::string_view LETTERS = "CDEFGAB";
    for (const int interval : chord->intervals) {
        const std::string& tone = names[(root + static_cast<std::size_t>(interval)) % 12];
        const std::size_t letter = tone.empty() ? std::string_view::npos : LETTERS.find(tone[0]);
        if (interval == 0 || letter == std::string_view::npos) {
            continue;
        }
        const std::size_t root_letter =
            (letter + 7 -
             static_cast<std::size_t>(LETTER_STEPS[static_cast<std::size_t>(interval)])) %
            7;
        std::string name = spelled_name(LETTERS[root_letter], parts.root_pitch_class);
        if (!name.empty()) {
            return name;
        }
    }
    return {};
}

} // namespace

std::optional<WrittenName> written_name(std::string_view name, const WrittenNames& names) {
    const std::optional<ChordNameParts> parts = split_chord_name(name);
    if (!parts) {
        return std::nullopt;
    }
    std::string root = written_root(*parts, names);
    if (root.empty()) {
        return std::nullopt;
    }
    return WrittenName{std::move(root), parts->quality};
}

} // namespace tonvale
