#include "render/pdf_export.hpp"

#include "base/atomic_file.hpp"
#include "base/error.hpp"
#include "harmony/chord_families.hpp"
#include "render/chord_categories.hpp"
#include "render/grid_layout.hpp"
#include "render/grid_legend.hpp"
#include "render/pdf_document.hpp"
#include "scoring/strength_entropy.hpp"

#include <hpdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tonvale {

namespace {

constexpr double LEFT_MARGIN = 80;
constexpr double RIGHT_MARGIN = 20;
constexpr double TOP_MARGIN = 40;
constexpr double BOTTOM_MARGIN = 40;
constexpr int EXTRA_COLUMNS = 2;
constexpr double MIN_CELL = 14.0;
constexpr double ENTROPY_SCALE = 12.0;
constexpr double ENTROPY_OFFSET = 16.0;
constexpr double ENTROPY_TOP_PAD = 6.0;
constexpr double ENTROPY_BAND = 4 * ENTROPY_SCALE + ENTROPY_OFFSET + ENTROPY_TOP_PAD;
constexpr double ROWS = 12;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgb(std::string_view hex) {
    unsigned value = 0;
    std::sscanf(std::string(hex.substr(1)).c_str(), "%x", &value);
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

const Rgb BLACK{0, 0, 0};
const Rgb WHITE{1, 1, 1};

// libharu's UTF-8 encoder handles the Basic Multilingual Plane only: every character
// beyond it (four UTF-8 bytes) becomes U+FFFD, as does a broken byte sequence.
std::string within_bmp(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = c < 0x80             ? 1
                                   : (c & 0xE0) == 0xC0 ? 2
                                   : (c & 0xF0) == 0xE0 ? 3
                                                        : 4;
        bool whole = i + length <= utf8.size() && (c < 0x80 || (c & 0xC0) == 0xC0);
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        }
        if (whole && length < 4) {
            out.append(utf8.substr(i, length));
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            i += whole ? length : 1;
        }
    }
    return out;
}

class PdfWriter {
public:
    explicit PdfWriter(const PdfExportRequest& request) : request_(request) {
        helvetica_ = HPDF_GetFont(document_.get(), "Helvetica", "WinAnsiEncoding");
        check();
        load_label_font();
    }

    std::string render() {
        const EventMap& events = *request_.events;
        const auto columns = grid_columns(events, request_.color, request_.strength_map,
                                          request_.rule_params, request_.labels);
        layout_ = pdf_page_layout(columns.size(), request_.show_entropy);
        row_labels_ = grid_row_labels(request_.labels);
        std::vector<double> entropies;
        if (request_.show_entropy) {
            entropies.reserve(columns.size());
            for (const auto& [key, record] : events) {
                entropies.push_back(
                    event_strength_entropy(record, request_.strength_map, request_.rule_params));
            }
        }
        if (request_.title_page) {
            draw_title_page(*request_.title_page);
            check();
        }
        const auto per_page = static_cast<std::size_t>(layout_.columns_per_page);
        for (int page = 0; page < layout_.pages; ++page) {
            const std::size_t first = static_cast<std::size_t>(page) * per_page;
            const std::size_t last = std::min(first + per_page, columns.size());
            draw_page(columns, entropies, first, last, page + 1);
            check();
        }
        return document_.bytes();
    }

private:
    void check() const { document_.check(); }

    void load_label_font() {
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(request_.font_path, ignored)) {
            throw Error("Font file not found: " + request_.font_path.string());
        }
        HPDF_UseUTFEncodings(document_.get());
        const char* name = HPDF_LoadTTFontFromFile(document_.get(),
                                                   request_.font_path.string().c_str(), HPDF_TRUE);
        if (name != nullptr) {
            label_font_ = HPDF_GetFont(document_.get(), name, "UTF-8");
        }
        if (document_.failed() || label_font_ == nullptr) {
            throw Error("Could not load the font " + request_.font_path.string());
        }
    }

    double row_centre(int row) const {
        return A4_LANDSCAPE_HEIGHT - (TOP_MARGIN + row * layout_.cell + layout_.cell / 2);
    }
    double column_centre(std::size_t j) const {
        return LEFT_MARGIN + static_cast<double>(j) * layout_.cell + layout_.cell / 2;
    }

    void stroke_color(const Rgb& c) { HPDF_Page_SetRGBStroke(page_, c.r, c.g, c.b); }
    void fill_color(const Rgb& c) { HPDF_Page_SetRGBFill(page_, c.r, c.g, c.b); }

    void line(double x1, double y1, double x2, double y2) {
        HPDF_Page_MoveTo(page_, x1, y1);
        HPDF_Page_LineTo(page_, x2, y2);
        HPDF_Page_Stroke(page_);
    }

    enum class Align { left, centre, right };

    void text(HPDF_Font font, double size, const Rgb& color, double x, double y,
              const std::string& content, Align align) {
        HPDF_Page_BeginText(page_);
        HPDF_Page_SetFontAndSize(page_, font, static_cast<HPDF_REAL>(size));
        fill_color(color);
        double width = align == Align::left ? 0 : HPDF_Page_TextWidth(page_, content.c_str());
        double start = align == Align::left     ? x
                       : align == Align::centre ? x - width / 2
                                                : x - width;
        HPDF_Page_TextOut(page_, static_cast<HPDF_REAL>(start), static_cast<HPDF_REAL>(y),
                          content.c_str());
        HPDF_Page_EndText(page_);
    }

    void draw_page(const std::vector<GridColumn>& columns, const std::vector<double>& entropies,
                   std::size_t first, std::size_t last, int page_number) {
        page_ = document_.add_a4_landscape_page();
        HPDF_Page_SetLineWidth(page_, 1);
        const double cell = layout_.cell;
        const std::size_t k = last - first;
        const double grid_right = LEFT_MARGIN + static_cast<double>(k) * cell;
        const double grid_top = A4_LANDSCAPE_HEIGHT - TOP_MARGIN;
        const double grid_bottom = grid_top - ROWS * cell;
        const Rgb grey = rgb("#dddddd");

        for (int r = 0; r < 12; ++r) {
            text(label_font_, 12, BLACK, LEFT_MARGIN - 8, row_centre(r) - 4,
                 row_labels_[static_cast<std::size_t>(r)], Align::right);
            stroke_color(grey);
            const double top = A4_LANDSCAPE_HEIGHT - (TOP_MARGIN + r * cell);
            line(LEFT_MARGIN, top, grid_right, top);
        }
        for (std::size_t j = 0; j < k; ++j) {
            text(helvetica_, 10, BLACK, column_centre(j), A4_LANDSCAPE_HEIGHT - 22,
                 columns[first + j].label, Align::centre);
            stroke_color(grey);
            const double left = LEFT_MARGIN + static_cast<double>(j) * cell;
            line(left, grid_top, left, grid_bottom);
        }
        if (request_.show_resolutions) {
            draw_arrows(columns, first, last);
        }
        for (std::size_t j = 0; j < k; ++j) {
            draw_shapes(columns[first + j], column_centre(j));
        }
        HPDF_Page_SetLineWidth(page_, 1);
        stroke_color(grey);
        HPDF_Page_Rectangle(page_, LEFT_MARGIN, static_cast<HPDF_REAL>(grid_bottom),
                            static_cast<HPDF_REAL>(k * cell), static_cast<HPDF_REAL>(ROWS * cell));
        HPDF_Page_Stroke(page_);
        fill_color(BLACK);
        for (std::size_t j = 0; j < k; ++j) {
            const GridColumn& column = columns[first + j];
            for (std::size_t b = 0; b < column.bass_rows.size(); ++b) {
                const double drop =
                    column.bass_on_circle[b] ? layout_.circle_radius : layout_.triangle_half_size;
                HPDF_Page_Circle(page_, static_cast<HPDF_REAL>(column_centre(j)),
                                 static_cast<HPDF_REAL>(row_centre(column.bass_rows[b]) - drop),
                                 2.5f);
                HPDF_Page_Fill(page_);
            }
        }
        if (request_.show_entropy) {
            draw_entropy_band(entropies, first, last, grid_right);
        }
        text(helvetica_, 9, BLACK, A4_LANDSCAPE_WIDTH / 2, 20,
             "Page " + std::to_string(page_number) + " of " + std::to_string(layout_.pages),
             Align::centre);
        if (!request_.footer_file_name.empty()) {
            text(helvetica_, 9, BLACK, 30, 20, to_latin1(request_.footer_file_name), Align::left);
        }
    }

    // The title, composer and options at the top, then the legend of the pages that follow.
    void draw_title_page(const PdfTitlePage& title_page) {
        page_ = document_.add_a4_landscape_page();
        HPDF_Page_SetLineWidth(page_, 1);
        double y = A4_LANDSCAPE_HEIGHT - 80;
        text(label_font_, 24, BLACK, LEFT_MARGIN, y, within_bmp(title_page.title), Align::left);
        if (!title_page.composer.empty()) {
            y -= 28;
            text(label_font_, 14, BLACK, LEFT_MARGIN, y, within_bmp(title_page.composer),
                 Align::left);
        }
        y -= 36;
        for (const std::string& option : title_page.options_lines) {
            text(label_font_, 10, BLACK, LEFT_MARGIN, y, within_bmp(option), Align::left);
            y -= 15;
        }
        y -= 20;
        const double s = 7;
        for (const LegendEntry& entry :
             grid_legend_entries(request_.color, request_.show_resolutions)) {
            const double x = LEFT_MARGIN + s;
            const double mid = y + 4;
            stroke_color(BLACK);
            fill_color(WHITE);
            switch (entry.mark) {
            case LegendMark::major_triad:
            case LegendMark::minor_triad: {
                const double apex = entry.mark == LegendMark::major_triad ? s : -s;
                HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(x),
                                 static_cast<HPDF_REAL>(mid + apex));
                HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x - s),
                                 static_cast<HPDF_REAL>(mid - apex));
                HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x + s),
                                 static_cast<HPDF_REAL>(mid - apex));
                HPDF_Page_ClosePathStroke(page_);
                break;
            }
            case LegendMark::other_drive:
                HPDF_Page_Circle(page_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(mid),
                                 static_cast<HPDF_REAL>(s));
                HPDF_Page_Stroke(page_);
                break;
            case LegendMark::bass_note:
                fill_color(BLACK);
                HPDF_Page_Circle(page_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(mid),
                                 2.5f);
                HPDF_Page_Fill(page_);
                break;
            case LegendMark::resolution:
                line(x - s, mid, x + s, mid);
                break;
            case LegendMark::grey:
                fill_color(rgb(entry.color));
                HPDF_Page_Rectangle(page_, static_cast<HPDF_REAL>(x - s),
                                    static_cast<HPDF_REAL>(mid - s), static_cast<HPDF_REAL>(2 * s),
                                    static_cast<HPDF_REAL>(2 * s));
                HPDF_Page_FillStroke(page_);
                break;
            case LegendMark::caption:
            case LegendMark::functional_drive: // the PDF draws no functional reading
                break;
            }
            text(label_font_, 10, BLACK, LEFT_MARGIN + 3 * s, y, within_bmp(entry.text),
                 Align::left);
            y -= 20;
        }
    }

    void draw_arrows(const std::vector<GridColumn>& columns, std::size_t first, std::size_t last) {
        const double cell = layout_.cell;
        for (const ResolutionArrow& arrow : resolution_arrows(columns, first, last)) {
            const auto j = static_cast<std::size_t>(arrow.column);
            const LineSegment segment =
                shortened_line(column_centre(j), row_centre(arrow.row), column_centre(j + 1),
                               row_centre(arrow.row + 1), 0.55 * cell);
            stroke_color(BLACK);
            HPDF_Page_SetLineWidth(page_, 1.5);
            HPDF_Page_SetLineCap(page_, HPDF_ROUND_END);
            line(segment.x1, segment.y1, segment.x2, segment.y2);
            const double theta = std::atan2(segment.y2 - segment.y1, segment.x2 - segment.x1);
            constexpr double pi = 3.14159265358979323846;
            HPDF_Page_SetLineWidth(page_, 0.5);
            fill_color(BLACK);
            HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(segment.x2),
                             static_cast<HPDF_REAL>(segment.y2));
            for (double side : {pi / 6, -pi / 6}) {
                HPDF_Page_LineTo(page_,
                                 static_cast<HPDF_REAL>(segment.x2 - 6 * std::cos(theta + side)),
                                 static_cast<HPDF_REAL>(segment.y2 - 6 * std::sin(theta + side)));
            }
            HPDF_Page_ClosePathFillStroke(page_);
        }
    }

    void draw_shapes(const GridColumn& column, double x) {
        const double s = layout_.triangle_half_size;
        const double radius = layout_.circle_radius;
        for (std::size_t d = 0; d < column.drives.size(); ++d) {
            const RowDrive& drive = column.drives[d];
            const double y = row_centre(drive.row);
            const std::string_view category =
                request_.color ? column.categories[d] : std::string_view();
            if (request_.color) {
                fill_color(rgb(strength_category_color(category)));
            }
            stroke_color(BLACK);
            const std::string type = classify_chord_type(drive.chord);
            if (type == "maj" || type == "min") {
                const double apex = type == "maj" ? s : -s;
                HPDF_Page_MoveTo(page_, static_cast<HPDF_REAL>(x),
                                 static_cast<HPDF_REAL>(y + apex));
                HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x - s),
                                 static_cast<HPDF_REAL>(y - apex));
                HPDF_Page_LineTo(page_, static_cast<HPDF_REAL>(x + s),
                                 static_cast<HPDF_REAL>(y - apex));
                HPDF_Page_ClosePath(page_);
            } else {
                HPDF_Page_Circle(page_, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y),
                                 static_cast<HPDF_REAL>(radius));
            }
            if (request_.color) {
                HPDF_Page_FillStroke(page_);
            } else {
                HPDF_Page_Stroke(page_);
            }
            if (type != "maj" && type != "min") {
                const Rgb label_color =
                    request_.color && is_dark_category(category) ? WHITE : BLACK;
                text(label_font_, 8, label_color, x, y - 4, within_bmp(cell_label(drive.chord)),
                     Align::centre);
            }
        }
    }

    void draw_entropy_band(const std::vector<double>& entropies, std::size_t first,
                           std::size_t last, double grid_right) {
        const double baseline = BOTTOM_MARGIN + ENTROPY_OFFSET;
        const double axis_x = LEFT_MARGIN - 14;
        stroke_color(BLACK);
        HPDF_Page_SetLineWidth(page_, 1);
        line(axis_x, baseline, axis_x, baseline + 4 * ENTROPY_SCALE);
        for (int h = 0; h <= 4; ++h) {
            const double y = baseline + ENTROPY_SCALE * h;
            stroke_color(BLACK);
            line(axis_x - 3, y, axis_x + 3, y);
            text(helvetica_, 8, BLACK, 60, y - 2, std::to_string(h), Align::right);
        }
        const HPDF_UINT16 dash[] = {2, 2};
        HPDF_Page_SetDash(page_, dash, 2, 0);
        stroke_color(BLACK);
        line(LEFT_MARGIN, baseline, grid_right, baseline);
        HPDF_Page_SetDash(page_, nullptr, 0, 0);
        const Rgb red = rgb("#cc0000");
        auto point_y = [&](std::size_t c) { return baseline + ENTROPY_SCALE * entropies[c]; };
        stroke_color(red);
        HPDF_Page_SetLineWidth(page_, 1.5);
        for (std::size_t c = first; c + 1 < last; ++c) {
            line(column_centre(c - first), point_y(c), column_centre(c + 1 - first),
                 point_y(c + 1));
        }
        fill_color(red);
        for (std::size_t c = first; c < last; ++c) {
            HPDF_Page_Circle(page_, static_cast<HPDF_REAL>(column_centre(c - first)),
                             static_cast<HPDF_REAL>(point_y(c)), 1.8f);
            HPDF_Page_Fill(page_);
        }
    }

    const PdfExportRequest& request_;
    std::array<std::string, 12> row_labels_;
    PdfDocument document_;
    HPDF_Font helvetica_ = nullptr;
    HPDF_Font label_font_ = nullptr;
    HPDF_Page page_ = nullptr;
    PdfPageLayout layout_;
};

} // namespace

PdfPageLayout pdf_page_layout(std::size_t columns, bool show_entropy) {
    PdfPageLayout layout;
    const double available =
        A4_LANDSCAPE_HEIGHT - TOP_MARGIN - BOTTOM_MARGIN - (show_entropy ? ENTROPY_BAND : 0.0);
    const double vertical = available / ROWS;
    const double width = A4_LANDSCAPE_WIDTH - LEFT_MARGIN - RIGHT_MARGIN;
    const int fit = std::max(1, static_cast<int>(std::floor(width / vertical)));
    const int desired = std::max(1, fit + EXTRA_COLUMNS);
    layout.cell = std::max(MIN_CELL, std::min(vertical, width / desired));
    layout.columns_per_page = std::max(1, static_cast<int>(std::floor(width / layout.cell)));
    layout.pages =
        static_cast<int>((columns + static_cast<std::size_t>(layout.columns_per_page) - 1) /
                         static_cast<std::size_t>(layout.columns_per_page));
    layout.triangle_half_size = static_cast<int>(layout.cell * 0.65 / 2);
    layout.circle_radius = static_cast<int>(layout.cell * 0.8 / 2);
    return layout;
}

std::string render_grid_pdf(const PdfExportRequest& request) {
    if (request.events == nullptr || request.events->empty()) {
        throw Error("Nothing to export.");
    }
    return PdfWriter(request).render();
}

void export_pdf(const PdfExportRequest& request, const std::filesystem::path& target) {
    write_file_atomically(target, render_grid_pdf(request));
}

} // namespace tonvale
