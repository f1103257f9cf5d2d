#include "session/recent_files.hpp"

#include <algorithm>

namespace tonvale {

std::vector<std::string> with_recent_file(std::vector<std::string> recent,
                                          const std::string& path) {
    std::erase(recent, path);
    recent.insert(recent.begin(), path);
    if (recent.size() > MAX_RECENT_FILES) {
        recent.resize(MAX_RECENT_FILES);
    }
    return recent;
}

} // namespace tonvale
