/*
 * Draws the totals of a corpus run as a PDF with libharu, and reads the heading back out of such a
 * PDF. render_summary_pdf() builds a SummaryPage, whose constructor opens the document, its fonts
 * and the first page, and whose render() calls the drawing methods in turn and returns the bytes.
 * These methods share page_, the page being drawn on, so going to a second page means replacing it
 * once the first is complete. The constructor also stores corpus and options in the document's
 * subject, split by a newline, and read_summary_heading() undoes that encoding.
 */
#include "corpus/internal/summary_pdf.hpp"

#include "base/number_text.hpp"
#include "compare/agreement_report.hpp"
#include "corpus/internal/root_motion_intervals.hpp"
#include "harmony/chord_families.hpp"
#include "harmony/chord_templates.hpp"
#include "render/pdf_document.hpp"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

namespace tonvale {
namespace {

// The heat map: 12 x 12 cells below the column labels, each row's total beside it and
// the colour scale right of those.
constexpr double MAP_LEFT = 80;
// Coordinates are points from the page's lower left corner with y growing upwards, so a top is the
// larger y: the map reaches from 455 down to 455 - 264 = 191.
constexpr double MAP_TOP = 455;
constexpr double MAP_CELL = 22;
constexpr double MAP_SIDE = 12 * MAP_CELL;
constexpr double SCALE_LEFT = MAP_LEFT + MAP_SIDE + 44;
constexpr double SCALE_WIDTH = 10;

// The charts on the right: the histogram above, the two bar charts side by side below.
constexpr double CHART_LEFT = 480;
constexpr double CHART_WIDTH = 320;
constexpr double HISTOGRAM_BOTTOM = 375;
constexpr double HISTOGRAM_HEIGHT = 85;
constexpr double BARS_TOP = 315;
constexpr double QUALITY_LEFT = 645;

// The agreement with the analyses, under the heat map: two columns of three lines.
constexpr double AGREEMENT_TOP = 95;
constexpr double AGREEMENT_COLUMN = 300;
constexpr double AGREEMENT_LINE = 12;

// The keys the functions page shows, the commonest first.
constexpr std::size_t MAX_KEYS_SHOWN = 24;

struct Rgb {
    double r, g, b;
};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb WHITE{1, 1, 1};
constexpr Rgb GREY{0.6, 0.6, 0.6};
constexpr Rgb GREY_TEXT{0.35, 0.35, 0.35};
constexpr Rgb BAR_COLOUR{0.2, 0.35, 0.6};

enum class Align { left, centre, right };

// Holds the caller's totals and heading by reference, so both must outlive the object. Call
// render() once for each object: it draws onto the document made by the constructor and does not
// start it afresh.
class SummaryPage {
public:
    // document_ is already built when the body runs, so fonts and page can be taken from it. The
    // subject has its newline even when corpus and options are both empty. The reader splits at
    // the first newline, so the corpus name must not hold one.
    SummaryPage(const CorpusTotals& totals, const SummaryHeading& heading)
        : totals_(totals), heading_(heading) {
        regular_ = HPDF_GetFont(document_.get(), "Helvetica", "WinAnsiEncoding");
        bold_ = HPDF_GetFont(document_.get(), "Helvetica-Bold", "WinAnsiEncoding");
        page_ = document_.add_a4_landscape_page();
        HPDF_SetInfoAttr(document_.get(), HPDF_INFO_TITLE, "Corpus summary");
        const std::string subject = heading_.corpus + "\n" + heading_.options;
        HPDF_SetInfoAttr(document_.get(), HPDF_INFO_SUBJECT, subject.c_str());
    }

    // draw_functions_page() has to stay the last to draw, because it points page_ at a new page
    // and whatever follows would land there. check() stands before bytes(), so that a failed
    // document is not returned as a result.
    std::string render() {
        draw_heading();
        draw_root_motion();
        draw_entropy_histogram();
        draw_intervals();
        draw_qualities();
        if (totals_.analyses > 0) {
            draw_agreement();
        }
        if (totals_.functions) {
            draw_functions_page();
        }
        document_.check();
        return document_.bytes();
    }

private:
    void fill(const Rgb& c) { HPDF_Page_SetRGBFill(page_, c.r, c.g, c.b); }
    void stroke(const Rgb& c) { HPDF_Page_SetRGBStroke(page_, c.r, c.g, c.b); }

    // Draws one line of text with its baseline at y. The font is set before the width is measured,
    // because libharu measures with the page's current font, and the same Latin-1 string is
    // measured and drawn, so the alignment fits what is seen. With x = 100, a text 40 points wide
    // starts at 100, 80 or 60 for left, centre or right.
    void text(double x, double y, const std::string& content, double size = 9,
              Align align = Align::left, const Rgb& color = BLACK, bool bold = false) {
        HPDF_Page_BeginText(page_);
        HPDF_Page_SetFontAndSize(page_, bold ? bold_ : regular_, static_cast<HPDF_REAL>(size));
        fill(color);
        const std::string shown = to_latin1(content);
        const double width = HPDF_Page_TextWidth(page_, shown.c_str());
        const double start = align == Align::left     ? x
                             : align == Align::centre ? x - width / 2
                                                      : x - width;
        HPDF_Page_TextOut(page_, static_cast<HPDF_REAL>(start), static_cast<HPDF_REAL>(y),
                          shown.c_str());
        HPDF_Page_EndText(page_);
    }

    double text_width(const std::string& content, double size) {
        HPDF_Page_SetFontAndSize(page_, regular_, static_cast<HPDF_REAL>(size));
        return HPDF_Page_TextWidth(page_, to_latin1(content).c_str());
    }

    // Text read from bottom to top, centred on (x, y): the label of a vertical axis.
    void vertical_text(double x, double y, const std::string& content, double size = 8) {
        const std::string shown = to_latin1(content);
        HPDF_Page_BeginText(page_);
        HPDF_Page_SetFontAndSize(page_, regular_, static_cast<HPDF_REAL>(size));
        fill(GREY_TEXT);
        const double width = HPDF_Page_TextWidth(page_, shown.c_str());
        // The matrix 0, 1, -1, 0 turns the text a quarter anticlockwise, so its width runs along
        // y, and starting half a width below y centres it. x is the baseline, with the letters
        // rising to its left.
        HPDF_Page_SetTextMatrix(page_, 0, 1, -1, 0, static_cast<HPDF_REAL>(x),
                                static_cast<HPDF_REAL>(y - width / 2));
        HPDF_Page_ShowText(page_, shown.c_str());
        HPDF_Page_EndText(page_);
    }

    void box(double x, double y, double width, double height, const Rgb& color) {
        fill(color);
        HPDF_Page_Rectangle(page_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                            static_cast<HPDF_REAL>(width), static_cast<HPDF_REAL>(height));
        HPDF_Page_Fill(page_);
    }

    // Uses the line width last set on the page, so callers set it first.
    void line(double x1, double y1, double x2, double y2, const Rgb& color) {
        stroke(color);
        HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(x1), static_cast<HPDF_REAL>(y1));
        HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x2), static_cast<HPDF_REAL>(y2));
        HPDF_Page_Stroke(page_);
    }

    static std::string count(std::uint64_t value) { return std::to_string(value); }

    // Gives " (12.5%)" for 1 of 8, ready to append to a count, and nothing for a total of 0, which
    // has no shares.
    static std::string share_text(std::uint64_t value, std::uint64_t total) {
        return total == 0
                   ? std::string()
                   : " (" +
                         fixed_number_text(
                             100.0 * static_cast<double>(value) / static_cast<double>(total), 1) +
                         "%)";
    }

    void draw_heading() {
        const double top = A4_LANDSCAPE_HEIGHT - 40;
        text(40, top,
             heading_.corpus.empty() ? std::string("Corpus summary")
                                     : "Corpus summary: " + heading_.corpus,
             16, Align::left, BLACK, true);
        // The options break between their parts where they would run off the page.
        double y = top - 17;
        if (!heading_.options.empty()) {
            constexpr std::string_view SEPARATOR = " \u00b7 ";
            constexpr double WIDTH = A4_LANDSCAPE_WIDTH - 80;
            std::string line = "Options:";
            // Goes through the parts between separators. After the last one find() gives npos,
            // which min() turns into the end of the string; start then moves past the end and the
            // loop stops. The test is <= so that options ending in a separator still yield their
            // empty last part.
            for (std::size_t start = 0; start <= heading_.options.size();) {
                const std::size_t end =
                    std::min(heading_.options.find(SEPARATOR, start), heading_.options.size());
                const std::string part = heading_.options.substr(start, end - start);
                const std::string longer =
                    line + (line == "Options:" ? " " : std::string(SEPARATOR)) + part;
                // The first part goes beside "Options:" however long it is, as a break there would
                // leave the label alone on its line. At a later break the separator is dropped and
                // the part opens the next line, 11 points lower.
                if (line != "Options:" && text_width(longer, 9) > WIDTH) {
                    text(40, y, line, 9);
                    y -= 11;
                    line = part;
                } else {
                    line = longer;
                }
                start = end + SEPARATOR.size();
            }
            text(40, y, line, 9);
            y -= 14;
        }
        std::uint64_t drives = 0;
        for (std::uint64_t n : totals_.drives_by_family) {
            drives += n;
        }
        std::uint64_t motions = 0;
        for (const auto& row : totals_.root_motion) {
            for (std::uint64_t n : row) {
                motions += n;
            }
        }
        text(40, y,
             count(totals_.pieces) + " scores analysed, " + count(totals_.failures) +
                 " could not be read or analysed; " + count(totals_.events) + " events, " +
                 count(totals_.drive_events) + " with drives, " + count(drives) + " drives, " +
                 count(motions) + " root motions.",
             9);
    }

    // Each row's counts are shares of the row, so that rare roots read as clearly as common
    // ones. No share comes near the whole row, so the scale runs from white for none to
    // dark blue for the largest share, rounded up to a multiple of 10%.
    static Rgb heat(double share, int scale_percent) {
        // t is the share's place on the scale: a share of 0.2 on a scale of 40 gives t = 0.5 and
        // the colour (0.575, 0.65, 0.825). Red falls fastest, so draw_heat_map() can judge
        // darkness by red alone. scale_percent must not be 0.
        const double t = std::clamp(100 * share / scale_percent, 0.0, 1.0);
        return {1 - t * 0.85, 1 - t * 0.7, 1 - t * 0.35};
    }

    using Matrix = std::array<std::array<std::uint64_t, 12>, 12>;

    // Finds the largest share that a row gives to one cell and rounds it up to tens: 0.34 becomes
    // 3.4, then 4, then 40. Rows without counts are skipped, as they have no shares. The result is
    // at least 10 even for an empty matrix, so heat() and the colour scale can divide by it.
    static int heat_scale_percent(const Matrix& matrix) {
        double largest = 0;
        for (const auto& row : matrix) {
            std::uint64_t total = 0;
            for (std::uint64_t n : row) {
                total += n;
            }
            if (total > 0) {
                largest = std::max(largest,
                                   static_cast<double>(*std::max_element(row.begin(), row.end())) /
                                       static_cast<double>(total));
            }
        }
        // Taking off 1e-9 keeps a share that floating point puts a hair above a full tenth from
        // being rounded up a whole step.
        return std::clamp(static_cast<int>(std::ceil(largest * 10 - 1e-9)) * 10, 10, 100);
    }

    void draw_root_motion() {
        // The labels are indexed like the matrix, so GRID_ROOTS must list its roots in the order
        // in which root_motion numbers them.
        std::vector<std::string> roots(GRID_ROOTS.begin(), GRID_ROOTS.end());
        draw_heat_map("Root motion between consecutive drive events (strongest drives)",
                      "To: root of the next drive event", "From: root of a drive event", roots,
                      totals_.root_motion);
        text(MAP_LEFT - 40, MAP_TOP - MAP_SIDE - 16,
             "Each cell: percent of the motions from its row's root that go to its column's; "
             "beside each row, its motions.",
             7.5, Align::left, GREY_TEXT);
        text(MAP_LEFT - 40, MAP_TOP - MAP_SIDE - 27,
             "Roots in circle-of-fifths order: one row down is a fifth down.", 7.5, Align::left,
             GREY_TEXT);
    }

    // Twelve labels, and the counts [from][to] between them as shares of each row.
    void draw_heat_map(const std::string& title, const std::string& to_axis,
                       const std::string& from_axis, const std::vector<std::string>& labels,
                       const Matrix& matrix) {
        text(MAP_LEFT - 40, MAP_TOP + 38, title, 11, Align::left, BLACK, true);
        text(MAP_LEFT + MAP_SIDE / 2, MAP_TOP + 22, to_axis, 8, Align::centre, GREY_TEXT);
        vertical_text(MAP_LEFT - 30, MAP_TOP - MAP_SIDE / 2, from_axis);
        text(MAP_LEFT + MAP_SIDE + 22, MAP_TOP + 6, "motions", 7, Align::centre, GREY_TEXT);
        const int scale = heat_scale_percent(matrix);
        // Rows run downwards: y is the lower edge of a row, 455 - 22 = 433 for the first and 191
        // for the last. The column labels are written along with the first row. labels must hold
        // twelve entries, as rows and columns both index it.
        for (std::size_t from = 0; from < 12; ++from) {
            const auto& row = matrix[from];
            std::uint64_t total = 0;
            for (std::uint64_t n : row) {
                total += n;
            }
            const double y = MAP_TOP - static_cast<double>(from + 1) * MAP_CELL;
            text(MAP_LEFT - 5, y + MAP_CELL / 2 - 3, labels[from], 8, Align::right);
            text(MAP_LEFT + MAP_SIDE + 22, y + MAP_CELL / 2 - 2.5, count(total), 6, Align::centre,
                 GREY_TEXT);
            for (std::size_t to = 0; to < 12; ++to) {
                const double x = MAP_LEFT + static_cast<double>(to) * MAP_CELL;
                if (from == 0) {
                    text(x + MAP_CELL / 2, MAP_TOP + 6, labels[to], 8, Align::centre);
                }
                const std::uint64_t value = row[to];
                const double share =
                    total == 0 ? 0.0 : static_cast<double>(value) / static_cast<double>(total);
                const Rgb color = heat(share, scale);
                box(x, y, MAP_CELL, MAP_CELL, color);
                // Empty cells get no figure, so a number means at least one move. 1 move in 250, a
                // share of 0.004, would round to 0 and is written as <1 instead.
                if (value > 0) {
                    const std::string percent =
                        share < 0.005 ? std::string("<1") : fixed_number_text(100 * share, 0);
                    text(x + MAP_CELL / 2, y + MAP_CELL / 2 - 2.5, percent, 7, Align::centre,
                         color.r < 0.5 ? WHITE : BLACK);
                }
            }
        }
        HPDF_Page_SetLineWidth(page_, 0.5);
        for (int i = 0; i <= 12; ++i) {
            const double at = i * MAP_CELL;
            line(MAP_LEFT + at, MAP_TOP, MAP_LEFT + at, MAP_TOP - MAP_SIDE, GREY);
            line(MAP_LEFT, MAP_TOP - at, MAP_LEFT + MAP_SIDE, MAP_TOP - at, GREY);
        }
        draw_colour_scale(scale);
    }

    // The second page of a run with functions: moves between the twelve commonest
    // numerals, and the events in each local key.
    void draw_functions_page() {
        page_ = document_.add_a4_landscape_page();
        text(40, A4_LANDSCAPE_HEIGHT - 40, "Harmony in the local keys", 16, Align::left, BLACK,
             true);
        text(40, A4_LANDSCAPE_HEIGHT - 57,
             "Numerals of the functional drives in the local key, without inversion figures "
             "(numeral_transitions.csv); keys of the events (keys.csv).",
             9);
        const auto [labels, matrix] = common_numeral_transitions();
        draw_heat_map("Moves between the twelve commonest numerals", "To: the next numeral",
                      "From: a numeral", labels, matrix);
        text(MAP_LEFT - 40, MAP_TOP - MAP_SIDE - 16,
             "Each cell: percent of the moves from its row's numeral that go to its column's "
             "(moves to other numerals are left out).",
             7.5, Align::left, GREY_TEXT);
        std::vector<std::pair<std::string, std::uint64_t>> keys(totals_.key_events.begin(),
                                                                totals_.key_events.end());
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        // Cutting after the sort drops the rarest keys. The percentages in the chart are then
        // shares of the events in the keys shown, not of all events.
        keys.resize(std::min<std::size_t>(keys.size(), MAX_KEYS_SHOWN));
        std::vector<std::string> names;
        std::vector<std::uint64_t> counts;
        for (const auto& [name, events] : keys) {
            names.push_back(name);
            counts.push_back(events);
        }
        draw_bar_chart(CHART_LEFT, MAP_TOP + 24, "Events by local key", names, counts, 30, 200,
                       "Key (upper case major, lower case minor)", "Events");
    }

    // The twelve numerals that move most often (from or to), commonest first, and the moves
    // between them; fewer than twelve leave empty rows.
    std::pair<std::vector<std::string>, Matrix> common_numeral_transitions() const {
        std::map<std::string, std::uint64_t> moves;
        for (const auto& [move, n] : totals_.numeral_transitions) {
            moves[move.first] += n;
            moves[move.second] += n;
        }
        // The map lists the numerals by name, and the stable sort keeps that order among equal
        // counts, so ties fall the same way in each run.
        std::vector<std::pair<std::string, std::uint64_t>> order(moves.begin(), moves.end());
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        std::vector<std::string> labels(12);
        for (std::size_t i = 0; i < std::min<std::size_t>(order.size(), 12); ++i) {
            labels[i] = order[i].first;
        }
        Matrix matrix{};
        for (std::size_t from = 0; from < 12; ++from) {
            for (std::size_t to = 0; to < 12; ++to) {
                // Only moves with both ends among the twelve get a cell, so a row's total, and
                // with it each share, leaves out the other numerals. A pair that is absent stays
                // 0, and so do the places whose label is empty.
                const auto it = totals_.numeral_transitions.find({labels[from], labels[to]});
                if (!labels[from].empty() && !labels[to].empty() &&
                    it != totals_.numeral_transitions.end()) {
                    matrix[from][to] = it->second;
                }
            }
        }
        return {labels, matrix};
    }

    // Fills the strip from the bottom up with 50 boxes of 264 / 50 = 5.28 points, each in the
    // heat() colour of its middle. The scale cancels out in that colour, so the gradient is the
    // same for each run and only the tick labels differ.
    void draw_colour_scale(int scale) {
        constexpr int STEPS = 50;
        const double step = MAP_SIDE / STEPS;
        for (int i = 0; i < STEPS; ++i) {
            box(SCALE_LEFT, MAP_TOP - MAP_SIDE + i * step, SCALE_WIDTH, step + 0.2,
                heat((i + 0.5) / STEPS * scale / 100, scale));
        }
        HPDF_Page_SetLineWidth(page_, 0.5);
        stroke(GREY);
        HPDF_Page_Rectangle(page_, static_cast<HPDF_REAL>(SCALE_LEFT),
                            static_cast<HPDF_REAL>(MAP_TOP - MAP_SIDE),
                            static_cast<HPDF_REAL>(SCALE_WIDTH), static_cast<HPDF_REAL>(MAP_SIDE));
        HPDF_Page_Stroke(page_);
        // Up to 50% the ticks are 10 apart, above that 20: a scale of 40 gets five ticks from 0 to
        // 40, one of 70 gets 0, 20, 40 and 60 and no label at its top.
        const int tick = scale <= 50 ? 10 : 20;
        for (int percent = 0; percent <= scale; percent += tick) {
            const double y = MAP_TOP - MAP_SIDE + MAP_SIDE * percent / scale;
            line(SCALE_LEFT + SCALE_WIDTH, y, SCALE_LEFT + SCALE_WIDTH + 3, y, BLACK);
            text(SCALE_LEFT + SCALE_WIDTH + 5, y - 2.5, std::to_string(percent) + "%", 7);
        }
        vertical_text(SCALE_LEFT - 6, MAP_TOP - MAP_SIDE / 2, "Share of the row", 7);
    }

    // Horizontal bars, one a category, with the category axis on the left and the count
    // axis (0 to the largest count) below.
    void draw_bar_chart(double left, double top, const std::string& title,
                        const std::vector<std::string>& labels,
                        const std::vector<std::uint64_t>& values, double label_width, double space,
                        const std::string& category_axis, const std::string& count_axis) {
        // Each bar takes 9 + 3 = 12 points of height. labels and values must be equally long, as
        // one index reads both.
        constexpr double BAR = 9;
        constexpr double GAP = 3;
        text(left, top + 14, title, 11, Align::left, BLACK, true);
        std::uint64_t total = 0;
        std::uint64_t maximum = 0;
        for (std::uint64_t n : values) {
            total += n;
            maximum = std::max(maximum, n);
        }
        const double axis = left + label_width;
        const double bottom = top - static_cast<double>(values.size()) * (BAR + GAP) - GAP;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double y = top - static_cast<double>(i + 1) * (BAR + GAP);
            text(axis - 4, y + 1.5, labels[i], 7, Align::right);
            // The largest value fills space and the others are in proportion: 10 where the largest
            // is 40, with a space of 48, gives 12 points. When all values are 0 there is nothing
            // to divide by, and the chart keeps its labels and axes without bars.
            const double length = maximum == 0 ? 0
                                               : space * static_cast<double>(values[i]) /
                                                     static_cast<double>(maximum);
            if (length > 0) {
                box(axis, y, length, BAR, BAR_COLOUR);
            }
            text(axis + length + 3, y + 1.5, count(values[i]) + share_text(values[i], total), 6);
        }
        HPDF_Page_SetLineWidth(page_, 0.5);
        line(axis, top, axis, bottom, BLACK);
        line(axis, bottom, axis + space, bottom, BLACK);
        for (const double at : {0.0, space}) {
            line(axis + at, bottom, axis + at, bottom - 3, BLACK);
        }
        text(axis, bottom - 11, "0", 7, Align::centre);
        text(axis + space, bottom - 11, count(maximum), 7, Align::centre);
        text(axis + space / 2, bottom - 21, count_axis, 8, Align::centre, GREY_TEXT);
        vertical_text(left - 4, (top + bottom) / 2, category_axis, 8);
    }

    void draw_intervals() {
        // Folds the matrix into counts by interval. Names and counts have to follow one order, as
        // the chart pairs them by position.
        const auto counts = root_motion_by_interval(totals_.root_motion);
        const std::vector<std::string> labels(ROOT_INTERVAL_NAMES.begin(),
                                              ROOT_INTERVAL_NAMES.end());
        draw_bar_chart(CHART_LEFT, BARS_TOP, "Root motion by interval", labels,
                       {counts.begin(), counts.end()}, 58, 48, "Interval to the next root",
                       "Root motions");
    }

    // Qualities as the strength dialog names them, with the signs the standard fonts lack
    // spelled out.
    static std::string quality_label(std::string_view title) {
        // A flat or sharp sign takes three bytes in UTF-8 and becomes one letter: "7♭5" turns into
        // "7b5". The rest is copied byte by byte, which keeps other multi-byte characters whole.
        std::string label;
        for (std::size_t i = 0; i < title.size();) {
            if (title.substr(i, 3) == "\u266d" || title.substr(i).starts_with("♭")) {
                label += "b";
                i += std::string_view("♭").size();
            } else if (title.substr(i).starts_with("♯")) {
                label += "#";
                i += std::string_view("♯").size();
            } else {
                label += title[i++];
            }
        }
        return label;
    }

    void draw_qualities() {
        std::vector<std::string> labels;
        // One label for each chord template, so drives_by_quality must count in the order of
        // CHORDS().
        for (const ChordTemplate& chord : CHORDS()) {
            labels.push_back(quality_label(chord.title));
        }
        draw_bar_chart(QUALITY_LEFT, BARS_TOP, "Drives by chord quality", labels,
                       {totals_.drives_by_quality.begin(), totals_.drives_by_quality.end()}, 88, 48,
                       "Quality", "Drives");
        static constexpr std::array<std::string_view, DRIVE_FAMILY_COUNT> NAMES = {
            "major triads", "minor triads", "other drives"};
        std::uint64_t total = 0;
        for (std::uint64_t n : totals_.drives_by_family) {
            total += n;
        }
        constexpr double FAMILY_TOP = BARS_TOP - 150;
        text(CHART_LEFT, FAMILY_TOP, "Drives by family (the grid's shapes):", 7.5, Align::left,
             GREY_TEXT);
        for (std::size_t family = 0; family < DRIVE_FAMILY_COUNT; ++family) {
            const std::uint64_t value = totals_.drives_by_family[family];
            text(CHART_LEFT + 8, FAMILY_TOP - 10 * static_cast<double>(family + 1),
                 count(value) + " " + std::string(NAMES[family]) + share_text(value, total), 7.5,
                 Align::left, GREY_TEXT);
        }
    }

    void draw_entropy_histogram() {
        const double top = HISTOGRAM_BOTTOM + HISTOGRAM_HEIGHT;
        text(CHART_LEFT, top + 14, "Entropy of drive events", 11, Align::left, BLACK, true);
        // Bars scale against the fullest bin. With no events the maximum is 0, but then each bin
        // is skipped before the division by it.
        const std::uint64_t maximum =
            *std::max_element(totals_.entropy_histogram.begin(), totals_.entropy_histogram.end());
        const double width = CHART_WIDTH / static_cast<double>(ENTROPY_BINS);
        for (std::size_t bin = 0; bin < ENTROPY_BINS; ++bin) {
            const std::uint64_t value = totals_.entropy_histogram[bin];
            if (value == 0) {
                continue;
            }
            const double height =
                HISTOGRAM_HEIGHT * static_cast<double>(value) / static_cast<double>(maximum);
            box(CHART_LEFT + static_cast<double>(bin) * width + 1, HISTOGRAM_BOTTOM, width - 2,
                height, BAR_COLOUR);
        }
        HPDF_Page_SetLineWidth(page_, 0.5);
        line(CHART_LEFT, HISTOGRAM_BOTTOM, CHART_LEFT + CHART_WIDTH, HISTOGRAM_BOTTOM, BLACK);
        line(CHART_LEFT, HISTOGRAM_BOTTOM, CHART_LEFT, top, BLACK);
        // A tick falls on each whole bit, whatever the width of a bin: bins of 0.25 bit would make
        // four to a bit and put the tick for 3 at the left edge of bin 12, counted from 0. The
        // loop ends once a tick would lie beyond the last bin.
        const double bins_per_bit = 1 / ENTROPY_BIN_BITS;
        for (int bit = 0; bit * bins_per_bit <= static_cast<double>(ENTROPY_BINS); ++bit) {
            const double x = CHART_LEFT + bit * bins_per_bit * width;
            line(x, HISTOGRAM_BOTTOM, x, HISTOGRAM_BOTTOM - 3, BLACK);
            text(x, HISTOGRAM_BOTTOM - 13, std::to_string(bit), 8, Align::centre);
        }
        text(CHART_LEFT - 4, top - 3, count(maximum), 8, Align::right);
        text(CHART_LEFT - 4, HISTOGRAM_BOTTOM - 3, "0", 8, Align::right);
        text(CHART_LEFT + CHART_WIDTH / 2, HISTOGRAM_BOTTOM - 24,
             "Entropy of the event in bits (the entropy review's), in bands of " +
                 plain_number_text(ENTROPY_BIN_BITS) + " bit",
             8, Align::centre, GREY_TEXT);
        vertical_text(CHART_LEFT - 22, HISTOGRAM_BOTTOM + HISTOGRAM_HEIGHT / 2, "Drive events");
    }

    // The figures as tonvale-cli compare words them, pooled over the analyses that placed.
    void draw_agreement() {
        text(40, AGREEMENT_TOP, "Agreement with the analyses beside the scores", 11, Align::left,
             BLACK, true);
        std::vector<std::string> lines;
        const std::string figures = agreement_text(totals_.agreement);
        // Splits the text at its newlines. A newline at the very end adds no empty line, and when
        // none is left, npos - start makes substr() take the rest.
        for (std::size_t start = 0; start < figures.size();) {
            const std::size_t end = figures.find('\n', start);
            lines.push_back(figures.substr(start, end - start));
            start = end == std::string::npos ? figures.size() : end + 1;
        }
        const std::size_t per_column = (lines.size() + 1) / 2;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text(40 + static_cast<double>(i / per_column) * AGREEMENT_COLUMN,
                 AGREEMENT_TOP - static_cast<double>(i % per_column + 1) * AGREEMENT_LINE - 4,
                 lines[i], 9);
        }
        text(40, AGREEMENT_TOP - static_cast<double>(per_column + 1) * AGREEMENT_LINE - 8,
             count(totals_.analyses) + " scores have a RomanText analysis beside them; " +
                 count(totals_.analysis_failures) +
                 " could not be read or placed (agreement.csv says why). The figures pool the "
                 "frames, chords and events of the others.",
             8, Align::left, GREY);
    }

    const CorpusTotals& totals_;
    const SummaryHeading& heading_;
    // Owns the pages and fonts: the handles below are libharu's and are valid only as long as the
    // document is.
    PdfDocument document_;
    HPDF_Font regular_ = nullptr;
    HPDF_Font bold_ = nullptr;
    HPDF_Page page_ = nullptr;
};

} // namespace

std::string render_summary_pdf(const CorpusTotals& totals, const SummaryHeading& heading) {
    return SummaryPage(totals, heading).render();
}

SummaryHeading read_summary_heading(std::string_view pdf) {
    // libharu writes an information string between parentheses, every byte outside
    // printable ASCII and every delimiter as a backslash and three octal digits.
    constexpr std::string_view KEY = "/Subject (";
    // Searches the bytes as they are, without parsing the PDF, and takes the first subject found.
    const std::size_t start = pdf.find(KEY);
    if (start == std::string_view::npos) {
        return {};
    }
    std::string subject;
    // Ends at the first parenthesis that is not escaped. One inside the heading was written as
    // \051, so it does not end the string early.
    for (std::size_t i = start + KEY.size(); i < pdf.size() && pdf[i] != ')'; ++i) {
        const auto octal = [&](std::size_t at) {
            return at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '7';
        };
        if (pdf[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            // \267 gives 2 * 64 + 6 * 8 + 7 = 183, the middle dot in Latin-1, and \012 gives 10,
            // the newline between corpus and options.
            subject += static_cast<char>((pdf[i + 1] - '0') * 64 + (pdf[i + 2] - '0') * 8 +
                                         (pdf[i + 3] - '0'));
            i += 3;
        } else if (pdf[i] == '\\' && i + 1 < pdf.size()) {
            subject += pdf[++i];
        } else {
            subject += pdf[i];
        }
    }
    // The first newline is the separator the constructor put in. A subject without one did not
    // come from SummaryPage and counts as no heading; later newlines stay in the options.
    const std::size_t line_end = subject.find('\n');
    if (line_end == std::string::npos) {
        return {};
    }
    return {subject.substr(0, line_end), subject.substr(line_end + 1)};
}

} // namespace tonvale
