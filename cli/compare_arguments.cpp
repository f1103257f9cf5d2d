#include "cli/compare_arguments.hpp"

#include "base/error.hpp"

namespace tonvale::cli {

const std::string COMPARE_USAGE =
    R"(Usage: tonvale-cli compare SCORE ANALYSIS [OPTIONS]

Measures how far Tonvale's reading of a score is from a Roman-numeral analysis of it in
RomanText ("m12 b3 V65/V"), frame by frame: every analysed chord lasts until the next one
and is cut into sixteenth notes, and at each one the latest event of the analysis of SCORE
is compared with it. Prints the share of frames whose strongest drive has the analyst's
root and chord quality, of the analyst's dominant sevenths (V7, viio7, viiø7) that an event
holds a dominant drive for, and of the events holding a dominant drive that lie on one;
then, measure by measure, where the two disagree. With --functions, also the share of frames
whose local key is the analyst's, whose Roman numeral has the analyst's degree (applied
part included) and whose numeral agrees in key, degree and quality, and the root, quality
and dominant-seventh figures of the functional drive.

  --json                           print JSON instead of text

)" + ANALYSIS_OPTIONS_USAGE +
    R"(
  --help                           show this text
)";

CompareRequest parse_compare_arguments(const std::vector<std::string>& args) {
    CompareRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (read_analysis_option(args, i, request.analysis_options)) {
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            request.help = true;
        } else if (arg == "--json") {
            request.json = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw Error("unknown option " + arg);
        } else if (request.score.empty()) {
            request.score = arg;
        } else if (request.analysis.empty()) {
            request.analysis = arg;
        } else {
            throw Error("unexpected argument \"" + arg +
                        "\" (compare reads a SCORE and an ANALYSIS)");
        }
    }
    if (!request.help && request.analysis.empty()) {
        throw Error("compare needs a SCORE and an ANALYSIS (try tonvale-cli compare --help)");
    }
    return request;
}

} // namespace tonvale::cli
