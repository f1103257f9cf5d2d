#include "session/internal/written_names.hpp"

#include "harmony/note_table.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace tonvale {

namespace {

// The letter the score writes `pitch` of `element` with ('?' when unknown).
char letter_of(const Score& score, std::size_t element, int pitch) {
    const PitchList& pitches = score.elements[element].pitches;
    const std::string& letters = score.sources[element].letters;
    const auto at = static_cast<std::size_t>(std::find(pitches.begin(), pitches.end(), pitch) -
                                             pitches.begin());
    return at < letters.size() ? letters[at] : '?';
}

WrittenNames names_of(const Score& score, const std::vector<NoteSource>& notes) {
    // Per pitch class, each way it is written with how many notes write it so, in the
    // order first met.
    std::array<std::vector<std::pair<std::string, int>>, 12> ways;
    for (const NoteSource& note : notes) {
        if (note.element >= score.elements.size()) {
            continue;
        }
        const int pitch_class = note.pitch % 12;
        std::string name = spelled_name(letter_of(score, note.element, note.pitch), pitch_class);
        if (name.empty()) {
            continue;
        }
        auto& counted = ways[static_cast<std::size_t>(pitch_class)];
        const auto found = std::find_if(counted.begin(), counted.end(),
                                        [&](const auto& way) { return way.first == name; });
        if (found == counted.end()) {
            counted.emplace_back(std::move(name), 1);
        } else {
            ++found->second;
        }
    }
    WrittenNames names;
    for (std::size_t pitch_class = 0; pitch_class < ways.size(); ++pitch_class) {
        const auto& counted = ways[pitch_class];
        // max_element keeps the first of equal counts.
        const auto most =
            std::max_element(counted.begin(), counted.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        if (most != counted.end()) {
            names[pitch_class] = most->first;
        }
    }
    return names;
}

} // namespace

void add_written_names(EventLabels& labels, const Score& score, const EventProvenance& provenance) {
    if (score.sources.size() != score.elements.size()) {
        return;
    }
    for (const auto& [key, notes] : provenance) {
        auto [entry, added] = labels.try_emplace(key);
        if (added) {
            entry->second.bar = std::to_string(key.bar);
            entry->second.beat = key.beat;
        }
        entry->second.names = names_of(score, notes);
    }
}

} // namespace tonvale
