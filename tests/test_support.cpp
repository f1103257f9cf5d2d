#include "test_support.hpp"

#include "engine/error.hpp"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tonvale::testing {

namespace fs = std::filesystem;

fs::path corpus_dir() {
    fs::path dir = TONVALE_CORPUS_DIR;
    return fs::is_directory(dir) ? dir : fs::path();
}

fs::path fixtures_dir() {
    return TONVALE_FIXTURES_DIR;
}

fs::path cli_path() {
    return TONVALE_CLI;
}

TempDir::TempDir() {
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / ("tonvale-test-" + std::to_string(rd()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

CommandResult run_command(const std::string& command) {
    TempDir dir;
    fs::path out = dir / "out";
    fs::path err = dir / "err";
    std::string full = command + " >'" + out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(full.c_str());
    CommandResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

FullDiskOutcome write_on_full_disk(const std::function<void()>& write,
                                   unsigned long max_file_bytes) {
    pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("cannot fork");
    }
    if (child == 0) {
        // Past the limit a write fails with EFBIG instead of killing the process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{max_file_bytes, max_file_bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            write();
        } catch (const Error&) {
            _exit(3);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        return FullDiskOutcome::Crashed;
    }
    return WEXITSTATUS(status) == 3   ? FullDiskOutcome::ReportedError
           : WEXITSTATUS(status) == 0 ? FullDiskOutcome::ReportedSuccess
                                      : FullDiskOutcome::Crashed;
}

} // namespace tonvale::testing
