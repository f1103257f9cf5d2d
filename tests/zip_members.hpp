/*
 * Opens an in-memory zip archive through libzip and hands its members back inflated, recording
 * problems as GoogleTest expectations that let the calling test run on.
 */
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tonvale::testing {

struct ZipMemberRead {
    std::string name;
    std::string content; // inflated
    std::uint16_t method = 0;
};

// Every member of an archive, in order, as libzip reads it after checking that its local
// headers agree with its central directory.
inline std::vector<ZipMemberRead> read_zip_members(const std::string& archive) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from `archive`, which must
    // outlive `zip`.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error), &zip_discard);
    zip_error_fini(&error);
    // A failed open leaves `zip` null; the loop condition tests it first, so the result is then
    // empty. ASSERT_TRUE would not compile here, as it needs a function returning void.
    EXPECT_TRUE(zip) << "not a consistent archive";
    std::vector<ZipMemberRead> result;
    for (zip_int64_t i = 0; zip && i < zip_get_num_entries(zip.get(), 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(zip.get(), static_cast<zip_uint64_t>(i), 0, &stat);
        std::string content(stat.size, '\0');
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(i), 0), &zip_fclose);
        EXPECT_TRUE(file) << stat.name;
        if (file) {
            EXPECT_EQ(zip_fread(file.get(), content.data(), content.size()),
                      static_cast<zip_int64_t>(stat.size))
                << stat.name << " does not inflate to its size or checksum";
        }
        result.push_back({stat.name, std::move(content), stat.comp_method});
    }
    return result;
}

} // namespace tonvale::testing
