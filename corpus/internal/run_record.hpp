#pragma once

#include "corpus/internal/piece_analysis.hpp"
#include "corpus/score_files.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tonvale {

// The file of a corpus folder that says how its tables were made (README.md documents it).
inline constexpr std::string_view RUN_RECORD = "run.json";

// What a run did with the scores it was given.
struct RunCounts {
    std::size_t scores = 0; // analysed and failed
    std::size_t analysed = 0;
    std::size_t failed = 0;
    std::size_t with_analysis = 0;
    std::size_t analysis_failures = 0;
};

// What run.json holds: the program's version, every analysis setting in force (named as
// the options are, each value as its JSON text), the roots as given, the shard of a
// sharded run, the counts, and when the run started and ended (ISO 8601, UTC).
struct RunRecord {
    std::string version;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> paths;
    std::optional<Shard> shard;
    RunCounts counts;
    std::string started;
    std::string ended;
};

// The settings as run.json names them: the analysis options, the strength map and the
// rule parameters in force (the defaults where none were given).
std::vector<std::pair<std::string, std::string>>
run_settings(const CorpusAnalysisSettings& settings);

// The time now as run.json writes it: "2024-05-01T14:03:07Z".
std::string utc_timestamp();

// The text of run.json, two-space indent, ending with a line break.
std::string run_record_text(const RunRecord& record);

// Reads the run.json of a corpus folder. Throws Error naming the file when it is missing
// (its run did not finish), too large, or not the record of a corpus run.
RunRecord read_run_record(const std::filesystem::path& folder);

} // namespace tonvale
