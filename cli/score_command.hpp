#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tonvale::cli {

// A command that reads one score and prints what it makes of it:
// `tonvale-cli NAME [FLAGS] SCORE`.
struct ScoreCommand {
    const char* name;               // "timeline"
    const char* usage;              // printed for --help or -h
    std::vector<std::string> flags; // the on/off options it takes ("--warnings")
    const char* output;             // what it prints, for when it cannot: "the timeline"
};

// Takes the arguments after the command's name, hands the SCORE and the flags given to
// `produce` and prints what it returns on standard output. Bad arguments, the readers'
// errors and a failed write are one line "tonvale-cli NAME: ..." on standard error and
// status 1.
int run_score_command(
    const ScoreCommand& command, const std::vector<std::string>& args,
    const std::function<std::string(const std::string& score, const std::set<std::string>& flags)>&
        produce);

} // namespace tonvale::cli
