#include "annotate/event_marks.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

// The bass written under an event's only drive, from the event's basses.
std::optional<std::string> written_bass(const std::string& chord,
                                        const std::vector<std::string>& basses) {
    const EventKey key{1, 1, "4/4"};
    EventMap events;
    events[key] = EventRecord{{chord}, basses, {{chord, ChordInfo{}}}};
    const EventOnsets onsets = {{key, Rational(0)}};
    const std::vector<EventMark> marks = event_marks(events, onsets, std::nullopt, std::nullopt);
    EXPECT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.front().chord, chord);
    return marks.front().bass;
}

TEST(EventMarks, TheBassIsAToneOfTheChordOrTheOneRealBass) {
    struct Case {
        const char* chord;
        std::vector<std::string> basses;
        std::optional<std::string> bass;
    };
    const Case cases[] = {
        {"G7", {"B"}, "B"},                  // the third
        {"G7", {"F"}, "F"},                  // the seventh
        {"G7", {"B", "G"}, std::nullopt},    // the root sounds in the bass too
        {"G7", {"A"}, "A"},                  // the one bass, outside the chord (a pedal)
        {"G7", {"A", "C#"}, std::nullopt},   // of several outside it, which is lowest is unknown
        {"G7", {"A", "D"}, "D"},             // the chord's tone, not the first by name
        {"E7no3", {"G#"}, std::nullopt},     // the third its quality leaves out
        {"E7no3", {"G#", "B"}, "B"},         // the fifth it keeps
        {"E7no5", {"B"}, std::nullopt},      // the fifth it leaves out
        {"E7no5", {"D"}, "D"},               // the seventh
        {"E7noroot", {"G#"}, "G#"},          // the third of a rootless chord
        {"E7noroot", {"E"}, std::nullopt},   // the root it leaves out is the bass
        {"E7m9noroot", {"F"}, "F"},          // the ninth
        {"Cm", {"Eb"}, "Eb"},                // a flat name of the third
        {"C", {"D#"}, "D#"},                 // the one bass, though not of the triad
        {"E7no3", {"G"}, std::nullopt},      // the minor third a "no3" kind leaves out too
        {"E7no5", {"B", "C"}, std::nullopt}, // neither the fifth left out nor C is of it
        {"Bbmaj7", {"A"}, "A"},              // the major seventh
        {"A#\u00f87", {"E"}, "E"},           // the flat fifth of a half-diminished seventh
        {"C7", {}, std::nullopt},            // no bass known
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written_bass(c.chord, c.basses), c.bass)
            << c.chord << " over " << (c.basses.empty() ? "nothing" : c.basses.front());
    }
}

TEST(EventMarks, RootsAndBassesAreSpelledAsTheScoreWritesThem) {
    struct Case {
        const char* chord;
        const char* bass;
        std::vector<std::pair<int, const char*>> written; // pitch class, name
        bool labelled;
        const char* root_shown;
        const char* bass_shown;
    };
    const Case cases[] = {
        {"A#7", "D", {{10, "Bb"}, {2, "D"}}, true, "Bb", "D"},
        {"A#7", "D", {{10, "Bb"}, {2, "D"}}, false, "A#", "D"}, // the analysis's own names
        {"D#7", "G", {{3, "Eb"}}, true, "Eb", "G"},             // a bass it does not write
        {"F", "A", {{5, "E#"}, {9, "A"}}, true, "E#", "A"},     // beyond the note table
        {"C#m", "E", {{1, "Db"}, {4, "Fb"}}, true, "Db", "Fb"},
        // A root the event does not sound, from a tone it does: C is the third of Ab.
        {"G#7noroot", "C", {{0, "C"}, {3, "Eb"}, {6, "Gb"}}, true, "Ab", "C"},
        {"G#7noroot", "C", {}, true, "G#", "C"}, // nothing written: the analysis's names
    };
    for (const Case& c : cases) {
        const EventKey key{1, 1, "4/4"};
        EventMap events;
        events[key] = EventRecord{{c.chord}, {c.bass}, {{c.chord, ChordInfo{}}}};
        EventLabels labels;
        for (const auto& [pitch_class, name] : c.written) {
            labels[key].names[static_cast<std::size_t>(pitch_class)] = name;
        }
        const std::vector<EventMark> marks =
            event_marks(events, {{key, Rational(0)}}, std::nullopt, std::nullopt,
                        c.labelled ? &labels : nullptr);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks.front().chord, c.chord) << "the analysis's name stays";
        EXPECT_EQ(marks.front().root, c.root_shown) << c.chord;
        EXPECT_EQ(marks.front().bass, std::optional<std::string>(c.bass_shown)) << c.chord;
    }
}

// With a functional reading an event is marked with its functional drive, stronger or
// not, and that drive's numeral in the key it is read in; an event without a function keeps
// its strongest drive and has no numeral.
TEST(EventMarks, AFunctionalReadingChoosesTheDriveAndGivesItsNumeral) {
    const EventKey first{1, 1, "4/4"};
    const EventKey second{1, 3, "4/4"};
    EventMap events;
    for (const EventKey& key : {first, second}) {
        events[key] = EventRecord{{"C7", "G7"}, {"G"}, {{"C7", ChordInfo{}}, {"G7", ChordInfo{}}}};
    }
    const EventOnsets onsets = {{first, Rational(0)}, {second, Rational(2)}};
    const std::vector<EventMark> strongest =
        event_marks(events, onsets, std::nullopt, std::nullopt);
    ASSERT_EQ(strongest.size(), 2u);
    ASSERT_EQ(strongest[0].chord, "G7") << "the root in the bass makes G7 the stronger";

    FunctionalReading reading;
    EventFunction applied;
    applied.event = first;
    applied.key = Key{0, false};
    applied.function_chord = "C7";
    applied.numeral = "V7/IV";
    applied.numeral_root = 0;
    applied.applied_key = Key{5, false};
    EventFunction passing;
    passing.event = second;
    passing.key = Key{0, false};
    reading.events = {applied, passing};
    const std::vector<EventMark> marks =
        event_marks(events, onsets, std::nullopt, std::nullopt, nullptr, &reading);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].chord, "C7");
    EXPECT_EQ(marks[0].root, "C");
    EXPECT_LT(marks[0].strength, strongest[0].strength);
    EXPECT_NEAR(marks[0].share_percent + strongest[0].share_percent, 100, 1e-9);
    EXPECT_EQ(marks[0].numeral, "V7/IV");
    EXPECT_EQ(marks[0].numeral_root, 0);
    EXPECT_EQ(marks[0].numeral_key, (Key{5, false}));
    EXPECT_EQ(marks[1].chord, "G7");
    EXPECT_EQ(marks[1].numeral, "");
    EXPECT_EQ(marks[1].numeral_key, std::nullopt);
    EXPECT_EQ(strongest[0].numeral, "");
}

} // namespace
} // namespace tonvale
