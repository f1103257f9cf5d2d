#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace tonvale {

// A file written piece by piece into a temporary file in the target's folder, which
// close() writes out completely and commit() then renames over the target. Until then
// the target is untouched, and a file destroyed uncommitted (an error, an interrupted run)
// removes its temporary file. Closing several files before committing any keeps a group of
// files from being half replaced when one of them cannot be written. Throws FileError
// with the system's reason when the temporary file cannot be made, written or renamed.
class StagedFile {
public:
    explicit StagedFile(std::filesystem::path target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    void write(std::string_view content);
    void close();
    // Closes the file first if need be.
    void commit();

    const std::filesystem::path& target() const { return target_; }
    // The temporary file, for a writer that opens files by name (and has closed it again
    // before close()); write() must not be used then.
    const std::string& temporary() const { return temporary_; }

private:
    [[noreturn]] void fail(int error_number);
    void write_all(std::string_view bytes);
    void start_writeback();

    std::filesystem::path target_;
    std::string temporary_;
    int fd_ = -1;
    bool closed_ = false;
    std::string buffer_;
    off_t written_back_ = 0; // the bytes whose writing to disk has been started
};

// Writes `content` to `target` through a temporary file in the same folder that
// is renamed over the target only once completely written and flushed. On any
// failure the temporary file is removed, an existing target is left untouched,
// and FileError is thrown with the system's reason.
void write_file_atomically(const std::filesystem::path& target, std::string_view content);

} // namespace tonvale
