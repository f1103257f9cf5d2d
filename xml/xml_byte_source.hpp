#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace tonvale {

// Where a reader gets a document it reads as it arrives: each read() puts up to `room`
// further bytes at `into` and returns how many, 0 once the document is over. Throws
// tonvale::Error when the bytes cannot be had.
class XmlByteSource {
public:
    virtual ~XmlByteSource() = default;
    virtual std::size_t read(char* into, std::size_t room) = 0;
};

// A source whose first bytes, which tell a document's encoding, can be looked at before
// a reader takes them.
class XmlPeekableSource : public XmlByteSource {
public:
    // Up to the first four bytes of the document; read() still gives them.
    std::string_view head();
    std::size_t read(char* into, std::size_t room) final;

protected:
    // The source's bytes after those read() has given.
    virtual std::size_t read_next(char* into, std::size_t room) = 0;

private:
    char head_[4] = {};
    std::size_t head_size_ = 0;
    std::size_t head_given_ = 0;
    bool head_read_ = false;
};

// A document read from a regular file as a reader takes it. Past `max_bytes`, read()
// throws Error.
class XmlFileSource : public XmlPeekableSource {
public:
    // None for a file that cannot be opened, is not a regular file (a pipe would give its
    // bytes once only) or is larger than `max_bytes`: such a file is read whole, which words
    // its error.
    static std::unique_ptr<XmlFileSource> open(const std::filesystem::path& path,
                                               std::size_t max_bytes);

protected:
    std::size_t read_next(char* into, std::size_t room) override;

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    XmlFileSource(std::FILE* file, std::size_t max_bytes) : file_(file), max_bytes_(max_bytes) {}

    std::unique_ptr<std::FILE, Closer> file_;
    std::size_t max_bytes_;
    std::size_t given_ = 0;
};

} // namespace tonvale
