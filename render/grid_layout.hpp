#pragma once

#include "harmony/strength_map.hpp"
#include "results/event_labels.hpp"
#include "score/event_map.hpp"
#include "scoring/rule_parameters.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// The drive drawn in one row of a grid column.
struct RowDrive {
    int row = 0;      // index into GRID_ROOTS
    std::string root; // GRID_ROOTS[row]
    std::string chord;
};

// One drive per grid row root, rows in order of first appearance while walking the
// names in ascending code-point order; of several names on one row root the last wins.
// Names without a grid root are left out.
std::vector<RowDrive> drives_by_row_root(const FlatSet<std::string>& chords);

// One grid column as the screen and the PDF draw it.
struct GridColumn {
    EventKey key;
    std::vector<RowDrive> drives; // one per row root, in drawing order
    std::vector<int> bass_rows;   // row of every bass name that has one, in list order
    // For each bass dot: whether the event's first drive on its row (in chord order) is
    // a circle, whose larger PDF radius moves the dot down to the circle's edge.
    std::vector<bool> bass_on_circle;
    std::vector<std::string_view> categories; // strength category of each drive
    std::string label;                        // column_label of its event's label
    WrittenNames names; // how the score writes the event's notes, for the names shown
};

// "{bar}.{beat}": a grid column's label.
std::string column_label(const EventLabel& label);

// The columns of an event map in key order. Strength categories are filled in only
// when `with_categories` is set (scoring every drive costs time). Labels are "bar.beat"
// of each event's label in `labels`, or of its key; the label's written names come along.
std::vector<GridColumn> grid_columns(const EventMap& events, bool with_categories,
                                     const std::optional<StrengthMap>& strength_map,
                                     const std::optional<RuleParams>& rule_params,
                                     const EventLabels* labels = nullptr);

// The column of one event (see grid_columns).
GridColumn grid_column(const EventKey& key, const EventRecord& record, bool with_categories,
                       const std::optional<StrengthMap>& strength_map,
                       const std::optional<RuleParams>& rule_params,
                       const EventLabels* labels = nullptr);

// A resolution arrow from the drive in (column, row) to the drive in
// (column + 1, row + 1): the next event holds a drive a perfect fifth lower.
struct ResolutionArrow {
    int column = 0; // index into the span of columns the arrows were found in
    int row = 0;
};

// The arrows among columns [first, last) of `columns`, in recording order; none leads
// out of the range. Column indices are relative to `first`.
std::vector<ResolutionArrow> resolution_arrows(const std::vector<GridColumn>& columns,
                                               std::size_t first, std::size_t last);
// The same among columns [first, last) of a grid whose columns `column_at` gives (built
// as they are asked for).
using ColumnAt = std::function<const GridColumn&(std::size_t column)>;
std::vector<ResolutionArrow> resolution_arrows(const ColumnAt& column_at, std::size_t first,
                                               std::size_t last);

// A straight line from (x1, y1) towards (x2, y2) that stops `stop_short` before it.
struct LineSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
LineSegment shortened_line(double x1, double y1, double x2, double y2, double stop_short);

// "ⁿᵒ¹" and friends: the superscript forms of the incomplete-chord suffixes, in the
// order they are looked for.
struct SuperscriptEntry {
    std::string_view key;
    std::string_view superscript;
};
inline constexpr SuperscriptEntry SUPERSCRIPT_MAP[] = {
    {"no1", "ⁿᵒ¹"}, {"no3", "ⁿᵒ³"}, {"no5", "ⁿᵒ⁵"}, {"noroot", "ⁿᵒ¹"}};

// The PDF label inside a circle: the quality of `chord` (its root removed), with the
// first incomplete-chord suffix found as superscript, or the signs ♭ and ♯; "–" when
// no quality is left.
std::string cell_label(std::string_view chord);

// The PDF row label of a grid root: four roots pair their enharmonic names ("F♯/G♭").
std::string pdf_row_label(std::string_view root);

// The names of the twelve grid rows, top to bottom. A row takes the spelling the events'
// written names (`labels` with names as written) give its pitch class most often, first
// met on a tie ("G♯" in A major); a row no event writes, and every row without written
// names, keeps its PDF row label.
std::array<std::string, 12> grid_row_labels(const EventLabels* labels);

// Whether the category is dark enough for a white label (the four darkest greys).
bool is_dark_category(std::string_view category);

} // namespace tonvale
