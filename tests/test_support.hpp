#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tonvale::testing {

// The shared corpus of real scores; empty when it is not beside the checkout.
std::filesystem::path corpus_dir();
// tests/fixtures in the source tree.
std::filesystem::path fixtures_dir();
// The built tonvale-cli.
std::filesystem::path cli_path();

// A fresh empty folder under the system temp folder, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);

// Runs a command through /bin/sh; returns its exit status and captures stdout and stderr.
struct CommandResult {
    int status = -1;
    std::string out;
    std::string err;
};
CommandResult run_command(const std::string& command);

// How a write went on a simulated full disk.
enum class FullDiskOutcome { ReportedError, ReportedSuccess, Crashed };

// Runs `write` in a child process that may write at most `max_file_bytes` bytes per file,
// as if the disk were full. ReportedError when `write` threw tonvale::Error.
FullDiskOutcome write_on_full_disk(const std::function<void()>& write,
                                   unsigned long max_file_bytes);

} // namespace tonvale::testing
