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
#include <map>

namespace tonvale {
namespace {

DriveFamily family_of(const std::string& drive) {
    const std::string type = classify_chord_type(drive);
    return type == "maj" ? MAJOR_TRIAD : type == "min" ? MINOR_TRIAD : OTHER_DRIVE;
}

// An event's onset is the first time point the analysis keyed to it: in event mode the
// first note that begins in its bar and beat, in time-segment mode the start of its first
// segment. Keys of merged events are the earliest of their group, so each is one of these.
std::map<EventKey, Rational> event_onsets(const Score& score, const AnalysisOptions& options,
                                          const EventMap& events) {
    std::map<EventKey, Rational> onsets;
    const auto take = [&](const EventKey& key, const Rational& at) {
        if (events.contains(key)) {
            onsets.emplace(key, at);
        }
    };
    const TimeSignatureList metre = build_time_signatures(score);
    if (options.analysis_mode == "time_segment") {
        for (const Segment& segment :
             _calculate_segment_boundaries(score, metre, options.segment_size)) {
            take(segment.key, segment.start);
        }
        return onsets;
    }
    const MetreIndex index(metre);
    const Rational* previous = nullptr;
    for (const TimelineElement& element : score.elements) {
        if (previous != nullptr && *previous == element.offset) {
            continue;
        }
        previous = &element.offset;
        take(index.bar_beat(element.offset.to_double()), element.offset);
        if (onsets.size() == events.size()) {
            break;
        }
    }
    return onsets;
}

// The pitch classes sounding at each onset (notes that begin there or are held over it),
// in one sweep over the notes in offset order; `onsets` ascending.
std::vector<std::uint16_t> sounding_pitch_classes(const Score& score,
                                                  const std::vector<Rational>& onsets) {
    struct Sounding {
        Rational start;
        Rational end;
        std::uint16_t pitch_classes;
    };
    std::vector<std::uint16_t> result;
    result.reserve(onsets.size());
    std::vector<Sounding> sounding;
    auto next = score.elements.begin();
    for (const Rational& at : onsets) {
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
        result.push_back(classes);
    }
    return result;
}

int measures_of(const Score& score) {
    if (score.elements.empty()) {
        return 0;
    }
    const MetreIndex index(build_time_signatures(score));
    return index.bar_of(score.elements.back().offset.to_double());
}

} // namespace

PieceFacts analyze_piece(const std::filesystem::path& path,
                         const CorpusAnalysisSettings& settings) {
    const Score score = parse_score_bytes(read_bounded_file(path));
    const EventMap events = analyze_score(score, settings.options).events;

    PieceFacts piece;
    piece.titles = score.titles;
    piece.parts = score.part_count;
    piece.measures = measures_of(score);
    for (const TimelineElement& element : score.elements) {
        piece.notes += element.pitches.size();
    }

    const std::map<EventKey, Rational> onsets = event_onsets(score, settings.options, events);
    std::vector<Rational> ordered_onsets;
    ordered_onsets.reserve(onsets.size());
    for (const auto& [key, at] : onsets) {
        ordered_onsets.push_back(at);
    }
    // Keys and their onsets ascend together except across a change of metre in mid-bar.
    std::sort(ordered_onsets.begin(), ordered_onsets.end());
    const std::vector<std::uint16_t> classes = sounding_pitch_classes(score, ordered_onsets);
    const auto classes_at = [&](const Rational& at) {
        const auto it = std::lower_bound(ordered_onsets.begin(), ordered_onsets.end(), at);
        return classes[static_cast<std::size_t>(it - ordered_onsets.begin())];
    };

    const EntropyAnalyzer scorer(
        events, [](const std::string&) {}, settings.options.custom_strength_map,
        settings.rule_params);
    piece.events.reserve(events.size());
    for (const auto& [key, record] : events) {
        EventFacts event;
        event.key = key;
        if (const auto it = onsets.find(key); it != onsets.end()) {
            event.onset = it->second;
            event.pitch_classes = classes_at(it->second);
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
