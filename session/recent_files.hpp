#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tonvale {

// How many files the recent-files list keeps.
inline constexpr std::size_t MAX_RECENT_FILES = 10;

// The recent-files list after `path` was opened: `path` first, each file once, at most
// MAX_RECENT_FILES.
std::vector<std::string> with_recent_file(std::vector<std::string> recent, const std::string& path);

} // namespace tonvale
