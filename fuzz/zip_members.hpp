#pragma once

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The members of a zip archive as the mxl target's mutator sees them: read from the local
// headers one after the other, and written back as a well-formed archive, so that mutating
// a member's text keeps the archive around it readable.
namespace tonvale::fuzz {

struct ZipEntry {
    std::string name;
    std::string text; // inflated (or as stored)
    bool deflate = true;
};

inline std::uint32_t read_le(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

inline void append_le(std::string& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

struct DecompressorCloser {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct CompressorCloser {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The members whose local headers follow each other from the start of `bytes`, each
// stored or deflated to at most `max_text` bytes; nothing when a header or its data is
// cut short, a method is neither, or a member does not inflate.
inline std::optional<std::vector<ZipEntry>> read_zip_entries(std::string_view bytes,
                                                             std::size_t max_text) {
    constexpr std::size_t LOCAL_HEADER = 30;
    std::unique_ptr<libdeflate_decompressor, DecompressorCloser> inflater(
        libdeflate_alloc_decompressor());
    std::vector<ZipEntry> entries;
    std::size_t at = 0;
    while (at + LOCAL_HEADER <= bytes.size() && bytes.substr(at, 4) == "PK\x03\x04") {
        const std::uint32_t flags = read_le(bytes, at + 6, 2);
        const std::uint32_t method = read_le(bytes, at + 8, 2);
        const std::size_t packed = read_le(bytes, at + 18, 4);
        const std::size_t size = read_le(bytes, at + 22, 4);
        const std::size_t name_size = read_le(bytes, at + 26, 2);
        const std::size_t extra_size = read_le(bytes, at + 28, 2);
        const std::size_t data = at + LOCAL_HEADER + name_size + extra_size;
        // Sizes kept in a data descriptor after the data cannot be found without inflating.
        if ((flags & 8) != 0 || data + packed > bytes.size() || size > max_text ||
            (method != 0 && method != 8)) {
            return std::nullopt;
        }
        ZipEntry entry;
        entry.name = std::string(bytes.substr(at + LOCAL_HEADER, name_size));
        entry.deflate = method == 8;
        if (entry.deflate) {
            entry.text.resize(size);
            if (libdeflate_deflate_decompress(inflater.get(), bytes.data() + data, packed,
                                              entry.text.data(), size,
                                              nullptr) != LIBDEFLATE_SUCCESS) {
                return std::nullopt;
            }
        } else {
            entry.text = std::string(bytes.substr(data, packed));
        }
        entries.push_back(std::move(entry));
        at = data + packed;
    }
    if (entries.empty()) {
        return std::nullopt;
    }
    return entries;
}

// Where the fields of a written archive's headers lie, for mutating them apart from the
// members' data.
struct ZipHeaderField {
    std::size_t offset;
    int width;
};

// A well-formed archive of `entries` in their order (deflated at the fastest level or
// stored, each as it says), with the offsets of its header fields when `fields` is given.
inline std::string write_zip(const std::vector<ZipEntry>& entries,
                             std::vector<ZipHeaderField>* fields = nullptr) {
    std::unique_ptr<libdeflate_compressor, CompressorCloser> deflater(
        libdeflate_alloc_compressor(1));
    std::string local;
    std::string central;
    struct Start {
        bool in_central;
        std::size_t offset;
        int width;
    };
    std::vector<Start> starts;
    const auto header_fields = [&](std::string& out, bool in_central) {
        // version needed, flags, method, time, date, crc, packed size, size, name, extra
        for (const int width : {2, 2, 2, 2, 2, 4, 4, 4, 2, 2}) {
            starts.push_back({in_central, out.size(), width});
            out.append(static_cast<std::size_t>(width), '\0');
        }
    };
    for (const ZipEntry& entry : entries) {
        std::string data = entry.text;
        if (entry.deflate) {
            data.resize(libdeflate_deflate_compress_bound(deflater.get(), entry.text.size()));
            data.resize(libdeflate_deflate_compress(deflater.get(), entry.text.data(),
                                                    entry.text.size(), data.data(), data.size()));
        }
        const std::uint32_t crc = libdeflate_crc32(0, entry.text.data(), entry.text.size());
        std::string common;
        append_le(common, 20, 2);
        append_le(common, 0, 2);
        append_le(common, entry.deflate ? 8 : 0, 2);
        append_le(common, 0, 4);
        append_le(common, crc, 4);
        append_le(common, static_cast<std::uint32_t>(data.size()), 4);
        append_le(common, static_cast<std::uint32_t>(entry.text.size()), 4);
        append_le(common, static_cast<std::uint32_t>(entry.name.size()), 2);
        append_le(common, 0, 2);
        const std::size_t local_start = local.size();
        local += "PK\x03\x04";
        header_fields(local, false);
        local.replace(local.size() - common.size(), common.size(), common);
        local += entry.name + data;
        central += "PK\x01\x02";
        append_le(central, 20, 2); // version made by
        header_fields(central, true);
        central.replace(central.size() - common.size(), common.size(), common);
        // comment length, disk number, internal and external attributes, then where the
        // local header is
        central.append(10, '\0');
        starts.push_back({true, central.size(), 4});
        append_le(central, static_cast<std::uint32_t>(local_start), 4);
        central += entry.name;
    }
    std::string end = "PK\x05\x06";
    append_le(end, 0, 4);
    append_le(end, static_cast<std::uint32_t>(entries.size()), 2);
    append_le(end, static_cast<std::uint32_t>(entries.size()), 2);
    append_le(end, static_cast<std::uint32_t>(central.size()), 4);
    append_le(end, static_cast<std::uint32_t>(local.size()), 4);
    append_le(end, 0, 2);
    if (fields != nullptr) {
        fields->clear();
        for (const Start& start : starts) {
            fields->push_back(
                {start.in_central ? local.size() + start.offset : start.offset, start.width});
        }
        const std::size_t end_start = local.size() + central.size();
        for (const auto& [offset, width] : std::vector<std::pair<std::size_t, int>>{
                 {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}, {16, 4}, {20, 2}}) {
            fields->push_back({end_start + offset, width});
        }
    }
    return local + central + end;
}

} // namespace tonvale::fuzz
