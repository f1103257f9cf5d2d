#include "analysis/event_scan.hpp"

#include "random_scores.hpp"

#include "analysis/analysis_option_texts.hpp"
#include "harmony/chord_recognition.hpp"
#include "harmony/strength_map.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using namespace tonvale::testing;

RawEventMap scan(const Score& score, const AnalysisOptions& options = {}) {
    const AnalysisContext context(score, options);
    return to_raw_event_map(
        scan_note_events(collect_event_mode_notes(score, options.min_duration), context));
}

AnalysisOptions with_pedal(PedalMode mode) {
    AnalysisOptions options;
    options.pedal_mode = mode;
    return options;
}

// G3, B3, D4, F4 as successive eighths from 0.
Score four_eighths() {
    return make_score({note("G3", at(0), at(0.5)), note("B3", at(0.5), at(0.5)),
                       note("D4", at(1), at(0.5)), note("F4", at(1.5), at(0.5))});
}

TEST(EventScan, HeldTriadGivesOneEvent) {
    const Score score = make_score({chord({"C4", "E4", "G4"}, at(0), at(4))});
    EXPECT_EQ(scan(score),
              (RawEventMap{{key(1, 1), {{"C"}, {"C"}, {0, 4, 7}, pitches({"C4", "E4", "G4"})}}}));

    AnalysisOptions no_triads;
    no_triads.include_triads = false;
    EXPECT_EQ(scan(score, no_triads),
              (RawEventMap{{key(1, 1), {{}, {"C"}, {0, 4, 7}, pitches({"C4", "E4", "G4"})}}}));
}

TEST(EventScan, PedalModesOnSuccessiveEighths) {
    const Score score = four_eighths();
    const FlatSet<int> all = pitches({"G3", "B3", "D4", "F4"});
    const RawEventRecord g_and_g7{{"G", "G7"}, {"G"}, {2, 5, 7, 11}, all};
    const RawEventRecord g7_held{{"G7"}, {"G"}, {2, 5, 7, 11}, all};

    EXPECT_EQ(scan(score, with_pedal(PedalMode::Off)), RawEventMap{});
    // The pedal lifts on every beat, so at most two pitch classes meet.
    EXPECT_EQ(scan(score, with_pedal(PedalMode::EveryBeat)), RawEventMap{});
    EXPECT_EQ(scan(score, with_pedal(PedalMode::EveryBar)),
              (RawEventMap{{key(1, 2), g_and_g7}, {key(1, 3), g7_held}}));
    // Half Bar and Strong Beats lift at 2.0 (beat 3), before the last note ends.
    EXPECT_EQ(scan(score, with_pedal(PedalMode::HalfBar)), (RawEventMap{{key(1, 2), g_and_g7}}));
    EXPECT_EQ(scan(score, with_pedal(PedalMode::StrongBeats)),
              (RawEventMap{{key(1, 2), g_and_g7}}));
    // Auto lifts at 1.5: the pitch classes started since the last lift (G, B, D) share
    // one of three with what sounds (D).
    EXPECT_EQ(scan(score, with_pedal(PedalMode::Auto)),
              (RawEventMap{{key(1, 2), {{"G"}, {"G"}, {2, 7, 11}, pitches({"G3", "B3", "D4"})}}}));
}

TEST(EventScan, AutoPedalLiftsOneBarAfterTheLastLift) {
    // C, E, G held for two bars; B passes in beat 2; F at 4.5 and A at 5.0.
    const Score score = make_score({note("C4", at(0), at(8)), note("E4", at(0), at(8)),
                                    note("G4", at(0), at(8)), note("B4", at(1), at(1)),
                                    note("F4", at(4.5), at(0.5)), note("A4", at(5), at(1))});
    AnalysisOptions options = with_pedal(PedalMode::Auto);
    options.include_anacrusis = false;
    const RawEventMap raw = scan(score, options);
    // Held by the pedal after B has ended.
    EXPECT_EQ(raw.at(key(1, 3)).chords, (FlatSet<std::string>{"C", "Em"}));
    // At 4.5 a bar has passed since 0.0: the pedal lets B go.
    EXPECT_EQ(raw.at(key(2, 1)).chords, (FlatSet<std::string>{"C"}));
    EXPECT_EQ(raw.at(key(2, 1)).event_notes, (FlatSet<int>{0, 4, 5, 7}));
    // At 5.0 F is dropped: what started since 4.5 ({F}) shares 1 of 4 with what sounds.
    EXPECT_EQ(raw.at(key(2, 2)).chords, (FlatSet<std::string>{"Am7", "C"}));
    EXPECT_EQ(raw.at(key(2, 2)).event_notes, (FlatSet<int>{0, 4, 7, 9}));
}

TEST(EventScan, AutoPedalLiftsWhenThreePitchesEnd) {
    const Score score =
        make_score({chord({"C4", "E4", "G4"}, at(0), at(1)), note("D4", at(1), at(1))});
    EXPECT_EQ(scan(score, with_pedal(PedalMode::Auto)),
              (RawEventMap{{key(1, 1), {{"C"}, {"C"}, {0, 4, 7}, pitches({"C4", "E4", "G4"})}}}));
    // A pedal held through the bar keeps the triad under the D.
    EXPECT_EQ(scan(score, with_pedal(PedalMode::EveryBar)).size(), 3u);
}

TEST(EventScan, AnacrusisJoinsTheEndingSingleNote) {
    const Score score =
        make_score({note("D4", at(0), at(1)), chord({"G3", "B3", "F4"}, at(1), at(1))});
    EXPECT_EQ(scan(score),
              (RawEventMap{
                  {key(1, 2), {{"G7"}, {"G"}, {2, 5, 7, 11}, pitches({"G3", "B3", "D4", "F4"})}}}));
    AnalysisOptions off;
    off.include_anacrusis = false;
    EXPECT_EQ(scan(score, off).at(key(1, 2)).chords, (FlatSet<std::string>{"G7no5"}));
}

TEST(EventScan, DurationFilterDropsShortNotesEverywhere) {
    // A sixteenth starts with the D: unfiltered, the D is not alone at its onset.
    const Score score = make_score({note("D4", at(0), at(1)), note("A5", at(0), at(0.25)),
                                    chord({"G3", "B3", "F4"}, at(1), at(1))});
    AnalysisOptions filtered;
    filtered.min_duration = 0.5;
    EXPECT_EQ(scan(score).at(key(1, 2)).chords, (FlatSet<std::string>{"G7no5"}));
    EXPECT_EQ(scan(score, filtered).at(key(1, 2)).chords, (FlatSet<std::string>{"G7"}));

    // Short notes do not sound at all.
    const Score short_triad = make_score({chord({"C4", "E4", "G4"}, at(0), at(0.25))});
    EXPECT_EQ(scan(short_triad, filtered), RawEventMap{});
    filtered.min_duration = 0.25;
    EXPECT_EQ(scan(short_triad, filtered).size(), 1u);
}

TEST(EventScan, ZeroLengthNoteSoundsUntilItsPitchClassEnds) {
    // The E of length 0 is added after the removals at 1.0 and is never removed.
    const Score score = make_score(
        {chord({"C4", "G4"}, at(0), at(4)), note("E4", at(1), at(0)), note("D5", at(3), at(0.5))});
    const RawEventMap raw = scan(score);
    EXPECT_EQ(raw.at(key(1, 2)).chords, (FlatSet<std::string>{"C"}));
    EXPECT_EQ(raw.at(key(1, 4)).chords, (FlatSet<std::string>{"C"}));
    EXPECT_EQ(raw.at(key(1, 4)).event_notes, (FlatSet<int>{0, 2, 4, 7}));
}

TEST(EventScan, EndingOctaveTakesItsPitchClassButLeavesTheOtherOctave) {
    // E4 ends at 2.0 while E3 sounds on: E leaves the tested pitch classes, but E3 is
    // still the bass and, as a context pitch, stops C-G-Bb from being C7no3.
    const Score score =
        make_score({note("E3", at(0), at(4)), note("E4", at(0), at(2)), note("C4", at(0), at(4)),
                    note("G4", at(0), at(4)), note("Bb4", at(0), at(4))});
    const RawEventMap raw = scan(score);
    EXPECT_EQ(raw.at(key(1, 1)).chords, (FlatSet<std::string>{"C7"}));
    EXPECT_EQ(raw.at(key(1, 3)),
              (RawEventRecord{{}, {"E"}, {0, 7, 10}, pitches({"E3", "C4", "G4", "Bb4"})}));
}

TEST(EventScan, TimePointsInOneBeatAccumulate) {
    // C major at 0, then F added at 0.5 in the same beat: chords and basses accumulate;
    // the pitch sets are those of the last time point that found chords.
    const Score score = make_score({chord({"C3", "E4", "G4"}, at(0), at(1)),
                                    note("F2", at(0.5), at(0.5)), note("Bb4", at(0.5), at(0.5))});
    const RawEventMap raw = scan(score);
    ASSERT_EQ(raw.size(), 1u);
    const RawEventRecord& record = raw.at(key(1, 1));
    EXPECT_TRUE(record.chords.count("C") && record.chords.count("C7"));
    EXPECT_EQ(record.basses, (FlatSet<std::string>{"C", "F"}));
    EXPECT_EQ(record.event_pitches, pitches({"F2", "C3", "E4", "G4", "Bb4"}));
}

struct LiftCase {
    std::vector<TimeSignatureMark> metre;
    double offset;
    bool every_beat, strong_beats, half_bar, every_bar;
};

TEST(PedalLiftPoint, Table) {
    const std::vector<TimeSignatureMark> four_four = {};
    const std::vector<TimeSignatureMark> three_four = {{Rational(0), 3, 4}};
    const std::vector<TimeSignatureMark> six_eight = {{Rational(0), 6, 8}};
    const std::vector<LiftCase> cases = {
        {four_four, 0.0, true, true, true, true},
        {four_four, 1.0, true, false, false, false},
        {four_four, 2.0, true, true, true, false},
        {four_four, 2.0005, true, true, true, false},
        {four_four, 1.9995, false, false, false, false},
        {four_four, 2.5, false, false, false, false},
        {four_four, 4.0, true, true, true, true},
        {three_four, 1.0, true, true, true, false},
        {three_four, 2.0, true, false, false, false},
        {three_four, 3.0, true, true, true, true},
        {six_eight, 1.5, true, true, true, false},
        {six_eight, 1.0, true, false, false, false},
    };
    for (const auto& c : cases) {
        const MetreIndex metre(build_time_signatures(make_score({}, c.metre)));
        EXPECT_EQ(is_pedal_lift_point(c.offset, PedalMode::EveryBeat, metre), c.every_beat)
            << c.offset;
        EXPECT_EQ(is_pedal_lift_point(c.offset, PedalMode::StrongBeats, metre), c.strong_beats)
            << c.offset;
        EXPECT_EQ(is_pedal_lift_point(c.offset, PedalMode::HalfBar, metre), c.half_bar) << c.offset;
        EXPECT_EQ(is_pedal_lift_point(c.offset, PedalMode::EveryBar, metre), c.every_bar)
            << c.offset;
        for (const PedalMode never : {PedalMode::Off, PedalMode::Auto}) {
            EXPECT_FALSE(is_pedal_lift_point(c.offset, never, metre)) << option_text(never);
        }
    }
}

TEST(PedalLiftPoint, BarStartFollowsAMidBarMetreChange) {
    // 3/4 from 2.0 after half a bar of 4/4: its bars start at 2.0, 5.0, 8.0.
    const MetreIndex metre(
        build_time_signatures(make_score({}, {{Rational(0), 4, 4}, {Rational(2), 3, 4}})));
    EXPECT_TRUE(is_pedal_lift_point(2.0, PedalMode::EveryBar, metre));
    EXPECT_FALSE(is_pedal_lift_point(4.0, PedalMode::EveryBar, metre));
    EXPECT_TRUE(is_pedal_lift_point(5.0, PedalMode::EveryBar, metre));
}

// The scan as a plain walk: every time point looks at every note event.
RawEventMap reference_scan(const Score& score, const AnalysisOptions& options) {
    const TimeSignatureList metre = build_time_signatures(score);
    const MetreIndex index(metre);
    struct Event {
        Rational start, end;
        PitchList pitches;
    };
    std::vector<Event> events;
    std::vector<Event> singles;
    for (const auto& element : score.elements) {
        if (element.duration.to_double() < options.min_duration) {
            continue;
        }
        events.push_back({element.offset, element.offset + element.duration, element.pitches});
        bool alone = true;
        for (const auto& other : score.elements) {
            alone = alone && (&other == &element || other.offset != element.offset ||
                              other.duration.to_double() < options.min_duration);
        }
        if (element.kind == TimelineElement::Kind::Note && alone) {
            singles.push_back(events.back());
        }
    }
    std::set<Rational> points;
    for (const auto& e : events) {
        points.insert(e.start);
        points.insert(e.end);
    }
    const PedalMode mode = options.pedal_mode;
    std::set<int> active_notes, active_pitches, held_notes, held_pitches, collection;
    double last_lift = 0.0;
    RawEventMap raw;
    auto share = [](const std::set<int>& a, const std::set<int>& b) {
        std::set<int> all = a;
        all.insert(b.begin(), b.end());
        int common = 0;
        for (int x : a) {
            common += b.count(x) ? 1 : 0;
        }
        return static_cast<double>(common) / all.size();
    };
    for (const Rational& t : points) {
        const double at = t.to_double();
        if (mode == PedalMode::Auto) {
            int ending = 0;
            for (const auto& e : events) {
                ending += e.end == t ? static_cast<int>(e.pitches.size()) : 0;
            }
            auto [num, den] = get_time_signature(at, metre);
            if (at >= last_lift + 4.0 * num / den || ending >= 3 ||
                (!collection.empty() && !active_notes.empty() &&
                 share(collection, active_notes) < 0.5)) {
                held_notes.clear();
                held_pitches.clear();
                collection.clear();
                last_lift = at;
            }
        } else if (is_pedal_lift_point(at, mode, index)) {
            held_notes.clear();
            held_pitches.clear();
        }
        for (const auto& e : events) {
            if (e.end == t) {
                for (int p : e.pitches) {
                    active_notes.erase(p % 12);
                    active_pitches.erase(p);
                }
            }
        }
        for (const auto& e : events) {
            if (e.start == t) {
                for (int p : e.pitches) {
                    active_notes.insert(p % 12);
                    active_pitches.insert(p);
                    if (mode != PedalMode::Off) {
                        held_notes.insert(p % 12);
                        held_pitches.insert(p);
                    }
                    if (mode == PedalMode::Auto) {
                        collection.insert(p % 12);
                    }
                }
            }
        }
        if (mode != PedalMode::Off && !active_notes.empty()) {
            held_notes.insert(active_notes.begin(), active_notes.end());
            held_pitches.insert(active_pitches.begin(), active_pitches.end());
        }
        std::set<int> test_notes = active_notes, test_pitches = active_pitches;
        test_notes.insert(held_notes.begin(), held_notes.end());
        test_pitches.insert(held_pitches.begin(), held_pitches.end());
        for (const auto& single : singles) {
            if (options.include_anacrusis && single.end == t &&
                !test_notes.count(single.pitches[0] % 12)) {
                test_notes.insert(single.pitches[0] % 12);
                test_pitches.insert(single.pitches[0]);
            }
        }
        if (test_notes.size() < 3) {
            continue;
        }
        const EventKey k = offset_to_bar_beat(at, metre);
        const auto chords = detect_chords(test_notes, test_pitches, options.include_triads,
                                          get_effective_priority_list(options.custom_strength_map));
        const std::string bass = semitone_to_note(*test_pitches.begin() % 12);
        const bool is_new = !raw.count(k);
        RawEventRecord& record = raw[k];
        if (!chords.empty()) {
            record.chords.insert(chords.begin(), chords.end());
            record.basses.insert(bass);
            record.event_notes = {test_notes.begin(), test_notes.end()};
            record.event_pitches = {test_pitches.begin(), test_pitches.end()};
        } else {
            if (is_new) {
                record.event_notes = {test_notes.begin(), test_notes.end()};
                record.event_pitches = {test_pitches.begin(), test_pitches.end()};
            }
            record.basses.insert(bass);
        }
    }
    return raw;
}

TEST(EventScan, MatchesAPlainWalkOnRandomScores) {
    std::mt19937 random(7);
    const double filters[] = {0.0, 0.0, 0.25, 0.5};
    for (int round = 0; round < 240; ++round) {
        Score score = random_score(random, 5 + round % 25, 1 + round % 4, round % 3 == 0);
        if (round % 2 == 1) {
            // Nothing may depend on the elements arriving sorted.
            std::shuffle(score.elements.begin(), score.elements.end(), random);
        }
        AnalysisOptions options;
        options.pedal_mode = PEDAL_MODE_TEXTS[round % 6].value;
        options.min_duration = filters[round % 4];
        options.include_anacrusis = round % 7 != 0;
        options.include_triads = round % 5 != 0;
        ASSERT_EQ(scan(score, options), reference_scan(score, options))
            << round << " " << option_text(options.pedal_mode);
    }
}

} // namespace
} // namespace tonvale
