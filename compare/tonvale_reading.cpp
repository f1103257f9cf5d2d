#include "compare/tonvale_reading.hpp"

#include "harmony/note_table.hpp"
#include "scoring/event_explanation.hpp"

#include <algorithm>
#include <array>

namespace tonvale {

std::optional<DriveReading> read_drive(std::string_view name) {
    struct Kind {
        std::string_view quality;
        ChordQuality chord_quality;
        bool dominant;
    };
    static constexpr std::array<Kind, 14> KINDS = {{
        {"", ChordQuality::major_triad, false},
        {"m", ChordQuality::minor_triad, false},
        {"aug", ChordQuality::augmented_triad, false},
        {"7", ChordQuality::dominant_seventh, true},
        {"7no3", ChordQuality::dominant_seventh, true},
        {"7no5", ChordQuality::dominant_seventh, true},
        {"7noroot", ChordQuality::dominant_seventh, true},
        {"7b5", ChordQuality::other, true},
        {"7#5", ChordQuality::other, true},
        {"7m9noroot", ChordQuality::diminished_seventh, true},
        {"maj7", ChordQuality::major_seventh, false},
        {"m7", ChordQuality::minor_seventh, false},
        {"\u00f87", ChordQuality::half_diminished_seventh, false},
        {"mMaj7", ChordQuality::other, false},
    }};
    const std::optional<ChordNameParts> parts = split_chord_name(name);
    if (!parts) {
        return std::nullopt;
    }
    const auto kind = std::find_if(KINDS.begin(), KINDS.end(),
                                   [&](const Kind& k) { return k.quality == parts->quality; });
    if (kind == KINDS.end()) {
        return std::nullopt;
    }
    DriveReading reading;
    reading.root = parts->root_pitch_class;
    reading.compared_root = kind->chord_quality == ChordQuality::diminished_seventh
                                ? (reading.root + 4) % 12
                                : reading.root;
    reading.quality = kind->chord_quality;
    reading.dominant = kind->dominant;
    return reading;
}

std::vector<ReadEvent> read_events(const EventMap& events, const EventOnsets& onsets,
                                   const std::optional<StrengthMap>& strength_map,
                                   const std::optional<RuleParams>& rule_params,
                                   const FunctionalReading* functions) {
    // The scores of the events JSON: one walk over the events in key order.
    const std::vector<EventExplanation> explanations =
        explain_events(events, strength_map, rule_params);
    std::vector<ReadEvent> read;
    for (const EventExplanation& explanation : explanations) {
        const EventKey& key = explanation.strengths.key;
        const auto onset = onsets.find(key);
        if (onset == onsets.end()) {
            continue;
        }
        ReadEvent event;
        event.key = key;
        event.onset = onset->second;
        double strongest = 0;
        for (const DriveBreakdown& drive : explanation.strengths.drives) {
            event.drives.push_back(drive.chord);
            if (event.strongest.empty() || drive.score > strongest) {
                event.strongest = drive.chord;
                strongest = drive.score;
            }
        }
        if (const EventFunction* function = functions ? functions->find(key) : nullptr) {
            event.local_key = function->key;
            event.function_chord = function->function_chord.value_or("");
            event.numeral = function->numeral;
        }
        read.push_back(std::move(event));
    }
    std::stable_sort(read.begin(), read.end(),
                     [](const ReadEvent& a, const ReadEvent& b) { return a.onset < b.onset; });
    return read;
}

} // namespace tonvale
