#pragma once

#include "base/input_limits.hpp"
#include "xml/xml_byte_source.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// True when the bytes start like a zip archive (a compressed .mxl score), whatever
// the file is called.
bool looks_like_zip(std::string_view bytes);

// The root document of a compressed MusicXML archive: a zip whose
// META-INF/container.xml names it in its first <rootfile full-path="...">.
struct MxlRootDocument {
    std::string member; // its path inside the archive
    std::string text;   // its bytes, inflated
};

// Inflates the root document of an archive held in memory. Members are read in chunks
// and reading stops once `max_uncompressed` bytes are passed, whatever the archive
// states, so a crafted archive cannot exhaust memory. Throws Error for a broken or
// oversized archive, a missing container, or a root path that is absolute, climbs
// out with "..", or names no member. The text keeps `spare_percent` of its size free
// after it, for a caller that grows it in place without moving it.
MxlRootDocument
extract_mxl_root(std::string_view archive,
                 std::size_t max_uncompressed = input_limits::MAX_MXL_UNCOMPRESSED_BYTES,
                 std::size_t spare_percent = 0);

// The root document of an archive held in memory, inflated piece by piece as a reader
// takes it, so that the whole document is never held at once. The archive, its container
// and the root path are checked as extract_mxl_root checks them; the document's bytes as
// they come: past `max_uncompressed`, or at its end when it is not the size or does not
// match the checksum its header states, read() throws Error.
class MxlRootStream;

// The root document of an archive held in memory: a stream to read it by when it states
// at least `stream_from` bytes and is deflated with its sizes and checksum stated, else
// inflated whole. Throws Error as extract_mxl_root does. The archive's bytes must outlive
// the stream, which reads its member from them.
struct MxlRoot {
    std::unique_ptr<MxlRootStream> stream;
    MxlRootDocument whole; // when there is no stream
};
MxlRoot open_mxl_root(std::string_view archive, std::uint64_t stream_from,
                      std::size_t max_uncompressed = input_limits::MAX_MXL_UNCOMPRESSED_BYTES);

class MxlRootStream : public XmlPeekableSource {
public:
    ~MxlRootStream() override;

    const std::string& member() const { return member_; }
    // The size the archive states the document inflates to.
    std::uint64_t stated_size() const { return stated_size_; }

protected:
    std::size_t read_next(char* into, std::size_t room) override;

private:
    friend MxlRoot open_mxl_root(std::string_view, std::uint64_t, std::size_t);
    struct Inflater;
    MxlRootStream() = default;
    // Refills the inflater's input from the member's compressed bytes.
    void read_compressed();

    std::string member_;
    std::unique_ptr<Inflater> inflater_;
    std::vector<char> compressed_; // the piece of the raw deflate stream being inflated
    std::uint64_t stated_size_ = 0;
    std::uint32_t stated_crc_ = 0;
    std::size_t max_bytes_ = 0;
    std::uint64_t inflated_ = 0;
    std::uint32_t crc_ = 0;
    bool ended_ = false;
};

} // namespace tonvale
