#include "results/event_labels.hpp"

#include "harmony/note_table.hpp"

namespace tonvale {

EventLabel label_of(const EventKey& key, const EventLabels* labels) {
    if (labels != nullptr) {
        if (const auto found = labels->find(key); found != labels->end()) {
            return found->second;
        }
    }
    return {std::to_string(key.bar), key.beat, {}};
}

std::optional<WrittenName> written_name(std::string_view name, const WrittenNames& names) {
    const std::optional<ChordNameParts> parts = split_chord_name(name);
    if (!parts || names[parts->root_pitch_class].empty()) {
        return std::nullopt;
    }
    return WrittenName{names[parts->root_pitch_class], parts->quality};
}

} // namespace tonvale
