#include "cli/commands.hpp"

#include "engine/error.hpp"
#include "engine/measure_alignment.hpp"
#include "engine/musicxml_reader.hpp"
#include "engine/timeline_json.hpp"

#include <algorithm>
#include <cstdio>
#include <iostream>

namespace tonvale::cli {
namespace {

const char* const TIMELINE_USAGE = R"(Usage: tonvale-cli timeline [--warnings] SCORE

Prints the flattened timeline of a MusicXML score (.xml, .musicxml or compressed .mxl)
as JSON: its time signatures, then every note and chord with offset and duration in
quarter notes ("3/2") and sounding MIDI pitches, one record a line.

Measure N of every part starts at the same offset. Where a part's own durations put a
bar line elsewhere (a measure over- or underfilled, whole-measure rests of another
length, parts in different metres), the reader moves the part's next measure.

Options:
  --warnings   list every such move on standard error, one line each, and how many
)";

void print_warnings(const Score& score) {
    for (const Realignment& realignment : score.realignments) {
        std::cerr << "tonvale-cli timeline: warning: " << describe_realignment(realignment) << '\n';
    }
    if (!score.realignments.empty()) {
        std::cerr << "tonvale-cli timeline: " << score.realignments.size()
                  << (score.realignments.size() == 1 ? " bar line" : " bar lines")
                  << " moved to keep the parts in step\n";
    }
}

int fail(std::string message) {
    // One line, whatever the message holds.
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::cerr << "tonvale-cli timeline: " << message << '\n';
    return 1;
}

} // namespace

int run_timeline(const std::vector<std::string>& args) {
    std::string score_path;
    bool warnings = false;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << TIMELINE_USAGE;
            return 0;
        }
        if (arg == "--warnings") {
            warnings = true;
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option \"" + arg + "\" (try tonvale-cli timeline --help)");
        }
        if (!score_path.empty()) {
            return fail("unexpected argument \"" + arg + "\": give one SCORE");
        }
        score_path = arg;
    }
    if (score_path.empty()) {
        return fail("missing SCORE (try tonvale-cli timeline --help)");
    }
    std::string json;
    try {
        const Score score = read_score(score_path);
        if (warnings) {
            print_warnings(score);
        }
        json = write_timeline_json(score);
    } catch (const Error& error) {
        return fail(error.what());
    } catch (const std::bad_alloc&) {
        return fail("out of memory reading " + score_path);
    }
    if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() ||
        std::fflush(stdout) != 0) {
        return fail("cannot write the timeline to standard output");
    }
    return 0;
}

} // namespace tonvale::cli
