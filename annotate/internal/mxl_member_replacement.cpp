#include "annotate/internal/mxl_member_replacement.hpp"

#include "base/error.hpp"

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace tonvale {
namespace {

struct ArchiveDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
struct CompressorFreer {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscarder>;
using MemberPtr = std::unique_ptr<zip_file_t, MemberCloser>;

// What a compressed MusicXML file says it is, in its first member.
constexpr std::string_view MIMETYPE = "application/vnd.recordare.musicxml";

constexpr std::uint16_t STORED = 0;
constexpr std::uint16_t DEFLATED = 8;
// General purpose flags: deflated at a fast level, and a name in UTF-8.
constexpr std::uint16_t FAST_DEFLATE_FLAG = 1U << 2;
constexpr std::uint16_t UTF8_NAME_FLAG = 1U << 11;
// Made on Unix by a writer of zip version 6.3; the version a reader needs for a method.
constexpr std::uint16_t MADE_BY_VERSION = 63;
constexpr std::uint8_t UNIX_SYSTEM = 3;
// A regular file, readable and writable by all, as Unix modes in the high half.
constexpr std::uint32_t NEW_MEMBER_ATTRIBUTES = 0100666U << 16;

// The fastest level: a large score's document deflates in a fraction of the time of the
// default level, for an archive a little larger.
constexpr int DEFLATE_LEVEL = 1;

// Without zip64 records, sizes, offsets and counts must fit their 32- and 16-bit fields.
constexpr std::uint64_t MAX_FIELD = std::numeric_limits<std::uint32_t>::max() - 1;
constexpr std::size_t MAX_MEMBERS = std::numeric_limits<std::uint16_t>::max() - 1;

[[noreturn]] void fail(const std::string& what, const std::string& detail) {
    throw Error("cannot write the .mxl archive (" + what + ": " + detail + ")");
}

std::uint32_t checked_field(std::uint64_t value, const std::string& what) {
    if (value > MAX_FIELD) {
        fail(what, "4 GiB or more");
    }
    return static_cast<std::uint32_t>(value);
}

// A member's time as MS-DOS writes it, in local time: the time in the low half, the date
// in the high half.
std::uint32_t dos_time(std::time_t time) {
    std::tm local{};
    if (localtime_r(&time, &local) == nullptr || local.tm_year < 80) {
        return (1U << 5 | 1U) << 16; // 1980-01-01, the earliest it can tell
    }
    const auto date = static_cast<std::uint32_t>((local.tm_year - 80) << 9 |
                                                 (local.tm_mon + 1) << 5 | local.tm_mday);
    const auto clock =
        static_cast<std::uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    return date << 16 | clock;
}

struct MemberRecord {
    std::string name;
    std::uint16_t flags = 0;
    std::uint16_t method = STORED;
    std::uint32_t time = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressed_size = 0;
    std::uint32_t size = 0;
    std::uint8_t system = UNIX_SYSTEM;
    std::uint32_t attributes = NEW_MEMBER_ATTRIBUTES;
    std::uint32_t offset = 0;
};

// An archive written front to back into one buffer: each member's local header and data,
// then the central directory. The caller gives each member's data already compressed.
class ZipWriter {
public:
    explicit ZipWriter(std::size_t expected_bytes) { bytes_.reserve(expected_bytes); }

    // Appends a member's local header; its `size` bytes of data must follow at once.
    void begin_member(MemberRecord record) {
        if (records_.size() >= MAX_MEMBERS) {
            fail(record.name, "too many members");
        }
        if (record.name.size() > std::numeric_limits<std::uint16_t>::max()) {
            fail("member name", "too long");
        }
        for (const char c : record.name) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                record.flags |= UTF8_NAME_FLAG;
                break;
            }
        }
        record.offset = checked_field(bytes_.size(), record.name);
        put32(0x04034b50);
        put16(needed_version(record.method));
        put_common_fields(record);
        put16(0); // no extra field
        bytes_ += record.name;
        records_.push_back(std::move(record));
    }

    void add_data(std::string_view data) { bytes_ += data; }

    // Room for `size` more bytes of member data, filled by the caller.
    char* data_room(std::size_t size) {
        const std::size_t start = bytes_.size();
        bytes_.resize(start + size);
        return bytes_.data() + start;
    }

    // Gives back the last `size` bytes of room, which the caller left unfilled.
    void return_room(std::size_t size) { bytes_.resize(bytes_.size() - size); }

    // The compressed size of the member begun last, known once its data is written: in its
    // record and in the local header before the data.
    void set_compressed_size(std::uint32_t size) {
        MemberRecord& record = records_.back();
        record.compressed_size = size;
        constexpr std::size_t COMPRESSED_SIZE_FIELD = 18; // from the start of the local header
        for (std::size_t i = 0; i < 4; ++i) {
            bytes_[record.offset + COMPRESSED_SIZE_FIELD + i] = static_cast<char>(size >> (8 * i));
        }
    }

    std::string finish(std::string_view comment) && {
        const std::uint32_t directory = checked_field(bytes_.size(), "central directory");
        for (const MemberRecord& record : records_) {
            put32(0x02014b50);
            put16(static_cast<std::uint16_t>(record.system << 8 | MADE_BY_VERSION));
            put16(needed_version(record.method));
            put_common_fields(record);
            put16(0); // no extra field
            put16(0); // no comment
            put16(0); // disk number
            put16(0); // internal attributes
            put32(record.attributes);
            put32(record.offset);
            bytes_ += record.name;
        }
        const std::uint32_t directory_size =
            checked_field(bytes_.size() - directory, "central directory");
        put32(0x06054b50);
        put16(0); // this disk
        put16(0); // the directory's disk
        put16(static_cast<std::uint16_t>(records_.size()));
        put16(static_cast<std::uint16_t>(records_.size()));
        put32(directory_size);
        put32(directory);
        put16(static_cast<std::uint16_t>(comment.size()));
        bytes_ += comment;
        checked_field(bytes_.size(), "archive");
        return std::move(bytes_);
    }

private:
    static std::uint16_t needed_version(std::uint16_t method) {
        return method == DEFLATED ? 20 : 10;
    }

    // The fields local and central headers share, from the flags to the name's length.
    void put_common_fields(const MemberRecord& record) {
        put16(record.flags);
        put16(record.method);
        put32(record.time);
        put32(record.crc);
        put32(record.compressed_size);
        put32(record.size);
        put16(static_cast<std::uint16_t>(record.name.size()));
    }

    void put16(std::uint16_t value) {
        bytes_ += static_cast<char>(value & 0xFF);
        bytes_ += static_cast<char>(value >> 8);
    }
    void put32(std::uint32_t value) {
        put16(static_cast<std::uint16_t>(value & 0xFFFF));
        put16(static_cast<std::uint16_t>(value >> 16));
    }

    std::string bytes_;
    std::vector<MemberRecord> records_;
};

// The room a MusicXML document's bytes deflate into at the fast level, with some to spare:
// they take a twelfth or less.
std::size_t deflated_room(std::size_t size) {
    return size / 8 + 4096;
}

// A member that holds `content`, stored or deflated at the fast level by libdeflate.
void write_new_member(ZipWriter& writer, const std::string& name, std::string_view content,
                      bool deflate, std::uint32_t time) {
    MemberRecord record;
    record.name = name;
    record.time = time;
    record.size = checked_field(content.size(), name);
    record.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, content.data(), content.size()));
    if (!deflate) {
        record.compressed_size = record.size;
        writer.begin_member(std::move(record));
        writer.add_data(content);
        return;
    }
    std::unique_ptr<libdeflate_compressor, CompressorFreer> compressor(
        libdeflate_alloc_compressor(DEFLATE_LEVEL));
    if (!compressor) {
        throw std::bad_alloc();
    }
    record.method = DEFLATED;
    record.flags = FAST_DEFLATE_FLAG;
    writer.begin_member(std::move(record));
    // Deflated straight into the archive, in the room a document usually needs; one that
    // needs more is deflated again into room for the worst case.
    const std::size_t bound = libdeflate_deflate_compress_bound(compressor.get(), content.size());
    std::size_t room = std::min(deflated_room(content.size()), bound);
    std::size_t compressed = libdeflate_deflate_compress(
        compressor.get(), content.data(), content.size(), writer.data_room(room), room);
    if (compressed == 0 && room < bound) {
        writer.return_room(room);
        room = bound;
        compressed = libdeflate_deflate_compress(compressor.get(), content.data(), content.size(),
                                                 writer.data_room(room), room);
    }
    if (compressed == 0) {
        fail(name, "deflate found no room");
    }
    writer.return_room(room - compressed);
    writer.set_compressed_size(checked_field(compressed, name));
}

ArchivePtr open_archive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
    if (archive == nullptr) {
        if (source != nullptr) {
            zip_source_free(source);
        }
        const std::string detail = zip_error_strerror(&error);
        zip_error_fini(&error);
        fail("open", detail);
    }
    zip_error_fini(&error);
    return ArchivePtr(archive);
}

// A member copied as the archive holds it, still compressed, with its time and attributes.
void copy_member(ZipWriter& writer, zip_t* from, zip_uint64_t index, const char* name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t NEEDED = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                    ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if (zip_stat_index(from, index, 0, &stat) != 0 || (stat.valid & NEEDED) != NEEDED) {
        fail(name, zip_strerror(from));
    }
    if (stat.encryption_method != ZIP_EM_NONE) {
        fail(name, "the member is encrypted");
    }
    MemberRecord record;
    record.name = name;
    record.method = stat.comp_method;
    record.time = dos_time((stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0);
    record.crc = stat.crc;
    record.compressed_size = checked_field(stat.comp_size, name);
    record.size = checked_field(stat.size, name);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(from, index, 0, &system, &attributes) == 0) {
        record.system = system;
        record.attributes = attributes;
    }
    const std::size_t compressed_size = record.compressed_size;
    MemberPtr raw(zip_fopen_index(from, index, ZIP_FL_COMPRESSED));
    if (!raw) {
        fail(name, zip_strerror(from));
    }
    writer.begin_member(std::move(record));
    if (zip_fread(raw.get(), writer.data_room(compressed_size), compressed_size) !=
        static_cast<zip_int64_t>(compressed_size)) {
        fail(name, "short read");
    }
}

} // namespace

std::string replace_mxl_member(std::string_view archive, const std::string& member,
                               std::string_view content) {
    const ArchivePtr in = open_archive(archive);
    const zip_int64_t members = zip_get_num_entries(in.get(), 0);
    // The copied members take no more than the whole archive, the new one its room.
    ZipWriter writer(archive.size() + deflated_room(content.size()));
    const std::uint32_t now = dos_time(std::time(nullptr));
    bool replaced = false;
    for (zip_int64_t i = 0; i < members; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(in.get(), index, ZIP_FL_ENC_RAW);
        if (name == nullptr) {
            fail("member " + std::to_string(i), zip_strerror(in.get()));
        }
        if (!replaced && member == name) {
            write_new_member(writer, name, content, true, now);
            replaced = true;
        } else {
            copy_member(writer, in.get(), index, name);
        }
    }
    if (!replaced) {
        throw Error("the .mxl archive has no member \"" + member + "\"");
    }
    int comment_length = 0;
    const char* comment = zip_get_archive_comment(in.get(), &comment_length, ZIP_FL_ENC_RAW);
    return std::move(writer).finish(comment == nullptr || comment_length <= 0
                                        ? std::string_view()
                                        : std::string_view(comment, comment_length));
}

std::string new_mxl_archive(const std::string& member, std::string_view content) {
    const std::string container =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container>\n  <rootfiles>\n"
        "    <rootfile full-path=\"" +
        member +
        "\" media-type=\"application/vnd.recordare.musicxml+xml\"/>\n"
        "  </rootfiles>\n</container>\n";
    ZipWriter writer(deflated_room(content.size()) + deflated_room(container.size()) + 1024);
    const std::uint32_t now = dos_time(std::time(nullptr));
    write_new_member(writer, "mimetype", MIMETYPE, false, now);
    write_new_member(writer, "META-INF/container.xml", container, true, now);
    write_new_member(writer, member, content, true, now);
    return std::move(writer).finish({});
}

} // namespace tonvale
