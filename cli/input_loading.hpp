#pragma once

#include "session/analysis_session.hpp"

#include <string>

namespace tonvale::cli {

// Loads INPUT into the session as `analyze` and `explain` read it: a score or timeline is
// analysed; errors in an analysis file name the file as the score readers' errors do.
void load_input(AnalysisSession& session, const std::string& input);

// A message of several lines as the one line a command reports: "; " between them.
std::string one_line(const std::string& message);

} // namespace tonvale::cli
