#include "xml/mxl_archive.hpp"

#include "base/error.hpp"

#include <libdeflate.h>
#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <new>

namespace tonvale {
namespace {

constexpr std::size_t READ_CHUNK = 256 * 1024;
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

// A deflated member inflated in one call by libdeflate, over twice as fast as zlib behind
// libzip's reads (bench/mxl_inflate): its raw stream is read whole (it lies within the
// archive), inflated into room for the size its header states (within the same bounds as
// a chunked read) and one byte more, and checked against the stated size and checksum.
std::string inflate_member(zip_t* archive, zip_uint64_t index, const std::string& name,
                           const zip_stat_t& stat, std::size_t archive_bytes, std::size_t max_bytes,
                           std::size_t spare_percent) {
    if (stat.comp_size > archive_bytes) {
        broken("\"" + name + "\" states more compressed bytes than the archive holds");
    }
    std::string compressed(static_cast<std::size_t>(stat.comp_size), '\0');
    MemberPtr raw(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!raw || zip_fread(raw.get(), compressed.data(), compressed.size()) !=
                    static_cast<zip_int64_t>(compressed.size())) {
        broken("cannot read \"" + name + "\": " + zip_strerror(archive));
    }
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
    zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        throw Error("the .mxl archive has no member \"" + name + "\"");
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    const bool sized = zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
                       (stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE);
    constexpr zip_uint64_t DEFLATE_FACTS = ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if (sized && (stat.valid & DEFLATE_FACTS) == DEFLATE_FACTS &&
        stat.comp_method == ZIP_CM_DEFLATE) {
        return inflate_member(archive, static_cast<zip_uint64_t>(index), name, stat, archive_bytes,
                              max_bytes, spare_percent);
    }
    // Stored members, and any other method libzip reads, in chunks.
    const std::size_t expected = sized ? plausible_size(stat, max_bytes) : 0;
    MemberPtr member(zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0));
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

} // namespace

bool looks_like_zip(std::string_view bytes) {
    return bytes.starts_with(std::string_view("PK\x03\x04", 4)) ||
           bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

MxlRootDocument extract_mxl_root(std::string_view archive, std::size_t max_uncompressed,
                                 std::size_t spare_percent) {
    ArchivePtr zip = open_archive(archive);
    zip_int64_t members = zip_get_num_entries(zip.get(), 0);
    if (members > input_limits::MAX_MXL_MEMBERS) {
        throw Error("the .mxl archive has " + std::to_string(members) + " members (at most " +
                    std::to_string(input_limits::MAX_MXL_MEMBERS) + " are read)");
    }
    MxlRootDocument root;
    root.member = root_path(zip.get(), archive.size());
    root.text =
        read_member(zip.get(), root.member, archive.size(), max_uncompressed, spare_percent);
    return root;
}

} // namespace tonvale
