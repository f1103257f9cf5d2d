#include "corpus/piece_analysis.hpp"

#include "engine/analysis.hpp"
#include "engine/bounded_file.hpp"
#include "engine/metre_index.hpp"
#include "engine/musicxml_reader.hpp"
#include "engine/score_timeline.hpp"
#include "grid/chord_categories.hpp"
#include "scoring/entropy_analyzer.hpp"
#include "scoring/review_entropy.hpp"

#include <algorithm>
#include <iterator>
#include <map>

namespace tonvale {
namespace {

DriveFamily family_of(const std::string& drive) {
    const std::string type = classify_chord_type(drive);
    return type == "maj" ? MAJOR_TRIAD : type == "min" ? MINOR_TRIAD : OTHER_DRIVE;
}

// Where an event starts and what sounds there.
struct Onset {
    Rational at;
    std::uint16_t pitch_classes = 0; // bit p for pitch class p
};

// The time points the analysis keys its events to: in event mode every start and end of a
// note (the scan's time points), in time-segment mode the start of every segment.
std::vector<Rational> time_points(const Score& score, const AnalysisOptions& options,
                                  const TimeSignatureList& metre) {
    std::vector<Rational> times;
    if (options.analysis_mode == "time_segment") {
        for (const Segment& segment :
             _calculate_segment_boundaries(score, metre, options.segment_size)) {
            times.push_back(segment.start);
        }
        return times;
    }
    times.reserve(2 * score.elements.size());
    for (const TimelineElement& element : score.elements) {
        times.push_back(element.offset);
        times.push_back(element.offset + element.duration);
    }
    std::sort(times.begin(), times.end(), TimeLess());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
}

// An event's onset is the first time point in its bar and beat at which a note sounds (one
// that starts there or is held over it), with the pitch classes sounding there: the first
// point the analysis could have found its drives at; failing that, the first time point in
// its bar and beat, where nothing sounds. Keys of merged events are the
// earliest of their group, so each is one of these. One sweep over the notes in offset
// order.
std::map<EventKey, Onset> event_onsets(const Score& score, const AnalysisOptions& options,
                                       const EventMap& events) {
    struct Sounding {
        Rational start;
        Rational end;
        std::uint16_t pitch_classes;
    };
    const TimeSignatureList metre = build_time_signatures(score);
    const MetreIndex index(metre);
    std::map<EventKey, Onset> onsets;
    std::size_t sounding_onsets = 0;
    std::vector<Sounding> sounding;
    auto next = score.elements.begin();
    for (const Rational& at : time_points(score, options, metre)) {
        for (; next != score.elements.end() && next->offset <= at; ++next) {
            std::uint16_t classes = 0;
            for (int pitch : next->pitches) {
                classes |= static_cast<std::uint16_t>(1u << (pitch % 12));
            }
            sounding.push_back({next->offset, next->offset + next->duration, classes});
        }
        std::erase_if(sounding, [&](const Sounding& s) { return s.start < at && s.end <= at; });
        std::uint16_t classes = 0;
        for (const Sounding& s : sounding) {
            if (s.start == at || s.end > at) {
                classes |= s.pitch_classes;
            }
        }
        const EventKey key = index.bar_beat(at.to_double());
        if (!events.contains(key)) {
            continue;
        }
        // A point where nothing sounds stands in only until a sounding one is found.
        const auto [onset, added] = onsets.try_emplace(key, Onset{at, classes});
        const bool replaces_silent = !added && onset->second.pitch_classes == 0 && classes != 0;
        if (replaces_silent) {
            onset->second = Onset{at, classes};
        }
        if (classes != 0 && (added || replaces_silent) && ++sounding_onsets == events.size()) {
            break;
        }
    }
    return onsets;
}

// The printed number of the measure that holds `at`: the last one starting at or before it.
std::string measure_number_at(const std::vector<MeasureMark>& measures, const Rational& at) {
    const auto after = std::upper_bound(
        measures.begin(), measures.end(), at,
        [](const Rational& time, const MeasureMark& measure) { return time < measure.offset; });
    return after == measures.begin() ? std::string() : std::prev(after)->number;
}

} // namespace

PieceFacts analyze_piece(const std::filesystem::path& path,
                         const CorpusAnalysisSettings& settings) {
    const Score score = parse_score_bytes(read_bounded_file(path));
    const EventMap events = analyze_score(score, settings.options).events;

    PieceFacts piece;
    piece.titles = score.titles;
    piece.parts = score.part_count;
    piece.measures = score.measures.size();
    for (const TimelineElement& element : score.elements) {
        piece.notes += element.pitches.size();
    }

    const std::map<EventKey, Onset> onsets = event_onsets(score, settings.options, events);

    const EntropyAnalyzer scorer(
        events, [](const std::string&) {}, settings.options.custom_strength_map,
        settings.rule_params);
    piece.events.reserve(events.size());
    for (const auto& [key, record] : events) {
        EventFacts event;
        event.key = key;
        if (const auto it = onsets.find(key); it != onsets.end()) {
            event.onset = it->second.at;
            event.pitch_classes = it->second.pitch_classes;
            event.printed_measure = measure_number_at(score.measures, it->second.at);
        }
        event.drives.assign(record.chords.begin(), record.chords.end());
        const EventReviewScores review = event_review_scores(scorer, record);
        event.entropy = review.entropy;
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
        piece.events.push_back(std::move(event));
    }
    return piece;
}

} // namespace tonvale
