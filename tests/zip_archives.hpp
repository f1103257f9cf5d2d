#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale::testing {

// Zip archives (and .mxl scores), written byte by byte so that every header field can be
// set, true or not.

inline std::string little_endian(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

inline std::uint32_t crc32(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

struct ZipMember {
    std::string name;
    std::string data;          // as stored in the archive
    std::uint16_t method = 0;  // 0 stored, 8 deflated
    std::uint32_t stated_size; // the uncompressed size the headers give
    std::uint32_t stated_crc;
};

inline ZipMember stored(const std::string& name, const std::string& data) {
    return {name, data, 0, static_cast<std::uint32_t>(data.size()), crc32(data)};
}

// Deflated without compression (one stored block of at most 65535 bytes): the archive
// then cannot tell the stated size from the size of the data it holds.
inline ZipMember deflated(const std::string& name, const std::string& data) {
    const std::string stream =
        "\x01" + little_endian(data.size(), 2) + little_endian(~data.size() & 0xFFFF, 2) + data;
    return {name, stream, 8, static_cast<std::uint32_t>(data.size()), crc32(data)};
}

inline std::string zip_archive(const std::vector<ZipMember>& members) {
    std::string local;
    std::string central;
    for (const ZipMember& member : members) {
        const std::string fields =
            little_endian(20, 2) + little_endian(0, 2) + little_endian(member.method, 2) +
            little_endian(0, 4) + little_endian(member.stated_crc, 4) +
            little_endian(member.data.size(), 4) + little_endian(member.stated_size, 4) +
            little_endian(member.name.size(), 2) + little_endian(0, 2);
        // After the fields shared with the local header: comment length, disk number,
        // internal and external attributes, all zero; then where the local header is.
        central += "PK\x01\x02" + little_endian(20, 2) + fields + std::string(10, '\0') +
                   little_endian(local.size(), 4) + member.name;
        local += "PK\x03\x04" + fields + member.name + member.data;
    }
    return local + central + "PK\x05\x06" + little_endian(0, 4) + little_endian(members.size(), 2) +
           little_endian(members.size(), 2) + little_endian(central.size(), 4) +
           little_endian(local.size(), 4) + little_endian(0, 2);
}

inline std::string container(const std::string& root_path) {
    return "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"" + root_path +
           "\"/></rootfiles></container>";
}

inline std::string mxl(const std::string& root_path, const ZipMember& score_member) {
    return zip_archive({stored("META-INF/container.xml", container(root_path)), score_member});
}

} // namespace tonvale::testing
