#include "base/error.hpp"
#include "cli/commands.hpp"
#include "cli/corpus_arguments.hpp"
#include "cli/progress_line.hpp"
#include "corpus/corpus_job.hpp"
#include "corpus/corpus_merge.hpp"

#include <atomic>
#include <csignal>
#include <iostream>

namespace tonvale::cli {
namespace {

// Set by the first SIGINT or SIGTERM; the run then starts no more scores and writes
// nothing. A lock-free atomic may be stored from a signal handler.
std::atomic<bool> interrupted{false};
volatile std::sig_atomic_t interrupting_signal = 0;
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void on_interrupt(int signal_number) {
    interrupting_signal = signal_number;
    interrupted.store(true);
}

void catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

CorpusAnalysisSettings analysis_settings(const AnalysisArguments& arguments) {
    ResolvedAnalysis resolved = resolve_analysis(arguments);
    return {std::move(resolved.options), std::move(resolved.rule_params)};
}

int corpus(const CorpusArguments& arguments) {
    CorpusRequest request;
    request.roots = arguments.roots;
    request.output_folder = arguments.output_folder;
    request.settings = analysis_settings(arguments.analysis);
    request.jobs = arguments.jobs;
    request.shard = arguments.shard;
    request.workbook = arguments.workbook;

    ProgressLine line(stderr);
    CorpusProgress last;
    catch_interrupts();
    const CorpusOutcome outcome = run_corpus_job(
        request,
        [&](const CorpusProgress& progress) {
            last = progress;
            if (!arguments.quiet) {
                line.update(progress);
            }
        },
        &interrupted);
    if (!arguments.quiet) {
        line.finish(last);
    }
    const std::string folder = arguments.output_folder.string();
    if (outcome.cancelled) {
        std::cerr << "tonvale-cli: interrupted; no tables were written, " << folder
                  << " holds what it held before\n";
        return 128 + static_cast<int>(interrupting_signal);
    }
    if (!arguments.quiet) {
        std::cerr << "tonvale-cli: " << outcome.analysed << " scores analysed, " << outcome.failed
                  << " could not be read or analysed; ";
        if (outcome.with_analysis > 0) {
            std::cerr << outcome.with_analysis << " with an analysis beside them, of which "
                      << outcome.analysis_failures
                      << " could not be read or placed (see agreement.csv); ";
        }
        std::cerr << "tables in " << folder << "\n";
    }
    return outcome.failed == 0 ? 0 : 2;
}

} // namespace

int run_corpus(const std::vector<std::string>& args) {
    try {
        const CorpusArguments arguments = parse_corpus_arguments(args);
        if (arguments.help) {
            std::cout << CORPUS_USAGE;
            return 0;
        }
        return corpus(arguments);
    } catch (const std::exception& e) {
        std::cerr << "tonvale-cli: " << e.what() << "\n";
        return 1;
    }
}

int run_corpus_merge(const std::vector<std::string>& args) {
    try {
        const CorpusMergeArguments arguments = parse_corpus_merge_arguments(args);
        if (arguments.help) {
            std::cout << CORPUS_MERGE_USAGE;
            return 0;
        }
        merge_corpus_folders(arguments.inputs, arguments.output_folder, arguments.workbook);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "tonvale-cli: " << e.what() << "\n";
        return 1;
    }
}

} // namespace tonvale::cli
