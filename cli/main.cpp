#include "cli/commands.hpp"
#include "corpus/memory_reuse.hpp"

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const USAGE = R"(Usage: tonvale-cli COMMAND [ARGS...]

Harmonic analysis of MusicXML scores on the command line.

Commands:
  timeline SCORE    print the flattened timeline of a score (.xml, .musicxml, .mxl) as JSON
  report SCORE      say what the score reader met in a score and what it corrected
  analyze INPUT     analyse a score, a timeline JSON or an analysis text file and write
                    the listing, the analysis file, the entropy review or the event map
  explain INPUT --bar N [--beat B]
                    explain the events of a bar: their notes, strengths and entropy
  corpus PATH...    analyse every score under the PATHs into tables and a summary PDF
  corpus-merge DIR...
                    combine the tables of corpus runs over shares of one corpus
  compare SCORE ANALYSIS
                    measure how far the analysis of a score is from a Roman-numeral
                    analysis of it (RomanText)

Run "tonvale-cli COMMAND --help" for the options of a command.
)";

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << USAGE;
        return 1;
    }
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << USAGE;
        return 0;
    }
    if (args[0] == "--version") {
        std::cout << "tonvale-cli " TONVALE_VERSION "\n";
        return 0;
    }
    const std::map<std::string, std::function<int(const std::vector<std::string>&)>> commands = {
        {"timeline", tonvale::cli::run_timeline}, {"report", tonvale::cli::run_report},
        {"analyze", tonvale::cli::run_analyze},   {"explain", tonvale::cli::run_explain},
        {"corpus", tonvale::cli::run_corpus},     {"corpus-merge", tonvale::cli::run_corpus_merge},
        {"compare", tonvale::cli::run_compare},
    };
    auto it = commands.find(args[0]);
    if (it == commands.end()) {
        std::cerr << "tonvale-cli: unknown command \"" << args[0]
                  << "\" (try tonvale-cli --help)\n";
        return 1;
    }
    // Every command reads a whole score (or tables) into memory and builds on it, as a
    // corpus worker does: the same settings spare it most page faults.
    tonvale::keep_freed_memory();
    tonvale::prefer_huge_pages_for_main_heap();
    return it->second(std::vector<std::string>(args.begin() + 1, args.end()));
}
