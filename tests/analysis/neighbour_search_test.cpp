#include "analysis/internal/neighbour_search.hpp"

#include "analysis/event_scan.hpp"
#include "random_scores.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace tonvale {
namespace {

using namespace tonvale::testing;

RawEventMap scan_only(const Score& score, const AnalysisOptions& options = {}) {
    const AnalysisContext context(score, options);
    return to_raw_event_map(
        scan_note_events(collect_event_mode_notes(score, options.min_duration), context));
}

// The scan followed by the neighbour-note search (no arpeggio search).
RawEventMap scan_and_search(const Score& score, const AnalysisOptions& options = {}) {
    const AnalysisContext context(score, options);
    const std::vector<NoteEvent> notes = collect_event_mode_notes(score, options.min_duration);
    WorkingEventMap events = scan_note_events(notes, context);
    search_neighbour_notes(notes, context, events);
    return to_raw_event_map(events);
}

TEST(NeighbourSearch, NeighbourMoveFoldsTheSecondMoment) {
    // C3 and E3 held, Bb3 moves to A3 at 2.0.
    const Score score = make_score({note("C3", at(0), at(4)), note("E3", at(0), at(4)),
                                    note("Bb3", at(0), at(2)), note("A3", at(2), at(2))});
    const RawEventMap scanned = scan_only(score);
    ASSERT_EQ(scanned.size(), 2u);
    EXPECT_EQ(scanned.at(key(1, 1)).chords, (FlatSet<std::string>{"C7no5"}));
    EXPECT_EQ(scanned.at(key(1, 3)).chords, (FlatSet<std::string>{"Am"}));

    EXPECT_EQ(scan_and_search(score),
              (RawEventMap{
                  {key(1, 1),
                   {{"Am", "C7no5"}, {"C"}, {0, 4, 9, 10}, pitches({"C3", "E3", "A3", "Bb3"})}}}));
}

TEST(NeighbourSearch, PassingNotesInsideTheHeldSpanJoin) {
    // C4 and E4 held through the bar; G4 moves to A4 at 2.0; D5 passes at 3.0, inside
    // the span that the held C and E stretch to 4.0. With D the move spells D7no3 too.
    const Score score =
        make_score({note("C4", at(0), at(4)), note("E4", at(0), at(4)), note("G4", at(0), at(2)),
                    note("A4", at(2), at(2)), note("D5", at(3), at(0.5))});
    const RawEventMap raw = scan_and_search(score);
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(raw.at(key(1, 1)), (RawEventRecord{{"Am", "Am7", "C", "D7no3"},
                                                 {"C"},
                                                 {0, 2, 4, 7, 9},
                                                 pitches({"C4", "E4", "G4", "A4"})}));
    // The scan's own event in beat 4 is not part of the move.
    EXPECT_EQ(raw.at(key(1, 4)).chords, (FlatSet<std::string>{"Am", "D7no3"}));
}

TEST(NeighbourSearch, NotNeighbourFigures) {
    struct Case {
        const char* what;
        Score score;
    };
    const std::vector<Case> cases = {
        // The held C3 and E3 start in bar 1; in bar 2 only Bb3 and A3 start.
        {"held notes belong to the bar they start in",
         make_score({note("C3", at(0), at(8)), note("E3", at(0), at(8)), note("Bb3", at(4), at(2)),
                     note("A3", at(6), at(2))})},
        {"two pitch classes change at once",
         make_score({note("C3", at(0), at(4)), note("E3", at(0), at(4)),
                     chord({"G3", "Bb3"}, at(0), at(2)), chord({"A3", "B3"}, at(2), at(2))})},
        {"a pitch class is added without one leaving",
         make_score({chord({"C3", "E3", "G3"}, at(0), at(4)), note("Bb3", at(2), at(2))})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scan_and_search(c.score), scan_only(c.score)) << c.what;
    }
}

// The search as a plain walk over every note for every time point.
RawEventMap reference_search(const std::vector<NoteEvent>& note_events,
                             const AnalysisContext& context, RawEventMap raw) {
    const TimeSignatureList& metre = context.metre().time_signatures();
    std::vector<int> bar_order;
    std::map<int, std::vector<NoteEvent>> bars;
    for (const auto& note : note_events) {
        int bar = offset_to_bar_beat(note.start.to_double(), metre).bar;
        if (!bars.count(bar)) {
            bar_order.push_back(bar);
        }
        bars[bar].push_back(note);
    }
    std::vector<std::pair<EventKey, std::vector<EventKey>>> binds;
    auto count = [](PitchClassMask m) { return std::popcount(static_cast<unsigned>(m)); };
    for (int bar : bar_order) {
        auto& notes = bars[bar];
        std::stable_sort(notes.begin(), notes.end(),
                         [](const auto& a, const auto& b) { return a.start < b.start; });
        std::set<Rational> point_set;
        for (const auto& note : notes) {
            point_set.insert(note.start);
            point_set.insert(note.end);
        }
        std::vector<Rational> points(point_set.begin(), point_set.end());
        auto state = [&](const Rational& t) {
            PitchClassMask mask = 0;
            for (const auto& note : notes) {
                if (note.start <= t && t < note.end) {
                    mask |= note.notes;
                }
            }
            return mask;
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Rational& current = points[i];
            const Rational& next = points[i + 1];
            PitchClassMask now = state(current);
            PitchClassMask then = state(next);
            PitchClassMask added = then & ~now, removed = now & ~then, retained = now & then;
            if (count(now) < 3 || count(then) < 3 || count(added) != 1 || count(removed) != 1 ||
                count(retained) < 2) {
                continue;
            }
            PitchClassMask test = added | removed | retained;
            Rational span_end = next;
            for (const auto& note : notes) {
                if (note.start <= current && current < note.end && (note.notes & retained)) {
                    span_end = std::max(span_end, note.end);
                }
            }
            PitchClassMask passing = 0;
            for (const auto& note : notes) {
                if (current <= note.start && note.start < span_end && current < note.end &&
                    note.end <= span_end) {
                    passing |= note.notes;
                }
            }
            PitchClassMask enhanced = test | passing;
            if (count(enhanced) < 4) {
                continue;
            }
            auto basic = context.detect_chords(test);
            auto better = context.detect_chords(enhanced);
            auto chords = better.empty() ? basic : better;
            PitchClassMask classes = better.empty() ? test : enhanced;
            if (chords.empty()) {
                continue;
            }
            EventKey foundation = offset_to_bar_beat(current.to_double(), metre);
            EventKey completion = offset_to_bar_beat(next.to_double(), metre);
            auto entry = std::find_if(binds.begin(), binds.end(),
                                      [&](const auto& b) { return b.first == foundation; });
            if (entry == binds.end()) {
                binds.push_back({foundation, {}});
                entry = binds.end() - 1;
            }
            if (!(completion == foundation)) {
                entry->second.push_back(completion);
            }
            RawEventRecord& record = raw[foundation];
            record.chords.insert(chords.begin(), chords.end());
            for (int pc : pitch_class_set(classes)) {
                record.event_notes.insert(pc);
            }
        }
    }
    for (const auto& [foundation, completions] : binds) {
        if (!raw.count(foundation)) {
            continue;
        }
        for (const auto& completion : completions) {
            auto it = raw.find(completion);
            if (it == raw.end()) {
                continue;
            }
            RawEventRecord& into = raw[foundation];
            into.chords.insert(it->second.chords.begin(), it->second.chords.end());
            into.basses.insert(it->second.basses.begin(), it->second.basses.end());
            into.event_notes.insert(it->second.event_notes.begin(), it->second.event_notes.end());
            into.event_pitches.insert(it->second.event_pitches.begin(),
                                      it->second.event_pitches.end());
            raw.erase(it);
        }
    }
    return raw;
}

TEST(NeighbourSearch, MatchesAPlainWalkOnRandomScores) {
    std::mt19937 random(20240611);
    int folded = 0;
    for (int round = 0; round < 300; ++round) {
        Score score = random_score(random, 6 + round % 30, 2 + round % 3, round % 4 == 0);
        if (round % 2 == 1) {
            std::shuffle(score.elements.begin(), score.elements.end(), random);
        }
        AnalysisOptions options;
        options.include_triads = round % 5 != 0;
        const AnalysisContext context(score, options);
        const std::vector<NoteEvent> notes = collect_event_mode_notes(score, 0.0);
        WorkingEventMap events = scan_note_events(notes, context);
        const RawEventMap scanned = to_raw_event_map(events);
        search_neighbour_notes(notes, context, events);
        const RawEventMap found = to_raw_event_map(events);
        ASSERT_EQ(found, reference_search(notes, context, scanned)) << round;
        folded += found.size() < scanned.size() ? 1 : 0;
    }
    // The generator must reach the folding path for the comparison to mean something.
    EXPECT_GT(folded, 10);
}

} // namespace
} // namespace tonvale
