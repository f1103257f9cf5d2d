#include "cli/analyze_arguments.hpp"

#include "base/error.hpp"
#include "cli/analysis_arguments.hpp"

namespace tonvale::cli {

const std::string ANALYZE_USAGE =
    R"(Usage: tonvale-cli analyze INPUT [OPTIONS]

Analyses a score into drive events and writes the listing, the analysis text file,
the entropy review text or the event map. INPUT is a score (.xml, .musicxml, .mxl),
a timeline JSON (.json, as printed by "tonvale-cli timeline") or an analysis text
file (.txt; then only the listing options and the preset apply).

)" + ANALYSIS_OPTIONS_USAGE +
    R"(Outputs (any combination; PATH may be - for standard output; default --listing -):
  --listing PATH                   the results listing
  --analysis PATH                  the analysis text file
  --review PATH                    the entropy review text
  --events-json PATH               the final event map as JSON
    --provenance                   with each event's notes, strengths term by term
                                   and entropy shares (as "tonvale-cli explain")
  --pdf PATH                       the chord grid of the listed events as PDF
    --resolutions                  with resolution arrows
    --entropy                      with the entropy band
    --no-color                     shapes as outlines, without strength shading
  --annotate PATH                  a copy of the score (INPUT must be one) with a
                                   harmony above the staff at every drive event:
                                   compressed when PATH ends in .mxl, a plain
                                   document for .musicxml or .xml, else as INPUT
                                   is; never INPUT itself
    --annotate-part ID             the part that carries them (default the first)
    --annotate-strength            each drive's strength, small below the staff
    --annotate-non-drive           an en dash above the staff at events without a drive
    --annotate-sharps              roots and basses as the analysis names them (A#),
                                   not as the score writes the event's notes (Bb)
    --annotate-numerals            with --functions: the functional drive as the
                                   chord symbol and beside it its Roman numeral and
                                   key (MusicXML 4.0 <numeral>; the file then
                                   declares version 4.0)

Labels (the analysis and its files stay as they are):
  --bars-as-printed                the listing names the score's own measure numbers
                                   and the beat within the measure
  --names-as-written               the listing, the grid's rows and the annotated
                                   score spell roots and basses as the score writes
                                   those notes (Bb, not A#)

  --help                           show this text
)";

AnalyzeRequest parse_analyze_arguments(const std::vector<std::string>& args) {
    AnalyzeRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& { return option_value(args, i); };
        if (read_analysis_option(args, i, request.analysis)) {
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            request.help = true;
        } else if (arg == "--listing") {
            request.listing_path = value();
        } else if (arg == "--analysis") {
            request.analysis_path = value();
        } else if (arg == "--review") {
            request.review_path = value();
        } else if (arg == "--events-json") {
            request.events_json_path = value();
        } else if (arg == "--bars-as-printed") {
            request.display.bars_as_printed = true;
        } else if (arg == "--names-as-written") {
            request.display.names_as_written = true;
        } else if (arg == "--provenance") {
            request.provenance = true;
        } else if (arg == "--pdf") {
            request.pdf_path = value();
        } else if (arg == "--resolutions") {
            request.pdf_resolutions = true;
        } else if (arg == "--entropy") {
            request.pdf_entropy = true;
        } else if (arg == "--no-color") {
            request.pdf_color = false;
        } else if (arg == "--annotate") {
            request.annotate_path = value();
        } else if (arg == "--annotate-part") {
            request.annotation.part_id = value();
        } else if (arg == "--annotate-strength") {
            request.annotation.show_strength = true;
        } else if (arg == "--annotate-non-drive") {
            request.annotation.mark_non_drive_events = true;
        } else if (arg == "--annotate-sharps") {
            request.annotation.analysis_spelling = true;
        } else if (arg == "--annotate-numerals") {
            request.annotation.numerals = true;
        } else {
            read_input_argument(arg, request.input);
        }
    }
    if (request.help) {
        return request;
    }
    if (request.input.empty()) {
        throw Error("no INPUT given (try tonvale-cli analyze --help)");
    }
    if (request.provenance && !request.events_json_path) {
        throw Error("--provenance needs --events-json PATH");
    }
    const AnnotationOptions plain_annotation;
    if (!request.annotate_path &&
        (request.annotation.part_id ||
         request.annotation.show_strength != plain_annotation.show_strength ||
         request.annotation.mark_non_drive_events != plain_annotation.mark_non_drive_events ||
         request.annotation.analysis_spelling != plain_annotation.analysis_spelling ||
         request.annotation.numerals != plain_annotation.numerals)) {
        throw Error("the --annotate-... options need --annotate PATH");
    }
    if (request.annotation.numerals && !request.analysis.options.functions) {
        throw Error("--annotate-numerals needs --functions");
    }
    if (!request.listing_path && !request.analysis_path && !request.review_path &&
        !request.events_json_path && !request.pdf_path && !request.annotate_path) {
        request.listing_path = "-";
    }
    return request;
}

} // namespace tonvale::cli
