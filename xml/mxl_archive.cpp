#include "xml/mxl_archive.hpp"

#include "base/error.hpp"

#include <libdeflate.h>
#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace tonvale {
namespace {

constexpr std::size_t READ_CHUNK = 256 * 1024;
// The compressed bytes a stream inflates at a time.
constexpr std::size_t COMPRESSED_PIECE = 64 * 1024;
// Deflate cannot expand data by more than about 1032 to 1; a stated size beyond this
// multiple of the compressed size is a lie and must not drive an allocation.
constexpr std::uint64_t MAX_DEFLATE_RATIO = 1100;

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;
using MemberPtr = std::unique_ptr<zip_file_t, MemberCloser>;

[[noreturn]] void broken(const std::string& detail) {
    throw Error("not a readable .mxl archive (" + detail + ")");
}

ArchivePtr open_archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        broken(detail);
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        broken(detail);
    }
    zip_error_fini(&error);
    return ArchivePtr(archive);
}

// The size a member can inflate to by its header, never more than deflate can reach from
// its compressed size nor more than `max_bytes`.
std::size_t plausible_size(const zip_stat_t& stat, std::size_t max_bytes) {
    std::uint64_t plausible =
        std::min<std::uint64_t>(stat.size, stat.comp_size * MAX_DEFLATE_RATIO + READ_CHUNK);
    return static_cast<std::size_t>(std::min<std::uint64_t>(plausible, max_bytes));
}

struct DecompressorFreer {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// A member by name, with what its header states.
struct LocatedMember {
    zip_uint64_t index = 0;
    zip_stat_t stat{};
    bool sized = false; // its sizes are stated
    // Deflated, with its sizes and checksum stated: readable in one call or as a stream.
    bool deflated() const {
        constexpr zip_uint64_t DEFLATE_FACTS = ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        return sized && (stat.valid & DEFLATE_FACTS) == DEFLATE_FACTS &&
               stat.comp_method == ZIP_CM_DEFLATE;
    }
};

LocatedMember locate_member(zip_t* archive, const std::string& name) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        throw Error("the .mxl archive has no member \"" + name + "\"");
    }
    LocatedMember member;
    member.index = static_cast<zip_uint64_t>(index);
    zip_stat_init(&member.stat);
    member.sized = zip_stat_index(archive, member.index, 0, &member.stat) == 0 &&
                   (member.stat.valid & ZIP_STAT_SIZE) && (member.stat.valid & ZIP_STAT_COMP_SIZE);
    return member;
}

// The raw deflate stream of a member, read whole: it lies within the archive.
std::string compressed_bytes(zip_t* archive, const LocatedMember& member, const std::string& name,
                             std::size_t archive_bytes) {
    if (member.stat.comp_size > archive_bytes) {
        broken("\"" + name + "\" states more compressed bytes than the archive holds");
    }
    std::string compressed(static_cast<std::size_t>(member.stat.comp_size), '\0');
    MemberPtr raw(zip_fopen_index(archive, member.index, ZIP_FL_COMPRESSED));
    if (!raw || zip_fread(raw.get(), compressed.data(), compressed.size()) !=
                    static_cast<zip_int64_t>(compressed.size())) {
        broken("cannot read \"" + name + "\": " + zip_strerror(archive));
    }
    return compressed;
}

// A deflated member inflated in one call by libdeflate, over twice as fast as zlib behind
// libzip's reads (bench/mxl_inflate): its raw stream is read whole (it lies within the
// archive), inflated into room for the size its header states (within the same bounds as
// a chunked read) and one byte more, and checked against the stated size and checksum.
std::string inflate_member(zip_t* archive, const LocatedMember& member, const std::string& name,
                           std::size_t archive_bytes, std::size_t max_bytes,
                           std::size_t spare_percent) {
    const zip_stat_t& stat = member.stat;
    const auto compressed = compressed_bytes(archive, member, name, archive_bytes);
    const std::size_t room = plausible_size(stat, max_bytes) + 1;
    std::string text;
    text.reserve(room + room / 100 * spare_percent);
    text.resize(room);
    std::unique_ptr<libdeflate_decompressor, DecompressorFreer> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) {
        throw std::bad_alloc();
    }
    std::size_t inflated = 0;
    const libdeflate_result result = libdeflate_deflate_decompress(
        decompressor.get(), compressed.data(), compressed.size(), text.data(), room, &inflated);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE) {
        if (room > max_bytes) {
            throw Error("\"" + name + "\" in the .mxl archive inflates to more than " +
                        std::to_string(max_bytes) + " bytes");
        }
        broken("\"" + name + "\" inflates to more than the " + std::to_string(stat.size) +
               " bytes its header states");
    }
    if (result != LIBDEFLATE_SUCCESS) {
        broken("cannot inflate \"" + name + "\": the deflate stream is damaged");
    }
    text.resize(inflated);
    if (text.size() != stat.size) {
        broken("\"" + name + "\" inflates to " + std::to_string(text.size()) + " bytes, not the " +
               std::to_string(stat.size) + " its header states");
    }
    if (libdeflate_crc32(0, text.data(), text.size()) != stat.crc) {
        broken("\"" + name + "\" does not match its checksum");
    }
    return text;
}

std::string read_member(zip_t* archive, const std::string& name, std::size_t archive_bytes,
                        std::size_t max_bytes, std::size_t spare_percent) {
    const LocatedMember located = locate_member(archive, name);
    const zip_uint64_t index = located.index;
    const zip_stat_t& stat = located.stat;
    const bool sized = located.sized;
    if (located.deflated()) {
        return inflate_member(archive, located, name, archive_bytes, max_bytes, spare_percent);
    }
    // Stored members, and any other method libzip reads, in chunks.
    const std::size_t expected = sized ? plausible_size(stat, max_bytes) : 0;
    MemberPtr member(zip_fopen_index(archive, index, 0));
    if (!member) {
        broken("cannot open \"" + name + "\": " + zip_strerror(archive));
    }
    std::string text;
    // One byte more than expected: the read that finds the end (or passes the cap) then
    // fits without doubling a buffer of up to the cap.
    text.reserve(expected + 1 + expected / 100 * spare_percent);
    for (;;) {
        std::size_t used = text.size();
        if (used > max_bytes) {
            throw Error("\"" + name + "\" in the .mxl archive inflates to more than " +
                        std::to_string(max_bytes) + " bytes");
        }
        // Read at most one byte past the cap: enough to tell that it was passed.
        std::size_t chunk = std::min(READ_CHUNK, max_bytes + 1 - used);
        if (text.capacity() > used) {
            chunk = std::min(chunk, text.capacity() - used);
        }
        text.resize(used + chunk);
        zip_int64_t got = zip_fread(member.get(), text.data() + used, chunk);
        if (got < 0) {
            broken("cannot inflate \"" + name + "\": " + zip_file_strerror(member.get()));
        }
        text.resize(used + static_cast<std::size_t>(got));
        if (got == 0) {
            break;
        }
    }
    // A member that inflates to another size than its header states is damaged or
    // crafted; newer libzip versions refuse it themselves.
    if (sized && text.size() != stat.size) {
        broken("\"" + name + "\" inflates to " + std::to_string(text.size()) + " bytes, not the " +
               std::to_string(stat.size) + " its header states");
    }
    return text;
}

bool is_unsafe_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find(':') != std::string_view::npos) {
        return true;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (path.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::string root_path(zip_t* archive, std::size_t archive_bytes) {
    std::string container = read_member(archive, "META-INF/container.xml", archive_bytes,
                                        input_limits::MAX_MXL_CONTAINER_BYTES, 0);
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(container.data(), container.size());
    if (!parsed) {
        throw Error(std::string("META-INF/container.xml in the .mxl archive is not valid XML (") +
                    parsed.description() + ")");
    }
    pugi::xml_attribute full_path =
        document.child("container").child("rootfiles").child("rootfile").attribute("full-path");
    if (!full_path) {
        throw Error("META-INF/container.xml in the .mxl archive names no root file");
    }
    std::string path = full_path.value();
    if (is_unsafe_path(path)) {
        throw Error("META-INF/container.xml in the .mxl archive names an unsafe root path \"" +
                    path + "\"");
    }
    return path;
}

void check_member_count(zip_t* archive) {
    const zip_int64_t members = zip_get_num_entries(archive, 0);
    if (members > input_limits::MAX_MXL_MEMBERS) {
        throw Error("the .mxl archive has " + std::to_string(members) + " members (at most " +
                    std::to_string(input_limits::MAX_MXL_MEMBERS) + " are read)");
    }
}

} // namespace

bool looks_like_zip(std::string_view bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) ||
           bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

MxlRootDocument extract_mxl_root(std::string_view archive, std::size_t max_uncompressed,
                                 std::size_t spare_percent) {
    ArchivePtr zip = open_archive(archive);
    check_member_count(zip.get());
    MxlRootDocument root;
    root.member = root_path(zip.get(), archive.size());
    root.text =
        read_member(zip.get(), root.member, archive.size(), max_uncompressed, spare_percent);
    return root;
}

struct MxlRootStream::Inflater {
    ArchivePtr archive;
    MemberPtr raw; // the member's compressed bytes
    z_stream stream{};
    Inflater() {
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
            throw std::bad_alloc();
        }
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
};

MxlRoot open_mxl_root(std::string_view archive, std::uint64_t stream_from,
                      std::size_t max_uncompressed) {
    ArchivePtr zip = open_archive(archive);
    check_member_count(zip.get());
    MxlRoot root;
    std::string member = root_path(zip.get(), archive.size());
    const LocatedMember located = locate_member(zip.get(), member);
    if (!located.deflated() || located.stat.size < stream_from) {
        root.whole.text = read_member(zip.get(), member, archive.size(), max_uncompressed, 0);
        root.whole.member = std::move(member);
        return root;
    }
    if (located.stat.comp_size > archive.size()) {
        broken("\"" + member + "\" states more compressed bytes than the archive holds");
    }
    std::unique_ptr<MxlRootStream> stream(new MxlRootStream);
    stream->inflater_ = std::make_unique<MxlRootStream::Inflater>();
    stream->inflater_->raw.reset(zip_fopen_index(zip.get(), located.index, ZIP_FL_COMPRESSED));
    if (!stream->inflater_->raw) {
        broken("cannot read \"" + member + "\": " + zip_strerror(zip.get()));
    }
    stream->inflater_->archive = std::move(zip);
    stream->member_ = std::move(member);
    stream->stated_size_ = located.stat.size;
    stream->stated_crc_ = static_cast<std::uint32_t>(located.stat.crc);
    stream->max_bytes_ = max_uncompressed;
    stream->compressed_.resize(COMPRESSED_PIECE);
    root.stream = std::move(stream);
    return root;
}

void MxlRootStream::read_compressed() {
    z_stream& z = inflater_->stream;
    const zip_int64_t got = zip_fread(inflater_->raw.get(), compressed_.data(), compressed_.size());
    if (got < 0) {
        broken("cannot read \"" + member_ + "\": " + zip_file_strerror(inflater_->raw.get()));
    }
    z.next_in = reinterpret_cast<Bytef*>(compressed_.data());
    z.avail_in = static_cast<uInt>(got);
}

MxlRootStream::~MxlRootStream() = default;

std::size_t MxlRootStream::read_next(char* into, std::size_t room) {
    z_stream& z = inflater_->stream;
    // zlib counts in 32 bits; a call may consume input without giving any bytes yet.
    room = std::min<std::size_t>(room, 1U << 30);
    std::size_t got = 0;
    while (got == 0 && !ended_ && room > 0) {
        if (z.avail_in == 0) {
            read_compressed();
        }
        z.next_out = reinterpret_cast<Bytef*>(into);
        z.avail_out = static_cast<uInt>(room);
        const int status = ::inflate(&z, Z_NO_FLUSH);
        got = room - z.avail_out;
        inflated_ += got;
        crc_ = static_cast<std::uint32_t>(libdeflate_crc32(crc_, into, got));
        if (inflated_ > max_bytes_) {
            throw Error("\"" + member_ + "\" in the .mxl archive inflates to more than " +
                        std::to_string(max_bytes_) + " bytes");
        }
        if (inflated_ > stated_size_) {
            broken("\"" + member_ + "\" inflates to more than the " + std::to_string(stated_size_) +
                   " bytes its header states");
        }
        if (status == Z_STREAM_END) {
            ended_ = true;
            if (inflated_ != stated_size_) {
                broken("\"" + member_ + "\" inflates to " + std::to_string(inflated_) +
                       " bytes, not the " + std::to_string(stated_size_) + " its header states");
            }
            if (crc_ != stated_crc_) {
                broken("\"" + member_ + "\" does not match its checksum");
            }
        } else if (status != Z_OK) {
            broken("cannot inflate \"" + member_ + "\": the deflate stream is damaged");
        }
    }
    return got;
}

} // namespace tonvale
