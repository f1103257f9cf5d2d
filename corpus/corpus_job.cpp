#include "corpus/corpus_job.hpp"

#include "analysis/analysis_option_rules.hpp"
#include "base/error.hpp"
#include "base/number_text.hpp"
#include "corpus/internal/corpus_output.hpp"
#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/run_record.hpp"
#include "corpus/memory_reuse.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

namespace tonvale {
namespace {

using Clock = std::chrono::steady_clock;

// What a worker hands to the writer for one score.
struct PieceOutput {
    bool failed = false;
    PieceRecords records; // records.piece holds the error record of a failed score
    CorpusTotals totals;
};

PieceOutput analyse(const ScoreFile& file, const CorpusAnalysisSettings& settings,
                    bool agreement_columns) {
    PieceOutput output;
    std::string failure = file.problem;
    try {
        if (!failure.empty()) {
            throw Error(failure);
        }
        const Clock::time_point start = Clock::now();
        const PieceFacts piece = analyze_piece(file.path, settings, file.analysis);
        const std::chrono::duration<double> seconds = Clock::now() - start;
        output.records =
            piece_records(file, piece, seconds.count(), agreement_columns, output.totals);
        return output;
    } catch (const std::bad_alloc&) {
        failure = "not enough memory to analyse the score";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    output = PieceOutput{};
    output.failed = true;
    output.records.piece = error_record(file.name, failure);
    output.totals.failures = 1;
    return output;
}

// The scores in hand between the workers and the writer. The writer takes them in order,
// so a slow score holds back the finished ones after it; workers go on past it (the
// largest scores take hundreds of times longer than most) until MAX_AHEAD scores or
// MAX_WAITING_BYTES of finished records wait, which bounds the memory they hold.
class PieceQueue {
public:
    static constexpr std::size_t MAX_AHEAD = 256;
    static constexpr std::size_t MAX_WAITING_BYTES = 8u << 20;

    explicit PieceQueue(std::size_t total) : total_(total) {}

    // The next score for a worker, or nothing once the run stops or every score is taken.
    std::optional<std::size_t> take(const std::atomic<bool>* cancel) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] {
            return stopping_ || next_ >= total_ ||
                   (next_ < written_ + MAX_AHEAD && waiting_bytes_ <= MAX_WAITING_BYTES);
        });
        if (stopping_ || next_ >= total_ || (cancel != nullptr && cancel->load())) {
            return std::nullopt;
        }
        return next_++;
    }

    void finish(std::size_t index, PieceOutput output) {
        std::lock_guard lock(mutex_);
        ++done_;
        failed_ += output.failed ? 1 : 0;
        waiting_bytes_ += size_of(output);
        finished_.emplace(index, std::move(output));
        if (worth_writing()) {
            ready_.notify_one();
        }
    }

    // Waits up to `timeout` for a batch of scores in order; returns those finished in order.
    std::vector<PieceOutput> collect(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        ready_.wait_for(lock, timeout, [&] { return worth_writing(); });
        std::vector<PieceOutput> outputs;
        for (auto it = finished_.find(written_); it != finished_.end() && it->first == written_;
             it = finished_.erase(it), ++written_) {
            waiting_bytes_ -= size_of(it->second);
            outputs.push_back(std::move(it->second));
        }
        if (!outputs.empty()) {
            room_.notify_all();
        }
        return outputs;
    }

    void stop() {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        room_.notify_all();
    }

    CorpusProgress progress() const {
        std::lock_guard lock(mutex_);
        return {done_, failed_, total_, 0};
    }

private:
    // Waking the writer for every score would take a processor from a worker hundreds of
    // times a second; it is woken for a batch, for the last scores, or before the
    // workers would have to wait for room.
    static constexpr std::size_t WRITE_BATCH = 32;

    bool worth_writing() const {
        return finished_.contains(written_) &&
               (finished_.size() >= WRITE_BATCH || done_ == total_ ||
                next_ >= written_ + MAX_AHEAD / 2 || waiting_bytes_ > MAX_WAITING_BYTES / 2);
    }

    static std::size_t size_of(const PieceOutput& output) {
        return output.records.piece.size() + output.records.events.size() +
               output.records.root_motion.size() + output.records.agreement.size() +
               output.records.keys.size();
    }

    const std::size_t total_;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable ready_;
    std::size_t next_ = 0;
    std::size_t written_ = 0;
    std::size_t done_ = 0;
    std::size_t failed_ = 0;
    std::size_t waiting_bytes_ = 0;
    bool stopping_ = false;
    std::map<std::size_t, PieceOutput> finished_;
};

// Stops the workers before they are joined, however the writer leaves.
struct StopOnExit {
    PieceQueue& queue;
    ~StopOnExit() { queue.stop(); }
};

// The corpus as the summary names it: the last name of each PATH.
std::string corpus_name(const std::vector<std::filesystem::path>& roots) {
    std::string name;
    for (const std::filesystem::path& root : roots) {
        std::filesystem::path path = root.lexically_normal();
        if (!path.has_filename() && path.has_parent_path()) {
            path = path.parent_path();
        }
        if (path.filename() == "." || path.filename() == ".." || path.filename().empty()) {
            path = std::filesystem::absolute(path).lexically_normal();
            path = path.has_filename() ? path : path.parent_path();
        }
        name += (name.empty() ? "" : ", ") + path.filename().string();
    }
    return name;
}

// The options as the main window sums them up, and every switch set away from its
// start-up value (time segments always have the anacrusis and the searches off).
std::string options_line(const CorpusAnalysisSettings& settings) {
    const AnalysisOptions& options = settings.options;
    const bool event_mode = options.analysis_mode == AnalysisMode::Event;
    const std::pair<bool, std::string> switches[] = {
        {event_mode && !options.include_anacrusis, "Anacrusis: off"},
        {event_mode && !options.arpeggio_searching, "Arpeggio search: off"},
        {event_mode && !options.neighbour_notes_searching, "Neighbour-note search: off"},
        {!options.remove_repeats, "Repeats: kept"},
        {!options.include_non_drive_events, "Events without drives: left out"},
        {options.min_duration > 0,
         "Shortest note: " + plain_number_text(options.min_duration) + " quarter notes"},
        {settings.rule_params.has_value(), "Strengths and bonuses: the preset's"}};
    std::string line = options_summary(options);
    for (const auto& [set, text] : switches) {
        if (set) {
            line += " \u00b7 " + text;
        }
    }
    return line;
}

unsigned worker_count(unsigned requested, std::size_t scores) {
    unsigned jobs = requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(jobs, scores)));
}

// run.json of the run, but for its counts and end.
RunRecord run_record(const CorpusRequest& request) {
    RunRecord record;
    record.version = TONVALE_VERSION;
    record.settings = run_settings(request.settings);
    for (const std::filesystem::path& root : request.roots) {
        record.paths.push_back(root.string());
    }
    if (request.shard.count > 1) {
        record.shard = request.shard;
    }
    record.started = utc_timestamp();
    return record;
}

} // namespace

CorpusOutcome run_corpus_job(const CorpusRequest& request, const CorpusProgressCallback& progress,
                             const std::atomic<bool>* cancel) {
    const Clock::time_point start = Clock::now();
    RunRecord record = run_record(request);
    std::vector<ScoreFile> files = find_score_files(request.roots);
    // Decided before the shares are taken, so that every shard's tables have the columns of
    // one run over the whole corpus.
    const bool agreement = std::any_of(
        files.begin(), files.end(), [](const ScoreFile& file) { return !file.analysis.empty(); });
    std::erase_if(files,
                  [&](const ScoreFile& file) { return !in_shard(file.name, request.shard); });
    CorpusOutput output(request.output_folder, agreement, request.workbook,
                        {corpus_name(request.roots), options_line(request.settings)},
                        request.settings.options.functions);

    const unsigned jobs = worker_count(request.jobs, files.size());
    PieceQueue queue(files.size());
    std::vector<std::jthread> workers;
    StopOnExit stop_on_exit{queue};
    for (unsigned i = 0; i < jobs; ++i) {
        workers.emplace_back([&] {
            prefer_huge_pages_for_thread_heap();
            while (const auto index = queue.take(cancel)) {
                queue.finish(*index, analyse(files[*index], request.settings, agreement));
            }
        });
    }

    const auto report = [&] {
        if (progress) {
            CorpusProgress now = queue.progress();
            now.elapsed_seconds = std::chrono::duration<double>(Clock::now() - start).count();
            progress(now);
        }
    };
    CorpusOutcome outcome;
    report();
    for (std::size_t written = 0; written < files.size();) {
        if (cancel != nullptr && cancel->load()) {
            outcome.cancelled = true;
            return outcome;
        }
        for (PieceOutput& piece : queue.collect(std::chrono::milliseconds(500))) {
            if (piece.failed) {
                output.add_error(piece.records.piece);
                ++outcome.failed;
            } else {
                output.add_piece(piece.records.piece, piece.records.events,
                                 piece.records.root_motion, piece.records.agreement,
                                 piece.records.keys);
                ++outcome.analysed;
            }
            output.totals().add(piece.totals);
            ++written;
        }
        report();
    }
    outcome.with_analysis = output.totals().analyses;
    outcome.analysis_failures = output.totals().analysis_failures;
    record.counts = {files.size(), outcome.analysed, outcome.failed, outcome.with_analysis,
                     outcome.analysis_failures};
    record.ended = utc_timestamp();
    output.commit(run_record_text(record));
    return outcome;
}

} // namespace tonvale
