#include "render/grid_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tonvale {
namespace {

EventMap events_of(const std::vector<FlatSet<std::string>>& columns) {
    EventMap events;
    int bar = 1;
    for (const auto& chords : columns) {
        events[{bar++, 1, "4/4"}] = EventRecord{chords, {}, {}};
    }
    return events;
}

std::vector<ResolutionArrow> arrows_of(const std::vector<FlatSet<std::string>>& chords) {
    const auto columns = grid_columns(events_of(chords), false, std::nullopt, std::nullopt);
    return resolution_arrows(columns, 0, columns.size());
}

TEST(DrivesByRowRoot, OneDrivePerRowLastNameWins) {
    const std::vector<RowDrive> drives =
        drives_by_row_root({"G7", "C#7", "Db7", "H7", "A#m", "Bb7"});
    // Ascending code-point order: A#m, Bb7, C#7, Db7, G7, H7.
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(drives[0].root, "Bb");
    EXPECT_EQ(drives[0].chord, "Bb7");
    EXPECT_EQ(drives[0].row, 8);
    EXPECT_EQ(drives[1].root, "Db");
    EXPECT_EQ(drives[1].chord, "Db7");
    EXPECT_EQ(drives[2].chord, "G7");
    EXPECT_EQ(drives[2].row, 5);
}

TEST(ResolutionArrows, OnlyADriveAFifthLowerInTheNextColumn) {
    struct Case {
        std::vector<FlatSet<std::string>> chords;
        std::size_t arrows;
    } cases[] = {
        {{{"F#7"}, {"B"}}, 1},    // F# -> B
        {{{"Db7"}, {"F#"}}, 0},   // bottom row never leads back to the top
        {{{"C7"}, {"C"}}, 0},     // same root
        {{{"C7"}, {"G"}}, 0},     // a fifth higher
        {{{"G7"}, {}, {"C"}}, 0}, // not adjacent
        {{{"G7", "D7"}, {"Cm", "G"}}, 2},
        {{{"C#7"}, {"F#m"}}, 0}, // C# is drawn on the Db row, the last one
        {{{"Bbm"}, {"D#7"}}, 1}, // D# is drawn on the Eb row, below Bb
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arrows_of(c.chords).size(), c.arrows) << *c.chords[0].begin();
    }
    const auto arrows = arrows_of({{"F#7"}, {"B"}});
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0].column, 0);
    EXPECT_EQ(arrows[0].row, 0);
}

TEST(ResolutionArrows, StayInsideTheirRangeOfColumns) {
    const auto columns =
        grid_columns(events_of({{"G7"}, {"C"}, {"F"}}), false, std::nullopt, std::nullopt);
    EXPECT_EQ(resolution_arrows(columns, 0, 3).size(), 2u);
    const auto second_page = resolution_arrows(columns, 1, 3);
    ASSERT_EQ(second_page.size(), 1u);
    EXPECT_EQ(second_page[0].column, 0); // relative to the first column of the range
    EXPECT_TRUE(resolution_arrows(columns, 0, 1).empty());
}

TEST(ShortenedLine, StopsTheGivenDistanceBeforeTheTarget) {
    const LineSegment line = shortened_line(65, 65, 115, 115, 27.5);
    EXPECT_DOUBLE_EQ(line.x1, 65);
    EXPECT_NEAR(std::hypot(115 - line.x2, 115 - line.y2), 27.5, 1e-9);
    EXPECT_NEAR(line.x2, line.y2, 1e-9);
}

TEST(CellLabel, QualitiesOfTheVocabulary) {
    const std::pair<const char*, const char*> cases[] = {
        {"C7", "7"},          {"C7b5", "7♭5"},   {"C7#5", "7♯5"},
        {"Cm7", "m7"},        {"Cø7", "ø7"},     {"C7m9noroot", "7m9ⁿᵒ¹"},
        {"C7no3", "7ⁿᵒ³"},    {"C7no5", "7ⁿᵒ⁵"}, {"C7noroot", "7ⁿᵒ¹"},
        {"Caug", "aug"},      {"Cmaj7", "maj7"}, {"CmMaj7", "mMaj7"},
        {"C#7b5", "7♭5"},     {"Bb7", "7"},      {"C", "–"},
        {"F#mMaj7", "mMaj7"},
    };
    for (const auto& [chord, label] : cases) {
        EXPECT_EQ(cell_label(chord), label) << chord;
    }
}

TEST(PdfRowLabel, PairsFourEnharmonicNames) {
    EXPECT_EQ(pdf_row_label("F#"), "F♯/G♭");
    EXPECT_EQ(pdf_row_label("Db"), "D♭/C♯");
    EXPECT_EQ(pdf_row_label("Ab"), "A♭/G♯");
    EXPECT_EQ(pdf_row_label("Eb"), "E♭/D♯");
    EXPECT_EQ(pdf_row_label("Bb"), "B♭");
    EXPECT_EQ(pdf_row_label("C"), "C");
}

// Rows: F# B E A D G C F Bb Eb Ab Db. In A major the events write G sharp and C sharp
// most often; a row no event writes keeps both names.
TEST(GridRowLabels, TakeTheSpellingTheEventsWriteMostOften) {
    const std::array<std::string, 12> defaults = {"F♯/G♭", "B", "E",  "A",     "D",     "G",
                                                  "C",     "F", "B♭", "E♭/D♯", "A♭/G♯", "D♭/C♯"};
    EXPECT_EQ(grid_row_labels(nullptr), defaults);
    EventLabels labels;
    EXPECT_EQ(grid_row_labels(&labels), defaults);
    const auto written = [](std::initializer_list<std::pair<int, std::string>> names) {
        EventLabel label{"1", 1, {}};
        for (const auto& [pitch_class, name] : names) {
            label.names[static_cast<std::size_t>(pitch_class)] = name;
        }
        return label;
    };
    labels[{1, 1, "4/4"}] = written({{8, "G#"}, {1, "C#"}, {9, "A"}});
    labels[{1, 2, "4/4"}] = written({{8, "Ab"}, {1, "C#"}, {6, "F#"}});
    labels[{1, 3, "4/4"}] = written({{8, "G#"}, {10, "A#"}, {5, "E#"}});
    std::array<std::string, 12> in_a = defaults;
    in_a[0] = "F♯";
    in_a[7] = "E♯";
    in_a[8] = "A♯";
    in_a[10] = "G♯";
    in_a[11] = "C♯";
    EXPECT_EQ(grid_row_labels(&labels), in_a);
    // A tie keeps the spelling met first.
    labels[{1, 4, "4/4"}] = written({{8, "Ab"}});
    in_a[10] = "G♯";
    EXPECT_EQ(grid_row_labels(&labels), in_a);
}

TEST(GridColumn, BassRowsAndTheShapeTheirDotSitsOn) {
    EventRecord record{{"C7", "Gm"}, {"C", "G", "", "X"}, {}};
    const GridColumn column = grid_column({3, 2, "4/4"}, record, true, std::nullopt, std::nullopt);
    EXPECT_EQ(column.label, "3.2");
    ASSERT_EQ(column.bass_rows, (std::vector<int>{6, 5}));
    EXPECT_EQ(column.bass_on_circle, (std::vector<bool>{true, false}));
    ASSERT_EQ(column.drives.size(), 2u);
    ASSERT_EQ(column.categories.size(), 2u);
}

TEST(GridColumn, TwoNamesOnOneRowGiveOneDrive) {
    EventRecord record{{"C#7", "Db7"}, {}, {}};
    const GridColumn column = grid_column({1, 1, "4/4"}, record, false, std::nullopt, std::nullopt);
    ASSERT_EQ(column.drives.size(), 1u);
    EXPECT_EQ(column.drives[0].row, 11);
    EXPECT_EQ(column.drives[0].chord, "Db7"); // the last in chord order wins
}

} // namespace
} // namespace tonvale
