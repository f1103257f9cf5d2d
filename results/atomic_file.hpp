#pragma once

#include <filesystem>
#include <string_view>

namespace tonvale {

// Writes `content` to `target` through a temporary file in the same folder that
// is renamed over the target only once completely written and flushed. On any
// failure the temporary file is removed, an existing target is left untouched,
// and tonvale::Error is thrown with the reason.
void write_file_atomically(const std::filesystem::path& target, std::string_view content);

} // namespace tonvale
