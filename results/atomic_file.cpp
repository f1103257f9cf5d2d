#include "results/atomic_file.hpp"

#include "engine/error.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tonvale {

namespace fs = std::filesystem;

namespace {

std::string reason(int error_number) {
    return std::strerror(error_number);
}

// Devices and pipes (/dev/stdout, a FIFO) cannot be replaced by a rename: write to them.
void write_in_place(const fs::path& target, std::string_view content) {
    int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        throw Error("cannot write " + target.string() + ": " + reason(errno));
    }
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            int error_number = errno;
            ::close(fd);
            throw Error("cannot write " + target.string() + ": " + reason(error_number));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    ::close(fd);
}

} // namespace

void write_file_atomically(const fs::path& requested, std::string_view content) {
    std::error_code ec;
    // Through a link, the file it points to is replaced, not the link.
    fs::path target = fs::is_symlink(fs::symlink_status(requested, ec))
                          ? fs::weakly_canonical(requested, ec)
                          : requested;
    if (target.empty()) {
        target = requested;
    }
    fs::file_status status = fs::status(target, ec);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status)) {
        write_in_place(target, content);
        return;
    }
    fs::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string pattern = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        throw Error("cannot write " + target.string() + ": " + reason(errno));
    }
    auto fail = [&](int error_number) {
        ::close(fd);
        ::unlink(pattern.c_str());
        throw Error("cannot write " + target.string() + ": " + reason(error_number));
    };
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::fsync(fd) != 0) {
        fail(errno);
    }
    // mkstemp creates the file 0600; give it the usual permissions of a saved document.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (::close(fd) != 0) {
        int error_number = errno;
        ::unlink(pattern.c_str());
        throw Error("cannot write " + target.string() + ": " + reason(error_number));
    }
    if (std::rename(pattern.c_str(), target.c_str()) != 0) {
        int error_number = errno;
        ::unlink(pattern.c_str());
        throw Error("cannot write " + target.string() + ": " + reason(error_number));
    }
}

} // namespace tonvale
