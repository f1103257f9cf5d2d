/*
 * Turns a score into the facts the corpus tables show. analyze_piece parses and analyses the file,
 * reads functions when asked, then calls piece_facts, which walks the event map once and fills one
 * EventFacts per event. The pitch classes at the onsets are worked out beforehand in a single
 * sweep and looked up by time. A comparison with a human analysis comes last and reuses the same
 * events and reading.
 */
#include "corpus/internal/piece_analysis.hpp"

#include "analysis/analysis.hpp"
#include "base/bounded_file.hpp"
#include "compare/tonvale_reading.hpp"
#include "formats/romantext.hpp"
#include "formats/romantext_placement.hpp"
#include "harmony/chord_families.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "score/printed_position.hpp"
#include "scoring/entropy_analyzer.hpp"
#include "scoring/review_entropy.hpp"
#include "tonality/functional_reading.hpp"

#include <algorithm>

namespace tonvale {
namespace {

// Whatever classify_chord_type returns other than exactly "maj" or "min" falls to OTHER_DRIVE.
DriveFamily family_of(const std::string& drive) {
    const std::string type = classify_chord_type(drive);
    return type == "maj" ? MAJOR_TRIAD : type == "min" ? MINOR_TRIAD : OTHER_DRIVE;
}

// The pitch classes sounding at each time point (notes that start there or are held over
// it), in one sweep over the notes in offset order; `times` ascending.
std::vector<std::uint16_t> sounding_pitch_classes(const Score& score,
                                                  const std::vector<Rational>& times) {
    struct Sounding {
        Rational start;
        Rational end;
        std::uint16_t pitch_classes;
    };
    std::vector<std::uint16_t> result;
    result.reserve(times.size());
    std::vector<Sounding> sounding;
    // next never moves back, so an element enters sounding once. An element stored after one with
    // a later offset would be picked up too late.
    auto next = score.elements.begin();
    for (const Rational& at : times) {
        for (; next != score.elements.end() && next->offset <= at; ++next) {
            std::uint16_t classes = 0;
            for (int pitch : next->pitches) {
                // Octaves share a bit: pitches 60 and 72 both set bit 0, and 64 sets bit 4.
                classes |= static_cast<std::uint16_t>(1u << (pitch % 12));
            }
            sounding.push_back({next->offset, next->offset + next->duration, classes});
        }
        // A note that has ended is dropped for good, since later times are no smaller: one from 0
        // to 1 counts at 0 but not at 1. The test on start keeps a note of no duration at its own
        // onset: starting and ending at 1, it counts at 1 and is gone at 2.
        std::erase_if(sounding, [&](const Sounding& s) { return s.start < at && s.end <= at; });
        std::uint16_t classes = 0;
        for (const Sounding& s : sounding) {
            if (s.start == at || s.end > at) {
                classes |= s.pitch_classes;
            }
        }
        result.push_back(classes);
    }
    return result;
}

AgreementFacts agreement_with(const std::filesystem::path& path, const Score& score,
                              const AnalysisResult& analysis,
                              const CorpusAnalysisSettings& settings,
                              const FunctionalReading* functions) {
    AgreementFacts facts;
    try {
        const RomanTextAnalysis roman = parse_romantext(read_bounded_file(path));
        const std::vector<PlacedChord> chords = place_romantext(roman, score);
        const std::vector<ReadEvent> events =
            read_events(analysis.events, analysis.onsets, settings.options.custom_strength_map,
                        settings.rule_params, functions);
        facts.agreement = compare_with_analysis(chords, events, score, functions != nullptr);
        facts.agreement.disagreements = {};
        facts.measures = roman.measures.size();
        facts.chords = static_cast<std::size_t>(std::count_if(
            chords.begin(), chords.end(), [](const PlacedChord& c) { return !c.chord.no_chord; }));
    } catch (const Error& error) {
        // Starts again from empty facts, so that an error never stands beside counts.
        facts = AgreementFacts{};
        facts.error = error.what();
    }
    return facts;
}

} // namespace

PieceFacts piece_facts(const Score& score, const EventMap& events, const EventOnsets& onsets,
                       const CorpusAnalysisSettings& settings, const FunctionalReading* functions) {
    PieceFacts piece;
    piece.functions = functions != nullptr;
    piece.titles = score.titles;
    piece.parts = score.parts.size();
    piece.measures = score.measures.size();
    for (const TimelineElement& element : score.elements) {
        piece.notes += element.pitches.size();
    }

    // Onsets follow the keys' order except across a change of metre in mid-bar.
    std::vector<Rational> times;
    times.reserve(onsets.size());
    for (const auto& [key, at] : onsets) {
        times.push_back(at);
    }
    std::sort(times.begin(), times.end(), TimeLess());
    const std::vector<std::uint16_t> classes = sounding_pitch_classes(score, times);
    // Expects a time taken from onsets, where lower_bound lands on an equal entry; a time after
    // the last onset would index past the end of classes. Equal onsets share one mask, so finding
    // the first is enough.
    const auto classes_at = [&](const Rational& at) {
        const auto it = std::lower_bound(times.begin(), times.end(), at, TimeLess());
        return classes[static_cast<std::size_t>(it - times.begin())];
    };

    const EntropyAnalyzer scorer(
        events, [](const std::string&) {}, settings.options.custom_strength_map,
        settings.rule_params);
    piece.events.reserve(events.size());
    for (const auto& [key, record] : events) {
        EventFacts event;
        event.key = key;
        // An event missing from onsets keeps an empty measure and a mask of 0, but is still scored
        // and listed.
        if (const auto it = onsets.find(key); it != onsets.end()) {
            event.onset = it->second;
            event.pitch_classes = classes_at(it->second);
            const std::optional<std::size_t> measure = measure_index_at(score.measures, it->second);
            event.printed_measure = measure ? score.measures[*measure].number : std::string();
        }
        // scores[i] is read as the score of drives[i], so drives must keep the order of
        // record.chords; sorting or filtering it here would pair names with the wrong scores.
        event.drives.assign(record.chords.begin(), record.chords.end());
        const EventReviewScores review = event_review_scores(scorer, record);
        event.entropy = review.entropy;
        // The first drive is taken whatever its score, so scores of 0 or less still give a
        // strongest one. Scores 2, 5, 5 pick the second drive.
        for (std::size_t i = 0; i < event.drives.size(); ++i) {
            // Of equal scores the first name in ascending order is the strongest.
            if (i == 0 || review.scores[i] > event.strength) {
                event.strongest_drive = event.drives[i];
                event.strength = review.scores[i];
            }
            ++piece.drives_by_family[family_of(event.drives[i])];
        }
        if (!event.strongest_drive.empty()) {
            const auto root = get_root(event.strongest_drive);
            event.strongest_root_row = root ? grid_row_of_root(*root) : std::nullopt;
        }
        // find may give null even with functions; the event then looks as it would in a run
        // without them, and only piece.functions tells the two apart.
        if (const EventFunction* reading = functions ? functions->find(key) : nullptr) {
            event.local_key = reading->key;
            event.function_chord = reading->function_chord.value_or("");
            event.numeral = reading->numeral;
        }
        piece.events.push_back(std::move(event));
    }
    return piece;
}

PieceFacts analyze_piece(const std::filesystem::path& path, const CorpusAnalysisSettings& settings,
                         const std::filesystem::path& analysis_path) {
    const Score score = parse_score_bytes(read_bounded_file(path));
    const AnalysisResult analysis = analyze_score(score, settings.options);
    std::optional<FunctionalReading> functions;
    if (settings.options.functions) {
        functions = read_functions(score, analysis.events, analysis.onsets,
                                   settings.options.custom_strength_map);
    }
    // Points into the local optional, which must stay unchanged until agreement_with has run. Null
    // tells both callees that there is no functional reading.
    const FunctionalReading* reading = functions ? &*functions : nullptr;
    PieceFacts piece = piece_facts(score, analysis.events, analysis.onsets, settings, reading);
    if (!analysis_path.empty()) {
        piece.agreement = agreement_with(analysis_path, score, analysis, settings, reading);
    }
    return piece;
}

} // namespace tonvale
