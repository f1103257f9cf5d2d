#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// A file a corpus run reads, and the name the tables give it: its path relative to the
// folder it was found under, with "/" between folders (for a file named on its own,
// its file name).
struct ScoreFile {
    std::filesystem::path path;
    std::string name;
};

// Every score file under the roots: folders are searched through all their subfolders
// (links to folders are not followed, unreadable folders are passed over), a file named
// as a root is taken whatever it is called, so that a named non-score is reported rather
// than dropped. Sorted by name in byte order, equal names in root order. Throws Error for
// a root that does not exist.
std::vector<ScoreFile> find_score_files(const std::vector<std::filesystem::path>& roots);

// A stable share of a corpus: share `index` (1..count) of `count`.
struct Shard {
    int index = 1;
    int count = 1;
};

// Whether a score of this name belongs to the share, by a hash of the name alone, so
// that every machine given the same corpus agrees.
bool in_shard(std::string_view name, const Shard& shard);

} // namespace tonvale
