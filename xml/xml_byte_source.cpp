#include "xml/xml_byte_source.hpp"

#include "base/error.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace tonvale {

std::string_view XmlPeekableSource::head() {
    if (!head_read_) {
        head_read_ = true;
        while (head_size_ < sizeof head_) {
            const std::size_t got = read_next(head_ + head_size_, sizeof head_ - head_size_);
            if (got == 0) {
                break;
            }
            head_size_ += got;
        }
    }
    return {head_, head_size_};
}

std::size_t XmlPeekableSource::read(char* into, std::size_t room) {
    if (head_given_ < head_size_) {
        const std::size_t given = std::min(room, head_size_ - head_given_);
        std::memcpy(into, head_ + head_given_, given);
        head_given_ += given;
        return given;
    }
    return read_next(into, room);
}

std::unique_ptr<XmlFileSource> XmlFileSource::open(const std::filesystem::path& path,
                                                   std::size_t max_bytes) {
    // Told before opening: opening a named pipe waits for its writer, and closing it again
    // would leave the writer without a reader.
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    std::unique_ptr<XmlFileSource> source(new XmlFileSource(file, max_bytes));
    if (fstat(fileno(file), &facts) != 0 || !S_ISREG(facts.st_mode) ||
        static_cast<std::uintmax_t>(facts.st_size) > max_bytes) {
        return nullptr;
    }
    // The reader takes the bytes in pieces larger than stdio's own buffer.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return source;
}

std::size_t XmlFileSource::read_next(char* into, std::size_t room) {
    const std::size_t got = std::fread(into, 1, room, file_.get());
    if (got == 0 && std::ferror(file_.get())) {
        throw Error("cannot read the file");
    }
    given_ += got;
    if (given_ > max_bytes_) {
        throw Error("the file grew past its limit while it was read");
    }
    return got;
}

} // namespace tonvale
