#include "annotate/event_marks.hpp"

#include "base/error.hpp"
#include "harmony/chord_templates.hpp"
#include "harmony/note_table.hpp"
#include "scoring/entropy_analyzer.hpp"

#include <string_view>

#include <algorithm>

namespace tonvale {
namespace {

// Whether the quality leaves out the tone `interval` semitones above the root: the third of
// a "no3" kind, the fifth of a "no5" one.
bool leaves_out(std::string_view quality, int interval) {
    return (quality.find("no3") != std::string_view::npos && (interval == 3 || interval == 4)) ||
           (quality.find("no5") != std::string_view::npos && interval == 7);
}

// The bass to write under `chord`: none when the root is among the event's basses, else
// the first of them that is a tone of the chord's template, else the event's one bass when
// it has only one (a pedal, a passing bass: the real bass) unless the quality leaves that
// tone out ("E7no3" over G#). Of several basses outside the chord none is written: they
// come by pitch class, so which one sounds lowest is not known.
std::optional<std::string> bass_below(const std::string& chord, const EventRecord& record) {
    const std::optional<ChordNameParts> parts = split_chord_name(chord);
    const ChordTemplate* chord_template = parts ? find_template(parts->quality) : nullptr;
    if (chord_template == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> tone;
    for (const std::string& bass : record.basses) {
        const std::optional<int> pitch_class = note_to_semitone(bass);
        if (!pitch_class) {
            continue;
        }
        const int interval = ((*pitch_class - parts->root_pitch_class) % 12 + 12) % 12;
        if (interval == 0) {
            return std::nullopt;
        }
        if (!tone && (chord_template->mask & (1u << interval)) != 0) {
            tone = bass;
        }
    }
    if (!tone && record.basses.size() == 1) {
        const std::optional<int> pitch_class = note_to_semitone(record.basses.front());
        const int interval =
            pitch_class ? ((*pitch_class - parts->root_pitch_class) % 12 + 12) % 12 : 0;
        if (pitch_class && !leaves_out(parts->quality, interval)) {
            tone = record.basses.front();
        }
    }
    return tone;
}

// The root of a chord or note name as `names` writes it, else as the name has it.
std::string spelled_root(std::string_view name, const WrittenNames* names) {
    if (names != nullptr) {
        if (std::optional<WrittenName> written = written_name(name, *names)) {
            return std::move(written->root);
        }
    }
    const std::optional<ChordNameParts> parts = split_chord_name(name);
    return std::string(parts ? parts->root : name);
}

} // namespace

std::vector<EventMark> event_marks(const EventMap& events, const EventOnsets& onsets,
                                   const std::optional<StrengthMap>& strength_map,
                                   const std::optional<RuleParams>& rule_params,
                                   const EventLabels* written, const FunctionalReading* functions) {
    // Scoring with the event's own facts never reads the scorer's event map.
    static const EventMap NO_EVENTS;
    const EntropyAnalyzer scorer(
        NO_EVENTS, [](const std::string&) {}, strength_map, rule_params, 2);
    std::vector<EventMark> marks;
    marks.reserve(events.size());
    for (const auto& [key, record] : events) {
        const auto onset = onsets.find(key);
        if (onset == onsets.end()) {
            throw Error("the event at bar " + std::to_string(key.bar) + ", beat " +
                        std::to_string(key.beat) + " (" + key.time_signature +
                        ") has no place in the score");
        }
        EventMark mark{onset->second, {}, 0, 0, std::nullopt, {}, {}, 0, std::nullopt};
        const EventFunction* function = functions != nullptr ? functions->find(key) : nullptr;
        double total = 0;
        std::optional<double> functional_score;
        for (const std::string& chord : record.chords) {
            const double score = scorer._compute_score(chord, &record.basses, &record).score;
            total += score;
            if (mark.chord.empty() || score > mark.strength) {
                mark.chord = chord;
                mark.strength = score;
            }
            if (function != nullptr && chord == function->function_chord) {
                functional_score = score;
            }
        }
        if (functional_score && function->key && !function->numeral.empty()) {
            mark.chord = *function->function_chord;
            mark.strength = *functional_score;
            mark.numeral = function->numeral;
            mark.numeral_root = function->numeral_root;
            mark.numeral_key = function->applied_key ? function->applied_key : function->key;
        }
        if (!mark.chord.empty()) {
            mark.share_percent = total == 0 ? 0 : mark.strength / total * 100;
            const WrittenNames* names = nullptr;
            if (written != nullptr) {
                if (const auto label = written->find(key); label != written->end()) {
                    names = &label->second.names;
                }
            }
            mark.root = spelled_root(mark.chord, names);
            if (const std::optional<std::string> bass = bass_below(mark.chord, record)) {
                mark.bass = spelled_root(*bass, names);
            }
        }
        marks.push_back(std::move(mark));
    }
    std::stable_sort(marks.begin(), marks.end(),
                     [](const EventMark& a, const EventMark& b) { return a.onset < b.onset; });
    return marks;
}

} // namespace tonvale
