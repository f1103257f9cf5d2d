#include "cli/analyze_arguments.hpp"

#include "engine/error.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tonvale::cli {

const char* const ANALYZE_USAGE = R"(Usage: tonvale-cli analyze INPUT [OPTIONS]

Analyses a score into drive events and writes the listing, the analysis text file,
the entropy review text or the event map. INPUT is a score (.xml, .musicxml, .mxl),
a timeline JSON (.json, as printed by "tonvale-cli timeline") or an analysis text
file (.txt; then only the listing options and the preset apply).

Analysis options (defaults are the desktop program's start-up values):
  --mode event|time_segment        analysis mode (default event)
  --segment-size half_beats|beats|bars
                                   time segment length (default beats)
  --no-triads                      do not recognise triads
  --no-anacrusis                   single notes do not join the next time point
  --no-arpeggio                    no arpeggio search
  --no-neighbour                   no neighbour-note search
  --keep-repeats                   list repeated patterns of events in full
  --no-non-drive                   leave events without drives out of the listing
  --min-duration Q                 ignore notes shorter than Q quarter notes
  --pedal MODE                     Off, "Every Beat", "Strong Beats", "Half Bar",
                                   "Every Bar" or Auto (default Off)
  --sensitivity 1|2|3|5|7          event change sensitivity level
  --preset FILE                    drive strength preset file

Outputs (any combination; PATH may be - for standard output; default --listing -):
  --listing PATH                   the results listing
  --analysis PATH                  the analysis text file
  --review PATH                    the entropy review text
  --events-json PATH               the final event map as JSON
  --pdf PATH                       the chord grid of the listed events as PDF
    --resolutions                  with resolution arrows
    --entropy                      with the entropy band
    --no-color                     shapes as outlines, without strength shading
  --annotate PATH                  a copy of the score (INPUT must be one) with a
                                   harmony above the staff at every drive event,
                                   .mxl when INPUT is one; never INPUT itself
    --annotate-part ID             the part that carries them (default the first)
    --annotate-strength            each drive's strength, small below the staff
    --annotate-non-drive           an en dash above the staff at events without a drive

  --help                           show this text
)";

namespace {

const std::array<const char*, 6> PEDAL_MODES = {"Off",      "Every Beat", "Strong Beats",
                                                "Half Bar", "Every Bar",  "Auto"};

[[noreturn]] void bad_value(const std::string& option, const std::string& value) {
    throw Error("invalid value for " + option + ": \"" + value + "\"");
}

double parse_duration(const std::string& option, const std::string& value) {
    double result = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size() ||
        !std::isfinite(result) || result < 0 || result > 1e6) {
        bad_value(option, value);
    }
    return result;
}

} // namespace

AnalyzeRequest parse_analyze_arguments(const std::vector<std::string>& args) {
    AnalyzeRequest request;
    auto& options = request.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) {
                throw Error("option " + arg + " needs a value");
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            request.help = true;
        } else if (arg == "--mode") {
            const std::string& mode = value();
            if (mode != "event" && mode != "time_segment") {
                bad_value(arg, mode);
            }
            options.analysis_mode = mode;
        } else if (arg == "--segment-size") {
            const std::string& size = value();
            if (size != "half_beats" && size != "beats" && size != "bars") {
                bad_value(arg, size);
            }
            options.segment_size = size;
        } else if (arg == "--no-triads") {
            options.include_triads = false;
        } else if (arg == "--no-anacrusis") {
            options.include_anacrusis = false;
        } else if (arg == "--no-arpeggio") {
            options.arpeggio_searching = false;
        } else if (arg == "--no-neighbour") {
            options.neighbour_notes_searching = false;
        } else if (arg == "--keep-repeats") {
            options.remove_repeats = false;
        } else if (arg == "--no-non-drive") {
            options.include_non_drive_events = false;
        } else if (arg == "--min-duration") {
            options.min_duration = parse_duration(arg, value());
        } else if (arg == "--pedal") {
            const std::string& mode = value();
            if (std::find(PEDAL_MODES.begin(), PEDAL_MODES.end(), mode) == PEDAL_MODES.end()) {
                bad_value(arg, mode);
            }
            options.pedal_mode = mode;
        } else if (arg == "--sensitivity") {
            const std::string& level = value();
            if (level != "1" && level != "2" && level != "3" && level != "5" && level != "7") {
                bad_value(arg, level);
            }
            request.sensitivity = std::stoi(level);
        } else if (arg == "--preset") {
            request.preset = value();
        } else if (arg == "--listing") {
            request.listing_path = value();
        } else if (arg == "--analysis") {
            request.analysis_path = value();
        } else if (arg == "--review") {
            request.review_path = value();
        } else if (arg == "--events-json") {
            request.events_json_path = value();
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
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw Error("unknown option " + arg);
        } else if (request.input.empty()) {
            request.input = arg;
        } else {
            throw Error("unexpected argument \"" + arg + "\" (only one INPUT is read)");
        }
    }
    if (request.help) {
        return request;
    }
    if (request.input.empty()) {
        throw Error("no INPUT given (try tonvale-cli analyze --help)");
    }
    const AnnotationOptions plain_annotation;
    if (!request.annotate_path &&
        (request.annotation.part_id ||
         request.annotation.show_strength != plain_annotation.show_strength ||
         request.annotation.mark_non_drive_events != plain_annotation.mark_non_drive_events)) {
        throw Error("the --annotate-... options need --annotate PATH");
    }
    if (!request.listing_path && !request.analysis_path && !request.review_path &&
        !request.events_json_path && !request.pdf_path && !request.annotate_path) {
        request.listing_path = "-";
    }
    return request;
}

} // namespace tonvale::cli
