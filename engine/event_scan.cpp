#include "engine/event_scan.hpp"

#include "harmony/note_table.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace tonvale {
namespace {

constexpr double LIFT_TOLERANCE = 0.001;

// Indices of `items` ordered by `time_of` (stable: equal times keep reader order).
template <typename Item, typename TimeOf>
std::vector<std::size_t> order_by(const std::vector<Item>& items, TimeOf time_of) {
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return time_of(items[a]) < time_of(items[b]);
    });
    return order;
}

std::vector<Rational> distinct_time_points(const std::vector<NoteEvent>& events) {
    std::vector<Rational> points;
    points.reserve(2 * events.size());
    for (const auto& event : events) {
        points.push_back(event.start);
        points.push_back(event.end);
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// Walks a time-ordered index list: each call yields the entries at exactly `t`,
// where `t` never decreases between calls and every entry's time is some `t`.
template <typename Item, typename TimeOf> class Cursor {
public:
    Cursor(const std::vector<Item>& items, TimeOf time_of)
        : items_(items), time_of_(time_of), order_(order_by(items, time_of)) {}

    template <typename Visit> void visit_at(const Rational& t, Visit visit) {
        while (next_ < order_.size() && time_of_(items_[order_[next_]]) == t) {
            visit(items_[order_[next_++]]);
        }
    }

private:
    const std::vector<Item>& items_;
    TimeOf time_of_;
    std::vector<std::size_t> order_;
    std::size_t next_ = 0;
};

double share(PitchClassMask a, PitchClassMask b) {
    return static_cast<double>(std::popcount(static_cast<unsigned>(a & b))) /
           static_cast<double>(std::popcount(static_cast<unsigned>(a | b)));
}

// What the simulated sustain pedal holds, and when it lifts.
class Pedal {
public:
    Pedal(const std::string& mode, const MetreIndex& metre)
        : mode_(mode), metre_(metre), off_(mode == "Off"), auto_(mode == "Auto") {}

    bool off() const { return off_; }

    // Judged on the state left by the previous time point. `ending_pitches` counts
    // every pitch of the note events ending at t.
    void lift_if_due(const Rational& t, int ending_pitches, PitchClassMask active_notes) {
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
        } else if (is_pedal_lift_point(at, mode_, metre_)) {
            notes_ = 0;
            pitches_ = {};
        }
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

    PitchClassMask notes() const { return notes_; }
    const PitchSet& pitches() const { return pitches_; }

private:
    const std::string& mode_;
    const MetreIndex& metre_;
    bool off_;
    bool auto_;
    PitchClassMask notes_ = 0;
    PitchSet pitches_;
    PitchClassMask collection_ = 0;
    double last_lift_ = 0.0;
};

void record(WorkingEventMap& events, EventKey key, std::vector<std::string> chords,
            PitchClassMask test_notes, const PitchSet& test_pitches) {
    // test_pitches holds a pitch of every pitch class of test_notes, so it is not empty.
    std::string bass = semitone_to_note(test_pitches.lowest() % 12);
    auto [it, inserted] = events.try_emplace(std::move(key));
    WorkingEvent& event = it->second;
    if (!chords.empty()) {
        event.chords.insert(std::make_move_iterator(chords.begin()),
                            std::make_move_iterator(chords.end()));
        event.basses.insert(std::move(bass));
        event.event_notes = test_notes;
        event.event_pitches = test_pitches;
        return;
    }
    if (inserted) {
        event.event_notes = test_notes;
        event.event_pitches = test_pitches;
    }
    event.basses.insert(std::move(bass));
}

} // namespace

bool is_pedal_lift_point(double offset, const std::string& pedal_mode, const MetreIndex& metre) {
    if (pedal_mode != "Every Beat" && pedal_mode != "Strong Beats" && pedal_mode != "Half Bar" &&
        pedal_mode != "Every Bar") {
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
    if (pedal_mode == "Every Beat") {
        return at_beat_start;
    }
    if (pedal_mode == "Strong Beats") {
        return (beat == 1 || beat == middle_beat) && at_beat_start;
    }
    if (pedal_mode == "Every Bar") {
        return at_bar_start;
    }
    return (beat == 1 && at_bar_start) || (beat == middle_beat && at_beat_start);
}

WorkingEventMap scan_note_events(const EventModeNotes& notes, const AnalysisContext& context) {
    const auto& note_events = notes.note_events;
    const auto start_of = [](const NoteEvent& event) -> const Rational& { return event.start; };
    const auto end_of = [](const auto& item) -> const Rational& { return item.end; };
    Cursor starts(note_events, start_of);
    Cursor ends(note_events, end_of);
    Cursor single_ends(notes.single_notes, end_of);

    const bool anacrusis = context.options().include_anacrusis;
    Pedal pedal(context.options().pedal_mode, context.metre());
    PitchClassMask active_notes = 0;
    PitchSet active_pitches;
    std::vector<const NoteEvent*> ending;
    WorkingEventMap events;

    for (const Rational& t : distinct_time_points(note_events)) {
        ending.clear();
        int ending_pitches = 0;
        ends.visit_at(t, [&](const NoteEvent& event) {
            ending.push_back(&event);
            ending_pitches += event.pitch_count;
        });
        pedal.lift_if_due(t, ending_pitches, active_notes);

        // A pitch class leaves even when another octave of it still sounds.
        for (const NoteEvent* event : ending) {
            active_notes &= static_cast<PitchClassMask>(~event->notes);
            active_pitches.erase_all(event->pitches);
        }
        starts.visit_at(t, [&](const NoteEvent& event) {
            active_notes |= event.notes;
            active_pitches |= event.pitches;
            pedal.hold(event.notes, event.pitches);
            pedal.collect_started(event.notes);
        });
        if (active_notes != 0) {
            pedal.hold(active_notes, active_pitches);
        }

        PitchClassMask test_notes = active_notes | pedal.notes();
        PitchSet test_pitches = active_pitches | pedal.pitches();
        single_ends.visit_at(t, [&](const SingleNote& note) {
            const auto pitch_class = static_cast<PitchClassMask>(1u << (note.pitch % 12));
            if (anacrusis && (test_notes & pitch_class) == 0) {
                test_notes |= pitch_class;
                test_pitches.insert(note.pitch);
            }
        });

        if (std::popcount(static_cast<unsigned>(test_notes)) >= 3) {
            record(events, context.metre().bar_beat(t.to_double()),
                   context.detect_chords(test_notes, test_pitches.pitch_classes()), test_notes,
                   test_pitches);
        }
    }
    return events;
}

} // namespace tonvale
