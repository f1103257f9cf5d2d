#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tonvale {

// A file a corpus run reads, and the name the tables give it: its path relative to the
// folder it was found under, with "/" between folders (for a file named on its own,
// its file name), bytes that are not UTF-8 made U+FFFD as in the tables. When two roots
// would give the same name, every name has its root's own name in front ("bach/x.mxl"
// for "x.mxl" found under "/data/bach"), or, where roots share their own names, the
// root as given.
struct ScoreFile {
    std::filesystem::path path;
    std::string name;
    // Why the file cannot be read as a score when it is no regular file (a FIFO, a
    // socket, a device, a link that leads nowhere or round in a loop); empty otherwise.
    std::string problem;
    // The human analysis beside it, in RomanText, and its name in the same way; both
    // empty for a score without one. A score has one when its folder holds
    //  - "<stem>__analysis.txt" (or ".rntxt") for a score named "<stem>__score.<ext>", as
    //    the When-in-Rome corpus lays its pieces out side by side, or else
    //  - "analysis.txt" (or ".rntxt") and no score but this one, as each piece's folder
    //    does in the When-in-Rome repository.
    // The names are matched exactly, case and all; the score's extension is any of a score.
    std::filesystem::path analysis;
    std::string analysis_name;
};

// Every score file under the roots: folders are searched through all their subfolders
// (links to folders are not followed, unreadable folders are passed over), a file named
// as a root is taken whatever it is called, so that a named non-score is reported rather
// than dropped, and so is every entry that is neither a folder nor a regular file, with
// its problem. Sorted by name in byte order, equal names in root order. Each has the
// analysis beside it: the walk through a folder sees them on its way, and the folder of a
// file named as a root is listed once, however many of its files are named. Throws Error
// for a root that does not exist and for two roots that give a score the same name
// however they are named (one folder given twice).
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
