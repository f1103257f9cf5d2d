#include "cli/analysis_arguments.hpp"

#include "base/error.hpp"

namespace tonvale::cli {

const std::string ANALYSIS_OPTIONS_USAGE =
    R"(Analysis options (defaults are the desktop program's start-up values):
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
  --functions                      also read the local keys, the functional drive of
                                   each event and its Roman numeral

)";

const std::string& option_value(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) {
        throw Error("option " + args[i] + " needs a value");
    }
    return args[++i];
}

void read_input_argument(const std::string& arg, std::string& input) {
    if (arg.size() > 1 && arg[0] == '-') {
        throw Error("unknown option " + arg);
    }
    if (!input.empty()) {
        throw Error("unexpected argument \"" + arg + "\" (only one INPUT is read)");
    }
    input = arg;
}

bool read_analysis_option(const std::vector<std::string>& args, std::size_t& i,
                          AnalysisArguments& into) {
    return tonvale::read_analysis_option(
        args[i], [&] { return option_value(args, i); }, into);
}

} // namespace tonvale::cli
