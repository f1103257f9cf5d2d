// The corpus job over every score of the corpus: scores per second (wall time, best of
// RUNS runs, interleaved) with 1 and 2 worker threads, the processor time they took, and
// the peak resident memory of each configuration against that of the largest scores
// analysed alone. Every run is a child process of its own, so that its peak memory is its own.
// On a machine shared with other work the wall times (and so the speed-up) vary; the
// processor seconds show how much of the machine the run had.

#include "corpus/corpus_job.hpp"
#include "corpus/memory_reuse.hpp"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 9;

struct Measure {
    double seconds = 0;
    double cpu_seconds = 0;
    std::size_t scores = 0;
    long peak_kilobytes = 0;
};

// Runs the job in a child process; its figures come back through a pipe.
Measure measure(const std::vector<fs::path>& roots, unsigned jobs) {
    int channel[2];
    if (pipe(channel) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        tonvale::keep_freed_memory(); // as tonvale-cli corpus does
        const fs::path out =
            fs::temp_directory_path() / ("tonvale-bench-" + std::to_string(getpid()));
        tonvale::CorpusRequest request;
        request.roots = roots;
        request.output_folder = out;
        request.jobs = jobs;
        const auto start = std::chrono::steady_clock::now();
        const tonvale::CorpusOutcome outcome = tonvale::run_corpus_job(request);
        Measure result;
        result.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result.scores = outcome.analysed + outcome.failed;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        result.peak_kilobytes = usage.ru_maxrss;
        result.cpu_seconds =
            static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        fs::remove_all(out);
        if (write(channel[1], &result, sizeof result) != sizeof result) {
            _exit(1);
        }
        _exit(0);
    }
    close(channel[1]);
    Measure result;
    if (read(channel[0], &result, sizeof result) != sizeof result) {
        result = {};
    }
    close(channel[0]);
    waitpid(child, nullptr, 0);
    return result;
}

} // namespace

int main() {
    const fs::path corpus(TONVALE_CORPUS_DIR);
    if (!fs::is_directory(corpus)) {
        std::printf("no corpus under %s\n", TONVALE_CORPUS_DIR);
        return 0;
    }
    Measure best[2];
    for (int run = 0; run < RUNS; ++run) {
        for (unsigned jobs = 1; jobs <= 2; ++jobs) {
            const Measure m = measure({corpus}, jobs);
            Measure& kept = best[jobs - 1];
            if (kept.scores == 0 || m.seconds < kept.seconds) {
                kept.seconds = m.seconds;
                kept.cpu_seconds = m.cpu_seconds;
                kept.scores = m.scores;
            }
            kept.peak_kilobytes = std::max(kept.peak_kilobytes, m.peak_kilobytes);
        }
    }
    long largest = 0;
    std::string largest_name;
    for (const auto& entry : fs::directory_iterator(corpus / "large")) {
        if (entry.path().extension() == ".md") {
            continue;
        }
        const Measure alone = measure({entry.path()}, 1);
        if (alone.peak_kilobytes > largest) {
            largest = alone.peak_kilobytes;
            largest_name = entry.path().filename().string();
        }
    }
    double load[1] = {0};
    getloadavg(load, 1);
    std::printf("%zu scores under %s; load average %.2f on %u cores\n", best[0].scores,
                TONVALE_CORPUS_DIR, load[0], std::thread::hardware_concurrency());
    std::printf("%-6s %10s %12s %10s %10s\n", "jobs", "seconds", "cpu seconds", "scores/s",
                "peak MB");
    for (unsigned jobs = 1; jobs <= 2; ++jobs) {
        const Measure& m = best[jobs - 1];
        std::printf("%-6u %10.2f %12.2f %10.1f %10.1f\n", jobs, m.seconds, m.cpu_seconds,
                    static_cast<double>(m.scores) / m.seconds,
                    static_cast<double>(m.peak_kilobytes) / 1024);
    }
    std::printf("speed-up with 2 jobs: %.2fx\n", best[0].seconds / best[1].seconds);
    std::printf("largest single score alone (%s): peak %.1f MB; 2 jobs x that: %.1f MB\n",
                largest_name.c_str(), static_cast<double>(largest) / 1024,
                2.0 * static_cast<double>(largest) / 1024);
    return 0;
}
