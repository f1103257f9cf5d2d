// The least a process can do to read a compressed score: read the archive, find the
// member named on the command line through the central directory, inflate it with
// libdeflate into a buffer of the size the directory states and check its checksum.
// bench_whole_process_reading runs it beside tonvale-cli as the floor to compare with.

#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::uint32_t le(const std::string& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "inflate_only: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fail("usage: inflate_only ARCHIVE MEMBER");
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        fail("cannot open the archive");
    }
    std::fseek(file, 0, SEEK_END);
    std::string archive(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    if (std::fread(archive.data(), 1, archive.size(), file) != archive.size()) {
        fail("cannot read the archive");
    }
    std::fclose(file);
    const std::string_view member = argv[2];
    const std::size_t end = archive.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > archive.size()) {
        fail("no end of central directory");
    }
    std::size_t entry = le(archive, end + 16, 4);
    const std::uint32_t entries = le(archive, end + 10, 2);
    for (std::uint32_t i = 0; i < entries && entry + 46 <= archive.size(); ++i) {
        const std::uint32_t name_size = le(archive, entry + 28, 2);
        const std::string_view name(archive.data() + entry + 46, name_size);
        if (name == member && le(archive, entry + 10, 2) == 8) {
            const std::uint32_t crc = le(archive, entry + 16, 4);
            const std::uint32_t compressed = le(archive, entry + 20, 4);
            const std::uint32_t size = le(archive, entry + 24, 4);
            const std::size_t local = le(archive, entry + 42, 4);
            const std::size_t data =
                local + 30 + le(archive, local + 26, 2) + le(archive, local + 28, 2);
            if (data + compressed > archive.size()) {
                fail("member beyond the archive");
            }
            char* text = static_cast<char*>(std::malloc(size));
            libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
            std::size_t inflated = 0;
            if (libdeflate_deflate_decompress(decompressor, archive.data() + data, compressed, text,
                                              size, &inflated) != LIBDEFLATE_SUCCESS ||
                inflated != size || libdeflate_crc32(0, text, size) != crc) {
                fail("cannot inflate the member");
            }
            libdeflate_free_decompressor(decompressor);
            std::free(text);
            return 0;
        }
        entry += 46 + name_size + le(archive, entry + 30, 2) + le(archive, entry + 32, 2);
    }
    fail("no deflated member of that name");
}
