#pragma once

#include "harmony/strength_map.hpp"
#include "results/event_labels.hpp"
#include "score/event_map.hpp"
#include "scoring/rule_parameters.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// What the PDF of a grid shows.
// A first page before the grid's: what the grid shows and how to read it.
struct PdfTitlePage {
    std::string title;                      // the piece's, or the file's name
    std::string composer;                   // empty when the score names none
    std::vector<std::string> options_lines; // the options in force, one line each
};

struct PdfExportRequest {
    const EventMap* events = nullptr; // one column per event, in key order
    bool color = true;                // fill shapes by strength category
    bool show_resolutions = false;
    bool show_entropy = false;
    std::optional<StrengthMap> strength_map;
    std::optional<RuleParams> rule_params;
    std::string footer_file_name;           // left of the footer; empty for none
    std::filesystem::path font_path;        // a TrueType font holding ♭, ♯ and superscripts
    const EventLabels* labels = nullptr;    // column labels other than the keys' bar.beat
    std::optional<PdfTitlePage> title_page; // none: the grid's pages alone
};

// Cell size and pagination on an A4 landscape page, in points.
struct PdfPageLayout {
    double cell = 0;
    int columns_per_page = 1;
    int pages = 0;
    int triangle_half_size = 0;
    int circle_radius = 0;
};

PdfPageLayout pdf_page_layout(std::size_t columns, bool show_entropy);

// The finished PDF document. Throws Error ("Nothing to export." for a grid without
// columns, or the writer's failure, such as an unreadable font).
std::string render_grid_pdf(const PdfExportRequest& request);

// Renders the document in memory and only then writes it to `target`, replacing the
// file whole; a failure leaves any earlier file untouched.
void export_pdf(const PdfExportRequest& request, const std::filesystem::path& target);

} // namespace tonvale
