#pragma once

// What the notes an analysis names behind its events must satisfy, whatever the score:
// checked on the raw events (pitch classes exactly those examined) and on the final ones
// (the same keys, gathered from the raw events they were made of), with a plain run alike.

#include "analysis/analysis.hpp"
#include "analysis/event_scan.hpp"
#include "analysis/note_events.hpp"
#include "analysis/time_segment_analysis.hpp"
#include "harmony/chord_templates.hpp"
#include "harmony/note_table.hpp"
#include "score/metre_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tonvale::testing {

inline std::string describe(const EventKey& key) {
    return "bar " + std::to_string(key.bar) + " beat " + std::to_string(key.beat) + " " +
           key.time_signature;
}

inline std::string describe(const NoteSource& source) {
    return "element " + std::to_string(source.element) + " pitch " + std::to_string(source.pitch) +
           " " + std::string(found_by_name(source.found_by)) + " at " + source.at.to_string();
}

inline PitchClassMask pitch_classes_of(const std::vector<NoteSource>& sources) {
    PitchClassMask mask = 0;
    for (const NoteSource& source : sources) {
        mask |= static_cast<PitchClassMask>(1u << (source.pitch % 12));
    }
    return mask;
}

// The pitch classes an event's drives stand for: each drive's tones on its root (its
// template leaves out what its name omits). Every one of them must be among the pitch
// classes of the notes named behind the event.
template <typename Chords>
PitchClassMask chord_tones_of(const Chords& chords) {
    PitchClassMask mask = 0;
    for (const std::string& name : chords) {
        const std::optional<ChordNameParts> parts = split_chord_name(name);
        const ChordTemplate* chord = parts ? find_template(parts->quality) : nullptr;
        if (chord != nullptr) {
            for (int interval : chord->intervals) {
                mask |=
                    static_cast<PitchClassMask>(1u << ((parts->root_pitch_class + interval) % 12));
            }
        }
    }
    return mask;
}

inline void expect_named(PitchClassMask named, PitchClassMask wanted, const std::string& at) {
    EXPECT_EQ(wanted & ~named, 0) << at << ": " << ::testing::PrintToString(pitch_class_set(wanted))
                                  << " not all among the notes' "
                                  << ::testing::PrintToString(pitch_class_set(named));
}

// Checks each note on its own: it exists, sounds that pitch, and fits how it was found.
class NoteSourceCheck {
public:
    NoteSourceCheck(const Score& score, const AnalysisOptions& options)
        : score_(score), options_(options), metre_(build_time_signatures(score)),
          kept_(collect_event_mode_notes(score, options.min_duration)) {
        for (const TimelineElement& element : score.elements) {
            if (element.kind == TimelineElement::Kind::Note) {
                note_offsets_.push_back(element.offset);
            }
        }
        std::sort(note_offsets_.begin(), note_offsets_.end());
        // The scan's time points, at which a fixed pedal mode may lift.
        for (const NoteEvent& note : kept_) {
            for (const Rational& t : {note.start, note.end}) {
                if (is_pedal_lift_point(t.to_double(), options.pedal_mode, metre_)) {
                    lifts_.insert(t);
                }
            }
        }
    }

    // Until when the scan counts a pitch of an element as sounding: its end, or for an
    // element without length (a grace note) the first later end of a kept note of its pitch
    // class; nullopt when none ends.
    std::optional<Rational> sounds_until(const NoteSource& source) const {
        const TimelineElement& element = score_.elements[source.element];
        if (element.duration != Rational(0)) {
            return element.offset + element.duration;
        }
        std::optional<Rational> until;
        for (const NoteEvent& note : kept_) {
            if (element.offset < note.end && (!until || note.end < *until) &&
                ((note.notes >> (source.pitch % 12)) & 1u) != 0) {
                until = note.end;
            }
        }
        return until;
    }

    void check(const NoteSource& source, const std::string& where) const {
        const std::string at = where + ": " + describe(source);
        ASSERT_LT(source.element, score_.elements.size()) << at;
        const TimelineElement& element = score_.elements[source.element];
        const PitchList& pitches = element.pitches;
        ASSERT_NE(std::find(pitches.begin(), pitches.end(), source.pitch), pitches.end()) << at;
        const Rational& start = element.offset;
        const Rational end = element.offset + element.duration;
        const bool segments = options_.analysis_mode == AnalysisMode::TimeSegment;
        const bool is_note = element.kind == TimelineElement::Kind::Note;
        switch (source.found_by) {
        case FoundBy::Onset:
            EXPECT_TRUE(start == source.at && source.at < end) << at;
            break;
        case FoundBy::Held:
            EXPECT_TRUE(start < source.at && source.at < end) << at;
            break;
        case FoundBy::GraceNote:
            EXPECT_TRUE(start == end && start <= source.at) << at;
            break;
        case FoundBy::Pedal:
            EXPECT_NE(options_.pedal_mode, PedalMode::Off) << at;
            EXPECT_LE(start, source.at) << at;
            // No lift since it last sounded.
            if (const std::optional<Rational> until = sounds_until(source)) {
                auto lift = lifts_.lower_bound(*until);
                EXPECT_TRUE(lift == lifts_.end() || source.at < *lift)
                    << at << ": the pedal lifted at " << lift->to_string();
            }
            break;
        case FoundBy::Anacrusis:
            EXPECT_TRUE(options_.include_anacrusis && is_note && end == source.at) << at;
            break;
        case FoundBy::Arpeggio:
            EXPECT_TRUE(options_.arpeggio_searching && is_note && start >= source.at) << at;
            break;
        case FoundBy::NeighbourNote:
            // It sounds at the move's first moment, or comes later.
            EXPECT_TRUE(options_.neighbour_notes_searching && end > source.at) << at;
            break;
        case FoundBy::StartsInSegment:
            EXPECT_TRUE(source.at <= start && (source.at < start || start < end)) << at;
            break;
        case FoundBy::HeldIntoSegment:
            EXPECT_TRUE(start < source.at && source.at < end) << at;
            break;
        }
        const bool segment_kind = source.found_by == FoundBy::StartsInSegment ||
                                  source.found_by == FoundBy::HeldIntoSegment;
        EXPECT_EQ(segment_kind, segments) << at;
    }

    // The notes of one arpeggio window (one time point): 3 or 4 successive notes of the
    // score, rising in time, the first at the time point, none left out between them.
    void check_window(const std::vector<std::size_t>& window, const Rational& from,
                      const std::string& where) const {
        ASSERT_TRUE(window.size() == 3 || window.size() == 4)
            << where << " at " << from.to_string();
        for (std::size_t k = 0; k + 1 < window.size(); ++k) {
            ASSERT_LT(score_.elements[window[k]].offset, score_.elements[window[k + 1]].offset)
                << where;
        }
        const Rational& last = score_.elements[window.back()].offset;
        EXPECT_EQ(score_.elements[window.front()].offset, from) << where;
        // Only the notes inside the window start strictly between its first and last.
        const auto between = std::lower_bound(note_offsets_.begin(), note_offsets_.end(), last) -
                             std::upper_bound(note_offsets_.begin(), note_offsets_.end(), from);
        EXPECT_EQ(between, static_cast<std::ptrdiff_t>(window.size()) - 2)
            << where << ": the arpeggio from " << from.to_string() << " skips notes";
    }

    // Every note of an event's list, and its arpeggio windows.
    void check_all(const std::vector<NoteSource>& sources, const std::string& where) const {
        std::map<Rational, std::vector<std::size_t>> windows;
        for (const NoteSource& source : sources) {
            check(source, where);
            if (source.found_by == FoundBy::Arpeggio) {
                windows[source.at].push_back(source.element);
            }
        }
        for (auto& [from, window] : windows) {
            std::sort(window.begin(), window.end(), [&](std::size_t a, std::size_t b) {
                return score_.elements[a].offset < score_.elements[b].offset;
            });
            check_window(window, from, where);
        }
    }

private:
    const Score& score_;
    const AnalysisOptions& options_;
    MetreIndex metre_;
    std::vector<NoteEvent> kept_;        // the notes the scan walks
    std::vector<Rational> note_offsets_; // of the note elements, ascending
    std::set<Rational> lifts_;
};

// The raw events that post-processing drops in event mode: one whose chords have a single
// root, the same as the single root of the last raw event not dropped.
inline std::set<EventKey> repeated_single_roots(const WorkingEventMap& raw) {
    std::set<EventKey> dropped;
    std::set<int> last_roots;
    for (const auto& [key, event] : raw) {
        std::set<int> roots;
        for (const std::string& name : event.chords.to_set()) {
            if (auto parts = split_chord_name(name)) {
                roots.insert(parts->root_pitch_class);
            }
        }
        if (roots.size() == 1 && last_roots.size() == 1 && roots == last_roots) {
            dropped.insert(key);
        } else {
            last_roots = std::move(roots);
        }
    }
    return dropped;
}

// The raw events of the mode `options` asks for, with their notes.
inline WorkingEventMap raw_events(const Score& score, const AnalysisOptions& options,
                                  EventProvenance& provenance) {
    const AnalysisContext context(score, options);
    return options.analysis_mode == AnalysisMode::TimeSegment
               ? collect_time_segment_events(score, context, &provenance)
               : collect_event_mode_events(score, context, &provenance);
}

// Analyses the score with and without provenance (the results must agree), checks the
// notes behind the raw and the final events, and returns the analysis with its notes.
inline std::pair<AnalysisResult, EventProvenance>
check_provenance(const Score& score, const AnalysisOptions& options, const std::string& where) {
    const AnalysisResult plain = analyze_score(score, options);
    EventProvenance provenance;
    const AnalysisResult traced = analyze_score(score, options, &provenance);
    EXPECT_EQ(traced.messages, plain.messages) << where;
    EXPECT_EQ(traced.events, plain.events) << where;
    EXPECT_EQ(traced.onsets, plain.onsets) << where;

    const NoteSourceCheck notes(score, options);
    EventProvenance raw_provenance;
    const WorkingEventMap raw = raw_events(score, options, raw_provenance);
    EXPECT_EQ(raw_provenance.size(), raw.size()) << where;
    for (const auto& [key, event] : raw) {
        const std::string at = where + " raw " + describe(key);
        auto found = raw_provenance.find(key);
        if (found == raw_provenance.end()) {
            ADD_FAILURE() << at << ": no notes";
            continue;
        }
        // Each time point of the event's beat adds the notes it examined; the last one
        // gives the event's own set.
        const PitchClassMask named = pitch_classes_of(found->second);
        expect_named(named, event.event_notes, at);
        expect_named(named, chord_tones_of(event.chords.to_set()), at);
        notes.check_all(found->second, at);
    }

    // Each final event gathers the raw events from its key up to the next final event's,
    // but for those that post-processing drops for repeating the single root before them.
    EXPECT_EQ(provenance.size(), traced.events.size()) << where;
    const std::set<EventKey> dropped = options.analysis_mode == AnalysisMode::Event
                                           ? repeated_single_roots(raw)
                                           : std::set<EventKey>{};
    auto raw_event = raw.begin();
    for (auto event = traced.events.begin(); event != traced.events.end(); ++event) {
        const std::string at = where + " " + describe(event->first);
        auto found = provenance.find(event->first);
        if (found == provenance.end()) {
            ADD_FAILURE() << at << ": no notes";
            continue;
        }
        const std::vector<NoteSource>& sources = found->second;
        EXPECT_TRUE(std::is_sorted(sources.begin(), sources.end()) &&
                    std::adjacent_find(sources.begin(), sources.end()) == sources.end())
            << at;
        while (raw_event != raw.end() && raw_event->first < event->first) {
            ++raw_event;
        }
        if (raw_event == raw.end() || !(raw_event->first == event->first)) {
            ADD_FAILURE() << at << ": not a raw event's key";
            break;
        }
        std::set<NoteSource> gathered;
        PitchClassMask examined = 0;
        const auto next = std::next(event);
        for (; raw_event != raw.end() &&
               (next == traced.events.end() || raw_event->first < next->first);
             ++raw_event) {
            if (!dropped.count(raw_event->first)) {
                const std::vector<NoteSource>& notes = raw_provenance[raw_event->first];
                gathered.insert(notes.begin(), notes.end());
                examined |= raw_event->second.event_notes;
            }
        }
        EXPECT_EQ(std::set<NoteSource>(sources.begin(), sources.end()), gathered) << at;
        const PitchClassMask named = pitch_classes_of(sources);
        expect_named(named, examined, at);
        expect_named(named, chord_tones_of(event->second.chords), at);
        notes.check_all(sources, at);
    }
    return {traced, std::move(provenance)};
}

} // namespace tonvale::testing
