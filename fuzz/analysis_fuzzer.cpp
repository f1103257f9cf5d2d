// The analysis of a timeline in the mode and with the options decoded from the input,
// then what a run feeds: the results listing, the stage-1 strength review, saving the
// analysis file and the functional reading (every functional drive one of its event's
// chords, every numeral read back by the RomanText reader to the root it names, a tone of
// that drive); then the analysis again, naming the notes behind its events. The timelines
// keep to the readers' bounds, and to a few notes over a few dozen beats (see
// decode_score) so that a run takes well under a millisecond even for the longest input:
// every failure, an Error included, is a finding.

#include "analysis/analysis.hpp"
#include "analysis/analysis_option_rules.hpp"
#include "analysis/analysis_option_texts.hpp"
#include "formats/romantext.hpp"
#include "fuzz/fuzz_checks.hpp"
#include "harmony/chord_templates.hpp"
#include "harmony/note_table.hpp"
#include "results/results_listing.hpp"
#include "score/timeline_order.hpp"
#include "scoring/review_text.hpp"
#include "tonality/functional_reading.hpp"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>

namespace {

using namespace tonvale;

// An analysis takes time with the notes it meets and the beats of the timeline (time
// segments are half beats or beats, and each costs about as much as an event): a decoded
// timeline holds at most MAX_NOTES pitches in all and spans at most MAX_BEATS of its
// shortest beat (a metre of up to 1024 to the whole note makes it short), and no bar is
// longer, so that a run takes well under a millisecond and fuzzing keeps above a thousand
// runs a second however long its inputs grow. Notes last at most LONGEST_NOTE quarters.
constexpr std::size_t MAX_NOTES = 12;
constexpr std::int64_t MAX_BEATS = 32;
constexpr std::int64_t LONGEST_NOTE = 4;
constexpr std::size_t MAX_TIME_SIGNATURES = 4;

// A time from 0 to `limit` in steps of a whole fraction of a quarter (up to 1/16: tuplets
// included).
Rational time_up_to(FuzzedDataProvider& in, const Rational& limit) {
    const auto denominator = in.ConsumeIntegralInRange<std::int64_t>(1, 16);
    return Rational(in.ConsumeIntegralInRange<std::int64_t>(0, limit.numerator() * denominator /
                                                                   limit.denominator()),
                    denominator);
}

template <typename T, std::size_t N> T pick(FuzzedDataProvider& in, const std::array<T, N>& from) {
    return from[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

AnalysisOptions decode_options(FuzzedDataProvider& in) {
    AnalysisOptions options;
    options.analysis_mode = pick(in, ANALYSIS_MODE_TEXTS).value;
    options.segment_size = pick(in, SEGMENT_SIZE_TEXTS).value;
    options.pedal_mode = pick(in, PEDAL_MODE_TEXTS).value;
    options.min_duration = pick(in, std::array{0.0, 0.125, 0.25, 0.5, 1.0});
    options.include_triads = in.ConsumeBool();
    options.include_anacrusis = in.ConsumeBool();
    options.arpeggio_searching = in.ConsumeBool();
    options.neighbour_notes_searching = in.ConsumeBool();
    options.arpeggio_block_similarity_threshold = in.ConsumeProbability<double>();
    options.remove_repeats = in.ConsumeBool();
    options.include_non_drive_events = in.ConsumeBool();
    apply_sensitivity_level(options, pick(in, std::array{1, 2, 3, 5, 7}));
    options.collapse_similar_events = in.ConsumeBool();
    if (in.ConsumeBool()) {
        StrengthMap strengths;
        for (const auto& [quality, strength] : DEFAULT_STRENGTH_MAP()) {
            if (in.ConsumeBool()) {
                strengths.emplace_back(quality, in.ConsumeIntegralInRange(0, 100));
            }
        }
        options.custom_strength_map = std::move(strengths);
    }
    return options;
}

Score decode_score(FuzzedDataProvider& in) {
    Score score;
    const auto signatures = in.ConsumeIntegralInRange<std::size_t>(0, MAX_TIME_SIGNATURES);
    std::int64_t shortest_beat = 4; // the largest denominator, 4 for a quarter note
    for (std::size_t k = 0; k < signatures; ++k) {
        TimeSignatureMark mark;
        const bool wide = in.ConsumeBool();
        mark.numerator = in.ConsumeIntegralInRange(1, wide ? static_cast<int>(MAX_BEATS) : 16);
        mark.denominator = in.ConsumeIntegralInRange(1, wide ? 1024 : 16);
        shortest_beat = std::max<std::int64_t>(shortest_beat, mark.denominator);
        score.time_signatures.push_back(mark);
    }
    // Quarter notes that hold MAX_BEATS of the shortest beat, notes included.
    const Rational span(MAX_BEATS * 4, shortest_beat);
    const Rational longest = std::min(Rational(LONGEST_NOTE), span / Rational(2));
    const Rational last_onset = span - longest;
    for (TimeSignatureMark& mark : score.time_signatures) {
        mark.offset = time_up_to(in, last_onset);
    }
    std::size_t notes = 0;
    while (notes < MAX_NOTES && in.remaining_bytes() > 0) {
        TimelineElement element;
        const auto pitches =
            std::min(MAX_NOTES - notes, in.ConsumeIntegralInRange<std::size_t>(1, 6));
        notes += pitches;
        element.kind = pitches == 1 && in.ConsumeBool() ? TimelineElement::Kind::Note
                                                        : TimelineElement::Kind::Chord;
        element.offset = time_up_to(in, last_onset);
        element.duration = time_up_to(in, longest);
        const int lowest = in.ConsumeIntegralInRange(0, 127);
        for (std::size_t k = 0; k < pitches; ++k) {
            element.pitches.push_back(std::min(127, lowest + in.ConsumeIntegralInRange(0, 24)));
        }
        score.elements.push_back(std::move(element));
    }
    sort_by_offset(score.elements.begin(), score.elements.end());
    return score;
}

// Whether pitch class `pc` is a tone of the drive `chord`.
bool tone_of(const std::string& chord, int pc) {
    const std::optional<ChordNameParts> parts = split_chord_name(chord);
    const ChordTemplate* shape = parts ? find_template(parts->quality) : nullptr;
    return shape != nullptr &&
           std::any_of(shape->intervals.begin(), shape->intervals.end(), [&](int interval) {
               return (parts->root_pitch_class + interval) % 12 == pc;
           });
}

void check_functions(const Score& score, const AnalysisResult& result,
                     const AnalysisOptions& options) {
    const FunctionalReading reading =
        read_functions(score, result.events, result.onsets, options.custom_strength_map);
    if (reading.events.size() != result.events.size()) {
        fuzz::fail("the functional reading does not hold every event");
    }
    auto event = result.events.begin();
    for (const EventFunction& function : reading.events) {
        if (function.event != event->first) {
            fuzz::fail("the functional reading is not in the events' order");
        }
        const EventRecord& record = (event++)->second;
        if (!function.function_chord) {
            if (!function.numeral.empty()) {
                fuzz::fail("a numeral without a functional drive");
            }
            continue;
        }
        if (!record.chords.count(*function.function_chord) || !function.key) {
            fuzz::fail("a functional drive that is not one of its event's chords, or has no key");
        }
        const RomanKey key{key_name(*function.key), function.key->tonic, function.key->minor};
        const RomanChord read = read_roman_numeral(function.numeral, key);
        if (read.root != function.numeral_root ||
            !tone_of(*function.function_chord, function.numeral_root)) {
            fuzz::fail("the numeral " + function.numeral + " in " + key.name +
                       " does not read back to its root");
        }
    }
}

void use_result(const Score& score, const AnalysisResult& result, const AnalysisOptions& options) {
    list_results(result.events, options.remove_repeats, options.include_non_drive_events);
    stage1_review_text(result.events, options.custom_strength_map, std::nullopt);
    fuzz::check_analysis_file_round_trip(result.events);
    check_functions(score, result, options);
}

// The same analysis naming the notes behind its events: the same result, notes under
// every event's key and no other, each one a pitch of an element of the score.
template <typename Analyse>
void check_provenance(const Score& score, const AnalysisResult& plain, Analyse analyse) {
    EventProvenance provenance;
    const AnalysisResult traced = analyse(&provenance);
    if (traced.events != plain.events || traced.onsets != plain.onsets ||
        traced.messages != plain.messages) {
        fuzz::fail("naming the notes changed the analysis");
    }
    if (provenance.size() != traced.events.size()) {
        fuzz::fail("the notes are not filed under the events' keys");
    }
    for (const auto& [key, sources] : provenance) {
        if (!traced.events.count(key) || sources.empty()) {
            fuzz::fail("notes filed under a key without an event, or an event without notes");
        }
        for (const NoteSource& source : sources) {
            const bool exists =
                source.element < score.elements.size() &&
                std::count(score.elements[source.element].pitches.begin(),
                           score.elements[source.element].pitches.end(), source.pitch) > 0;
            if (!exists) {
                fuzz::fail("a note behind an event is not in the score");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const AnalysisOptions options = decode_options(in);
    const Score score = decode_score(in);
    try {
        const AnalysisResult result = analyze_score(score, options);
        use_result(score, result, options);
        check_provenance(score, result, [&](EventProvenance* provenance) {
            return analyze_score(score, options, provenance);
        });
    } catch (const Error& error) {
        fuzz::fail(std::string("the analysis of a valid timeline failed: ") + error.what());
    }
    return 0;
}
