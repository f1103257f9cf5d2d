#pragma once

#include <string>
#include <vector>

namespace tonvale::cli {

// Each command gets the arguments after its name and returns the exit status.
// Errors are one line on standard error and status 1.
int run_timeline(const std::vector<std::string>& args);
int run_analyze(const std::vector<std::string>& args);

} // namespace tonvale::cli
