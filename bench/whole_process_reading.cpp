// The whole `tonvale-cli analyze` process on the eight largest .mxl scores of the corpus
// against the floor of reading them: a process that only inflates the root member with
// libdeflate (inflate_only). Each run is a fresh process pinned to one core, its listing
// sent to /dev/null; times are its processor time (user and system), the best of RUNS
// interleaved runs, and memory its peak resident size. The timeline is what the score's
// notes take in memory once read (elements and their pitch arrays).

#include "base/bounded_file.hpp"
#include "bench_support.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/mxl_archive.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int RUNS = 11;
constexpr int SCORES = 8;
constexpr double TARGET_TIME_RATIO = 1.5;
constexpr double TARGET_SPARE_MIB = 16;

struct Usage {
    double seconds = 1e300;
    double peak_mib = 0;
};

// Runs the program with its output thrown away, on the core this process runs on.
Usage run_here(const std::vector<std::string>& arguments) {
    const int core = sched_getcpu();
    const pid_t child = fork();
    if (child == 0) {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(core, &cores);
        sched_setaffinity(0, sizeof cores, &cores);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed on %s\n", arguments[0].c_str(), arguments.back().c_str());
        std::exit(1);
    }
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
    };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime),
            static_cast<double>(usage.ru_maxrss) / 1024.0};
}

// A process forked while this one is still small, which starts the measured ones: a child
// counts the resident size of the process it was forked from into its own peak.
class Launcher {
public:
    Launcher() {
        if (pipe(requests_) != 0 || pipe(replies_) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        pid_ = fork();
        if (pid_ == 0) {
            serve();
        }
        close(requests_[0]);
        close(replies_[1]);
    }
    ~Launcher() {
        close(requests_[1]);
        close(replies_[0]);
        waitpid(pid_, nullptr, 0);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    Usage run(const std::vector<std::string>& arguments) {
        std::string request;
        for (const std::string& argument : arguments) {
            request += argument;
            request += '\0';
        }
        const std::size_t size = request.size();
        Usage usage;
        if (write(requests_[1], &size, sizeof size) != sizeof size ||
            write(requests_[1], request.data(), size) != static_cast<ssize_t>(size) ||
            read(replies_[0], &usage, sizeof usage) != sizeof usage) {
            std::fprintf(stderr, "the launcher stopped\n");
            std::exit(1);
        }
        return usage;
    }

private:
    [[noreturn]] void serve() {
        close(requests_[1]);
        close(replies_[0]);
        std::size_t size = 0;
        while (read(requests_[0], &size, sizeof size) == sizeof size) {
            std::string request(size, '\0');
            if (read(requests_[0], request.data(), size) != static_cast<ssize_t>(size)) {
                break;
            }
            std::vector<std::string> arguments;
            for (std::size_t start = 0; start < size;) {
                const std::size_t end = request.find('\0', start);
                arguments.push_back(request.substr(start, end - start));
                start = end + 1;
            }
            const Usage usage = run_here(arguments);
            if (write(replies_[1], &usage, sizeof usage) != sizeof usage) {
                break;
            }
        }
        _exit(0);
    }

    int requests_[2] = {-1, -1};
    int replies_[2] = {-1, -1};
    pid_t pid_ = -1;
};

double timeline_mib(const fs::path& score) {
    const tonvale::Score read = tonvale::read_score(score);
    double bytes = static_cast<double>(read.elements.capacity() * sizeof(tonvale::TimelineElement));
    for (const tonvale::TimelineElement& element : read.elements) {
        // Few pitches are held in place; more take a heap block, which holds its size and
        // rounds up to 16 bytes.
        if (element.pitches.size() > tonvale::PitchList::LOCAL) {
            bytes += static_cast<double>((element.pitches.size() * sizeof(int) + 8 + 15) / 16 * 16);
        }
    }
    return bytes / (1024.0 * 1024.0);
}

std::vector<fs::path> largest_mxl_scores() {
    std::vector<std::pair<std::uintmax_t, fs::path>> found;
    for (const auto& entry : fs::recursive_directory_iterator(TONVALE_CORPUS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".mxl") {
            found.emplace_back(entry.file_size(), entry.path());
        }
    }
    std::sort(found.rbegin(), found.rend());
    std::vector<fs::path> scores;
    for (std::size_t i = 0; i < found.size() && i < SCORES; ++i) {
        scores.push_back(found[i].second);
    }
    return scores;
}

} // namespace

int main() {
    Launcher launcher;
    if (!fs::is_directory(TONVALE_CORPUS_DIR)) {
        std::printf("no corpus under %s\n", TONVALE_CORPUS_DIR);
        return 0;
    }
    const std::vector<fs::path> scores = largest_mxl_scores();
    std::printf("%-32s %8s %8s %7s %9s %9s %9s %9s\n", "score", "cli ms", "floor ms", "ratio",
                "cli MiB", "floor MiB", "timeline", "spare MiB");
    double worst_ratio = 0;
    double worst_spare = 0;
    for (const fs::path& score : scores) {
        const std::string member =
            tonvale::extract_mxl_root(tonvale::read_bounded_file(score)).member;
        Usage cli, floor;
        for (int i = 0; i < RUNS; ++i) {
            const Usage a = launcher.run({TONVALE_CLI, "analyze", score.string()});
            const Usage b = launcher.run({INFLATE_ONLY, score.string(), member});
            cli = {std::min(cli.seconds, a.seconds), std::max(cli.peak_mib, a.peak_mib)};
            floor = {std::min(floor.seconds, b.seconds), std::max(floor.peak_mib, b.peak_mib)};
        }
        const double timeline = timeline_mib(score);
        const double ratio = cli.seconds / floor.seconds;
        const double spare = cli.peak_mib - timeline;
        worst_ratio = std::max(worst_ratio, ratio);
        worst_spare = std::max(worst_spare, spare);
        std::printf("%-32s %8.1f %8.1f %7.2f %9.1f %9.1f %9.1f %9.1f\n", score.filename().c_str(),
                    cli.seconds * 1e3, floor.seconds * 1e3, ratio, cli.peak_mib, floor.peak_mib,
                    timeline, spare);
    }
    std::printf("worst: the whole analysis %.2fx the inflating alone (target <= %.1f); peak "
                "%.1f MiB beyond the timeline (target <= %.0f)\n",
                worst_ratio, TARGET_TIME_RATIO, worst_spare, TARGET_SPARE_MIB);
    return 0;
}
