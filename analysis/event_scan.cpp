#include "analysis/event_scan.hpp"

#include "analysis/internal/scan_provenance.hpp"
#include "analysis/internal/time_points.hpp"
#include "harmony/chord_vocabulary.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace tonvale {
namespace {

constexpr double LIFT_TOLERANCE = 0.001;

double share(PitchClassMask a, PitchClassMask b) {
    return static_cast<double>(std::popcount(static_cast<unsigned>(a & b))) /
           static_cast<double>(std::popcount(static_cast<unsigned>(a | b)));
}

// What the simulated sustain pedal holds, and when it lifts.
class Pedal {
public:
    Pedal(PedalMode mode, const MetreIndex& metre)
        : mode_(mode), metre_(metre), off_(mode == PedalMode::Off), auto_(mode == PedalMode::Auto) {
    }

    // Judged on the state left by the previous time point. `ending_pitches` counts
    // every pitch of the note events ending at t. True when the pedal lifts.
    bool lift_if_due(const Rational& t, int ending_pitches, PitchClassMask active_notes) {
        double at = t.to_double();
        if (auto_) {
            auto [numerator, denominator] = metre_.time_signature_at(at);
            bool due =
                at >= last_lift_ + 4.0 * numerator / denominator || ending_pitches >= 3 ||
                (collection_ != 0 && active_notes != 0 && share(collection_, active_notes) < 0.5);
            if (due) {
                notes_ = 0;
                pitches_ = {};
                collection_ = 0;
                last_lift_ = at;
            }
            return due;
        }
        if (!off_ && is_pedal_lift_point(at, mode_, metre_)) {
            notes_ = 0;
            pitches_ = {};
            return true;
        }
        return false;
    }

    void hold(PitchClassMask notes, const PitchSet& pitches) {
        if (!off_) {
            notes_ |= notes;
            pitches_ |= pitches;
        }
    }

    void collect_started(PitchClassMask notes) {
        if (auto_) {
            collection_ |= notes;
        }
    }

    bool holds() const { return !off_; }
    PitchClassMask notes() const { return notes_; }
    const PitchSet& pitches() const { return pitches_; }

private:
    PedalMode mode_;
    const MetreIndex& metre_;
    bool off_;
    bool auto_;
    PitchClassMask notes_ = 0;
    PitchSet pitches_;
    PitchClassMask collection_ = 0;
    double last_lift_ = 0.0;
};

// Files the time point's chords and bass under `key`; returns the key as the events hold it.
const EventKey& record(WorkingEventMap& events, const Rational& time, EventKey key,
                       const NameSet& chords, PitchClassMask test_notes,
                       const PitchSet& test_pitches) {
    // test_pitches holds a pitch of every pitch class of test_notes, so it is not empty.
    const int bass = root_name_index(test_pitches.lowest() % 12);
    // Time points come in ascending order, so the key is nearly always the last one or new.
    auto hint = events.end();
    bool inserted = false;
    if (events.empty() || events.rbegin()->first < key) {
        hint = events.emplace_hint(events.end(), std::move(key), WorkingEvent{});
        inserted = true;
    } else if (events.rbegin()->first == key) {
        hint = std::prev(events.end());
    } else {
        std::tie(hint, inserted) = events.try_emplace(std::move(key));
    }
    WorkingEvent& event = hint->second;
    if (inserted) {
        // Time points ascend: the first one recorded under a key is its onset.
        event.onset = time;
    }
    if (!chords.empty()) {
        event.chords.insert(chords);
        event.basses.insert_spelled(bass);
        event.event_notes = test_notes;
        event.event_pitches = test_pitches;
        return hint->first;
    }
    if (inserted) {
        event.event_notes = test_notes;
        event.event_pitches = test_pitches;
    }
    event.basses.insert_spelled(bass);
    return hint->first;
}

} // namespace

bool is_pedal_lift_point(double offset, PedalMode pedal_mode, const MetreIndex& metre) {
    if (pedal_mode == PedalMode::Off || pedal_mode == PedalMode::Auto) {
        return false;
    }
    const int beat = metre.bar_beat(offset).beat;
    const auto [numerator, denominator] = metre.time_signature_at(offset);
    const double beat_length = 4.0 / denominator;
    const TimeSignatureEntry& segment = metre.segment_at(offset);
    const double bar_start =
        segment.offset + std::floor(((offset - segment.offset) / beat_length) / segment.numerator) *
                             segment.numerator * beat_length;
    const bool at_bar_start = std::abs(offset - bar_start) < LIFT_TOLERANCE;
    const bool at_beat_start =
        std::abs(offset - (bar_start + (beat - 1) * beat_length)) < LIFT_TOLERANCE;
    const int middle_beat = numerator / 2 + 1;
    if (pedal_mode == PedalMode::EveryBeat) {
        return at_beat_start;
    }
    if (pedal_mode == PedalMode::StrongBeats) {
        return (beat == 1 || beat == middle_beat) && at_beat_start;
    }
    if (pedal_mode == PedalMode::EveryBar) {
        return at_bar_start;
    }
    return (beat == 1 && at_bar_start) || (beat == middle_beat && at_beat_start);
}

WorkingEventMap scan_note_events(const std::vector<NoteEvent>& note_events,
                                 const AnalysisContext& context, EventProvenance* provenance) {
    const TimePoints points(note_events);
    const bool anacrusis = context.options().include_anacrusis;
    Pedal pedal(context.options().pedal_mode, context.metre());
    PitchClassMask active_notes = 0;
    PitchSet active_pitches;
    // A note is single when no other kept note or chord starts with it; known from its
    // start, which comes no later than its end.
    std::vector<bool> single(note_events.size(), false);
    WorkingEventMap events;
    // A time point files at most one event. Room never written costs no memory, while
    // growing would hold the events twice over at each step.
    events.reserve(points.size());
    std::optional<ScanProvenance> sources;
    if (provenance != nullptr) {
        sources.emplace(note_events, pedal.holds());
    }

    for (std::size_t point = 0; point < points.size(); ++point) {
        const Rational& t = points.time(point);
        int ending_pitches = 0;
        for (std::uint32_t i : points.ending_at(point)) {
            ending_pitches += note_events[i].pitch_count;
        }
        const bool lifted = pedal.lift_if_due(t, ending_pitches, active_notes);
        if (sources) {
            sources->begin_time_point(lifted);
        }

        // A pitch class leaves even when another octave of it still sounds.
        for (std::uint32_t i : points.ending_at(point)) {
            active_notes &= static_cast<PitchClassMask>(~note_events[i].notes);
            active_pitches.erase_all(note_events[i].pitches);
            if (sources) {
                sources->ended(i);
            }
        }
        const auto starting = points.starting_at(point);
        for (std::uint32_t i : starting) {
            const NoteEvent& event = note_events[i];
            active_notes |= event.notes;
            active_pitches |= event.pitches;
            pedal.hold(event.notes, event.pitches);
            pedal.collect_started(event.notes);
            single[i] = event.is_note && starting.size() == 1;
            if (sources) {
                sources->started(i);
            }
        }
        if (active_notes != 0) {
            pedal.hold(active_notes, active_pitches);
        }
        if (sources) {
            sources->starts_done();
        }

        PitchClassMask test_notes = active_notes | pedal.notes();
        PitchSet test_pitches = active_pitches | pedal.pitches();
        if (anacrusis) {
            for (std::uint32_t i : points.ending_at(point)) {
                const NoteEvent& event = note_events[i];
                if (single[i] && (test_notes & event.notes) == 0) {
                    test_notes |= event.notes;
                    test_pitches |= event.pitches;
                    if (sources) {
                        sources->anacrusis(i);
                    }
                }
            }
        }

        if (std::popcount(static_cast<unsigned>(test_notes)) >= 3) {
            const EventKey& filed =
                record(events, t, context.metre().bar_beat(t.to_double()),
                       context.detect_chords(test_notes, test_pitches.pitch_classes()), test_notes,
                       test_pitches);
            if (sources) {
                // Every time point of a beat adds its chords and bass to the one event, so
                // each adds the notes behind them.
                std::vector<NoteSource>& filed_sources = (*provenance)[filed];
                const std::vector<NoteSource> at_t = sources->sources_at(t);
                filed_sources.insert(filed_sources.end(), at_t.begin(), at_t.end());
            }
        }
    }
    return events;
}

} // namespace tonvale
