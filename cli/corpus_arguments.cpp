#include "cli/corpus_arguments.hpp"

#include "base/error.hpp"

namespace tonvale::cli {

const std::string CORPUS_USAGE = R"(Usage: tonvale-cli corpus PATH... --out DIR [OPTIONS]

Analyses every score (.xml, .musicxml, .mxl) under the PATHs (folders are searched
through all their subfolders) on several threads and writes into DIR the tables
pieces.csv, events.csv, root_motion.csv, root_motion_pieces.csv and errors.csv, the
summary summary.pdf and run.json, which records the version, the settings in force, the
PATHs, the shard, the counts and the times of the run. A score that cannot be read
becomes a row of errors.csv, as does every FIFO, socket, device and broken or looping
link. Scores are named by their paths under their PATH; when two PATHs would give one
name, each name has its PATH's own name in front. Scores
with a RomanText analysis beside them ("<stem>__analysis.txt" or ".rntxt" beside
"<stem>__score.mxl", or "analysis.txt" beside the only score of its folder) are
compared with it as "tonvale-cli compare" does, into agreement.csv and more columns
of pieces.csv.
Exit status: 0 when every score was analysed, 2 when some could not be, 1 when the run
could not be made, 130 or 143 when interrupted (then DIR is left as it was).

  --out DIR                        the folder of the tables (made when missing)
  --jobs N                         worker threads (default: one per processor core)
  --shard K/N                      analyse only share K of N of the scores, chosen by
                                   a hash of each score's path (see corpus-merge)
  --xlsx                           also write tables.xlsx: every table as a sheet of
                                   one workbook, numbers as numbers and text as text
  --quiet                          no progress line and no closing line

)" + ANALYSIS_OPTIONS_USAGE +
                                 R"(  --help                           show this text
)";

const char* const CORPUS_MERGE_USAGE = R"(Usage: tonvale-cli corpus-merge DIR... --out DIR

Combines the folders that "tonvale-cli corpus --shard K/N" wrote for the shares of one
corpus into the tables, summary and run.json that one run over the whole corpus writes
(the analysis and run times aside), tables.xlsx among them when a folder has it. Refuses, with one line naming the folder and table,
and writing nothing: a folder whose run did not finish (no run.json), shards of other
versions or settings, a set of shards that is not each of 1 to N once, and tables that
are cut short, hold fields over 1 MiB or bytes that are not UTF-8, or disagree with each
other or with run.json.
Exit status: 0 when merged, 1 when refused or the output could not be written.

  --out DIR                        the folder of the combined tables (made when missing)
  --xlsx                           write tables.xlsx even when no folder has it
  --help                           show this text
)";

namespace {

constexpr unsigned MAX_SHARDS = 1'000'000;

Shard parse_shard(const std::string& option, const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) {
        invalid_option_value(option, text);
    }
    const auto count = whole_number(std::string_view(text).substr(slash + 1), 1, MAX_SHARDS);
    const auto index =
        count ? whole_number(std::string_view(text).substr(0, slash), 1, *count) : std::nullopt;
    if (!index) {
        invalid_option_value(option, text);
    }
    return {static_cast<int>(*index), static_cast<int>(*count)};
}

// Walks the arguments: `option` takes the options it knows (returning true), the rest
// are folders or files.
template <typename Option>
void walk(const std::vector<std::string>& args, std::vector<std::filesystem::path>& paths,
          Option option) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& { return option_value(args, i); };
        if (option(arg, i, value)) {
            continue;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            throw Error("unknown option " + arg);
        }
        paths.emplace_back(arg);
    }
}

} // namespace

CorpusArguments parse_corpus_arguments(const std::vector<std::string>& args) {
    CorpusArguments parsed;
    walk(args, parsed.roots, [&](const std::string& arg, std::size_t& i, auto& value) {
        if (read_analysis_option(args, i, parsed.analysis)) {
            return true;
        }
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--out") {
            parsed.output_folder = value();
        } else if (arg == "--jobs") {
            parsed.jobs = read_job_count(arg, value());
        } else if (arg == "--shard") {
            parsed.shard = parse_shard(arg, value());
        } else if (arg == "--xlsx") {
            parsed.workbook = true;
        } else if (arg == "--quiet") {
            parsed.quiet = true;
        } else {
            return false;
        }
        return true;
    });
    if (parsed.help) {
        return parsed;
    }
    if (parsed.roots.empty()) {
        throw Error("no PATH given (try tonvale-cli corpus --help)");
    }
    if (parsed.output_folder.empty()) {
        throw Error("no --out DIR given (try tonvale-cli corpus --help)");
    }
    return parsed;
}

CorpusMergeArguments parse_corpus_merge_arguments(const std::vector<std::string>& args) {
    CorpusMergeArguments parsed;
    walk(args, parsed.inputs, [&](const std::string& arg, std::size_t&, auto& value) {
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--out") {
            parsed.output_folder = value();
        } else if (arg == "--xlsx") {
            parsed.workbook = true;
        } else {
            return false;
        }
        return true;
    });
    if (parsed.help) {
        return parsed;
    }
    if (parsed.inputs.empty()) {
        throw Error("no DIR to merge given (try tonvale-cli corpus-merge --help)");
    }
    if (parsed.output_folder.empty()) {
        throw Error("no --out DIR given (try tonvale-cli corpus-merge --help)");
    }
    return parsed;
}

} // namespace tonvale::cli
