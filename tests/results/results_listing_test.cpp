#include "results/results_listing.hpp"

#include "event_record_builder.hpp"

#include <gtest/gtest.h>

namespace tonvale {
namespace {

using testing::make_record;

const std::string LEGEND =
    "\nLegend:\n✅ = Clean stack   ² = Root doubled   ³ = Root tripled or more\n";

std::vector<EventKey> keys_of(const ProcessedEvents& events) {
    std::vector<EventKey> keys;
    for (const auto* entry : events) {
        keys.push_back(entry->first);
    }
    return keys;
}

// A small piece: drive events with every kind of mark, accidentals to typeset, a run of
// non-drive events over one bass and a time-signature change inside bar 3.
EventMap small_piece() {
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({{"C7", true, 2}, {"G7"}}, {"C", "E"});
    events[{1, 3, "4/4"}] = make_record({{"A#7#5", false, 3}, {"Bb7b5", true, 1}}, {"A#"});
    events[{2, 1, "4/4"}] = make_record({}, {"C"});
    events[{2, 2, "4/4"}] = make_record({}, {"C"});
    events[{2, 3, "4/4"}] = make_record({}, {"D"});
    events[{3, 1, "4/4"}] = make_record({{"D#m7", false, 5}}, {"D#", "G"});
    events[{3, 1, "3/4"}] = make_record({{"Ebm7"}}, {"G", "D#"});
    return events;
}

TEST(ResultsListing, ListsASmallPieceByteForByte) {
    const EventMap events = small_piece();
    const ResultsListing listing = list_results(events, false, true);
    EXPECT_EQ(listing.text, "Bar 1, Beat 1 (4/4): C7✅², G7 (bass = C+E)\n"
                            "Bar 1, Beat 3 (4/4): A♯7#5³, B♭7♭5✅ (bass = A♯)\n"
                            "Bar 2, Beat 1 (4/4): (bass = C)\n"
                            "Bar 2, Beat 3 (4/4): (bass = D)\n"
                            "Bar 3, Beat 1 (3/4): E♭m7 (bass = G+D♯)\n"
                            "Bar 3, Beat 1 (4/4): D♯m7³ (bass = D♯+G)\n" +
                                LEGEND);
    EXPECT_EQ(keys_of(listing.processed_events), (std::vector<EventKey>{{1, 1, "4/4"},
                                                                        {1, 3, "4/4"},
                                                                        {2, 1, "4/4"},
                                                                        {2, 3, "4/4"},
                                                                        {3, 1, "3/4"},
                                                                        {3, 1, "4/4"}}));
    EXPECT_EQ(listing.processed_events[0], &*events.find({1, 1, "4/4"})); // not a copy
}

TEST(ResultsListing, WithoutNonDriveEventsListsOnlyDrives) {
    const EventMap events = small_piece();
    const ResultsListing listing = list_results(events, false, false);
    EXPECT_EQ(listing.text, "Bar 1, Beat 1 (4/4): C7✅², G7 (bass = C+E)\n"
                            "Bar 1, Beat 3 (4/4): A♯7#5³, B♭7♭5✅ (bass = A♯)\n"
                            "Bar 3, Beat 1 (3/4): E♭m7 (bass = G+D♯)\n"
                            "Bar 3, Beat 1 (4/4): D♯m7³ (bass = D♯+G)\n" +
                                LEGEND);
    EXPECT_EQ(listing.processed_events.size(), 4u);
}

TEST(ResultsListing, EmptyMapGivesNoTextAndNoEvents) {
    const EventMap events;
    const ResultsListing listing = list_results(events, true, true);
    EXPECT_EQ(listing.text, "");
    EXPECT_TRUE(listing.processed_events.empty());
}

TEST(ResultsListing, MapWithNothingListedStillShowsTheLegend) {
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({}, {"C"});
    events[{2, 1, "4/4"}] = make_record({}, {"D"});
    const ResultsListing listing = list_results(events, true, false);
    EXPECT_EQ(listing.text, LEGEND);
    EXPECT_TRUE(listing.processed_events.empty());
}

TEST(ResultsListing, KeysSortByBarBeatThenTimeSignatureText) {
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({{"C7"}}, {"C"});
    events[{1, 1, "3/4"}] = make_record({{"D7"}}, {"D"});
    events[{1, 1, "12/8"}] = make_record({{"E7"}}, {"E"});
    events[{1, 2, "12/8"}] = make_record({{"F7"}}, {"F"});
    const ResultsListing listing = list_results(events, false, true);
    EXPECT_EQ(
        keys_of(listing.processed_events),
        (std::vector<EventKey>{{1, 1, "12/8"}, {1, 1, "3/4"}, {1, 1, "4/4"}, {1, 2, "12/8"}}));
}

TEST(ResultsListing, RepeatRemovalIgnoresMarksAndBassOrder) {
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({{"C7", true, 2}}, {"C", "E"});
    events[{1, 2, "4/4"}] = make_record({{"C7"}}, {"E", "C"}); // same signature
    events[{1, 3, "4/4"}] = make_record({{"C7"}}, {"C"});      // another bass
    const ResultsListing listing = list_results(events, true, true);
    EXPECT_EQ(listing.text, "Bar 1, Beat 1 (4/4): C7✅² (bass = C+E)\n"
                            "Bar 1, Beat 3 (4/4): C7 (bass = C)\n" +
                                LEGEND);
}

TEST(ResultsListing, RepeatRemovalKeepsTheFirstOccurrenceOfARepeatedPattern) {
    // A B A B A B C: the listing keeps bars 1, 2 and 7.
    EventMap events;
    const std::string pattern = "ABABABC";
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        events[{static_cast<int>(k) + 1, 1, "4/4"}] =
            make_record({{std::string(1, pattern[k]) + "7"}}, {"C"});
    }
    const ResultsListing listing = list_results(events, true, true);
    EXPECT_EQ(keys_of(listing.processed_events),
              (std::vector<EventKey>{{1, 1, "4/4"}, {2, 1, "4/4"}, {7, 1, "4/4"}}));
    const ResultsListing unthinned = list_results(events, false, true);
    EXPECT_EQ(unthinned.processed_events.size(), 7u);
}

TEST(ResultsListing, NonDriveRunOverOneBassIsListedOnceEvenWithoutRepeatRemoval) {
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({}, {"C"});
    events[{1, 2, "4/4"}] = make_record({}, {"C"});
    events[{1, 3, "4/4"}] = make_record({{"G7"}}, {"G"});
    events[{1, 4, "4/4"}] = make_record({}, {"C"}); // after a drive: listed again
    const ResultsListing listing = list_results(events, false, true);
    EXPECT_EQ(keys_of(listing.processed_events),
              (std::vector<EventKey>{{1, 1, "4/4"}, {1, 3, "4/4"}, {1, 4, "4/4"}}));
}

TEST(ResultsListing, LoadedRecordsWithAnEmptyBassNameAndEmptyChordEntry) {
    // What the analysis file reader makes of "1|1|4/4||": no drives, one empty bass name.
    EventRecord loaded;
    loaded.basses = {""};
    loaded.chord_info[""] = ChordInfo{};
    EventMap events;
    events[{1, 1, "4/4"}] = loaded;
    EXPECT_EQ(list_results(events, true, true).text, "Bar 1, Beat 1 (4/4): (bass = )\n" + LEGEND);
}

TEST(ResultsListing, NonDriveRunsCompareTheBassesAsWritten) {
    // A loaded file may hold a bass name with "+" in it: "C+E" reads like C and E.
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({}, {"C+E"});
    events[{1, 2, "4/4"}] = make_record({}, {"C", "E"});
    events[{1, 3, "4/4"}] = make_record({}, {"C", "E", ""});
    const ResultsListing listing = list_results(events, false, true);
    EXPECT_EQ(listing.text,
              "Bar 1, Beat 1 (4/4): (bass = C+E)\nBar 1, Beat 3 (4/4): (bass = C+E+)\n" + LEGEND);
}

TEST(ResultsListing, TypesetsEveryPartOfALine) {
    EventMap events;
    events[{1, 1, "Ab9/b4"}] = make_record({{"Cb", true, 3}, {"b7#9"}}, {"Gb", "E#", "b5"});
    EXPECT_EQ(list_results(events, true, true).text,
              "Bar 1, Beat 1 (A♭9/♭4): C♭✅³, ♭7#9 (bass = G♭+E♯+♭5)\n" + LEGEND);
}

TEST(ResultsListing, WrittenNamesRespellRootsAndBassesNotTheRuns) {
    EventMap events;
    events[{1, 1, "4/4"}] = make_record({{"A#7", true, 2}, {"G"}, {"Cm"}}, {"A#", "G"});
    events[{1, 3, "4/4"}] = make_record({}, {"D#"});
    events[{2, 1, "4/4"}] = make_record({}, {"D#"});
    EventLabels labels;
    labels[{1, 1, "4/4"}].names[10] = "Bb";
    labels[{1, 1, "4/4"}].names[7] = "F##";
    labels[{1, 1, "4/4"}].bar = "1";
    labels[{1, 3, "4/4"}] = {"1", 3, {}};
    labels[{1, 3, "4/4"}].names[3] = "Eb";
    // Cm's root is not written, its fifth G is (as F##): it is spelled B#m. The second D#
    // event repeats the first's bass as the analysis names it, and is left out although
    // only the first has a written name.
    EXPECT_EQ(list_results(events, false, true, &labels).text,
              "Bar 1, Beat 1 (4/4): B♭7✅², B♯m, F♯♯ (bass = B♭+F♯♯)\n"
              "Bar 1, Beat 3 (4/4): (bass = E♭)\n" +
                  LEGEND);
}

TEST(WrittenName, TheRootAsWrittenOrAsItsChordTonesSpellIt) {
    WrittenNames names;
    names[10] = "Bb";
    names[0] = "C";  // the third of A flat, the seventh of D
    names[3] = "Eb"; // the fifth of A flat; A flat itself is not sounding
    struct Case {
        std::string name;
        std::optional<std::string> written;
    };
    const std::vector<Case> cases = {
        {"A#7", "Bb7"},             // the root as written
        {"G#7noroot", "Ab7noroot"}, // from C, its third
        {"G#", "Ab"},               // from C and E flat alike
        {"D7", "D7"},               // from C, its seventh
        {"E", std::nullopt},        // none of E, G# and B is written
        {"x7", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto written = written_name(c.name, names);
        EXPECT_EQ(written ? std::optional(written->root + std::string(written->rest))
                          : std::nullopt,
                  c.written)
            << c.name;
    }
}

TEST(TypesetAccidentals, ReplacesOnlyNoteLetterAccidentalsAndFlatsBeforeDigits) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"A#7#5", "A♯7#5"}, {"Bb7b5", "B♭7♭5"}, {"7b5", "7♭5"},       {"Bbb", "B♭b"},
        {"Abb9", "A♭♭9"},   {"G##", "G♯#"},     {"bass b", "bass b"}, {"b13x", "♭13x"},
        {"ab", "ab"},       {"Hb", "Hb"},       {"C#+Eb", "C♯+E♭"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(typeset_accidentals(input), expected) << input;
    }
}

// Names in a text are typeset as the listing shows them, spelled as written where the
// names know how; words that only begin like a root stay as they are.
TEST(TypesetNamesIn, ChordAndNoteNamesOnly) {
    WrittenNames flats;
    flats[0] = "C";
    flats[1] = "Db";
    flats[8] = "Ab";
    struct Case {
        std::string text;
        const WrittenNames* names;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"C#: base 42 + Factor 1 (Bass Support) 20 = 62", nullptr,
         "C♯: base 42 + Factor 1 (Bass Support) 20 = 62"},
        {"C#: base 42 + Factor 1 (Bass Support) 20 = 62", &flats,
         "D♭: base 42 + Factor 1 (Bass Support) 20 = 62"},
        {"G# in the bass; its dominant G#7 in the previous event", &flats,
         "A♭ in the bass; its dominant A♭7 in the previous event"},
        {"Drive: G7m9no root [G#o7], Caug, Cmaj7", &flats,
         "Drive: G7m9no root [G#o7], Caug, Cmaj7"},
        {"Drive: C#7m9no root", &flats, "Drive: D♭7m9no root"},
        {"Eø7 (E)", nullptr, "Eø7 (E)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typeset_names_in(c.text, c.names), c.shown) << c.text;
    }
}

} // namespace
} // namespace tonvale
