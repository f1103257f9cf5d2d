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

std::string reason(int error_number) { return std::strerror(error_number); }

} // namespace

void write_file_atomically(const fs::path& target, std::string_view content) {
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
