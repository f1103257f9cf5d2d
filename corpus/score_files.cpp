#include "corpus/score_files.hpp"

#include "base/error.hpp"
#include "base/utf8.hpp"
#include "formats/input_kind.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace tonvale {
namespace {

namespace fs = std::filesystem;

// The names of the analyses beside scores (score_files.hpp); ".txt" is tried first.
constexpr std::array<std::string_view, 2> ANALYSIS_EXTENSIONS = {".txt", ".rntxt"};
constexpr std::string_view FOLDER_ANALYSIS = "analysis";
constexpr std::string_view SCORE_ENDING = "__score";
constexpr std::string_view ANALYSIS_ENDING = "__analysis";

// FNV-1a, 64 bits: fixed by its definition, unlike std::hash.
std::uint64_t stable_hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    return hash;
}

bool is_analysis_name(std::string_view name) {
    for (std::string_view extension : ANALYSIS_EXTENSIONS) {
        if (name.ends_with(extension)) {
            name.remove_suffix(extension.size());
            return name == FOLDER_ANALYSIS || name.ends_with(ANALYSIS_ENDING);
        }
    }
    return false;
}

// What the rule for analyses looks at in one folder.
struct FolderFiles {
    std::size_t scores = 0;
    std::set<std::string, std::less<>> analyses; // file names
};

// The file name of the analysis beside `score` in a folder holding `files`, or "".
std::string analysis_beside(const fs::path& score, const FolderFiles& files) {
    const auto first_named = [&](std::string_view stem) {
        for (std::string_view extension : ANALYSIS_EXTENSIONS) {
            std::string name = std::string(stem) + std::string(extension);
            if (files.analyses.contains(name)) {
                return name;
            }
        }
        return std::string();
    };
    const std::string stem = score.stem().string();
    if (stem.ends_with(SCORE_ENDING)) {
        const std::string_view piece =
            std::string_view(stem).substr(0, stem.size() - SCORE_ENDING.size());
        std::string name = first_named(std::string(piece) + std::string(ANALYSIS_ENDING));
        if (!name.empty()) {
            return name;
        }
    }
    return files.scores == 1 && is_score_path(score) ? first_named(FOLDER_ANALYSIS) : std::string();
}

// A file found under a root, with its name relative to the root (the file name for a file
// named as a root) until the roots' names are settled.
struct FoundFile {
    ScoreFile file;
    std::size_t root = 0;
};

void give_analysis(ScoreFile& file, const FolderFiles& files) {
    const std::string name = analysis_beside(file.path, files);
    if (!name.empty()) {
        file.analysis = file.path.parent_path() / name;
        file.analysis_name = (fs::path(file.name).parent_path() / name).generic_string();
    }
}

// Why an entry that is neither a folder nor a regular file cannot be read as a score.
std::string special_file_problem(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error == std::errc::too_many_symbolic_link_levels) {
        return "a symbolic link that leads round in a loop, not a score";
    }
    if (error && error != std::errc::no_such_file_or_directory) {
        return "cannot be examined (" + error.message() + ")";
    }
    if (fs::is_symlink(fs::symlink_status(path, error)) && !fs::exists(status)) {
        return "a symbolic link to a file that does not exist, not a score";
    }
    switch (status.type()) {
    case fs::file_type::fifo:
        return "a named pipe (FIFO), not a score";
    case fs::file_type::socket:
        return "a socket, not a score";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device, not a score";
    default:
        return "not a regular file, so not a score";
    }
}

void add_folder(const fs::path& root, std::size_t root_index, std::vector<FoundFile>& files) {
    const std::size_t first = files.size();
    std::vector<fs::path> analyses;
    std::error_code error;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // The walk knows most entries' types without asking the system about each.
        std::error_code ignored;
        const auto named = [&](std::string problem) {
            const std::string name = it->path().lexically_relative(root).generic_string();
            files.push_back({{it->path(), name, std::move(problem), {}, {}}, root_index});
        };
        if (it->is_directory(ignored)) {
            continue;
        }
        if (!it->is_regular_file(ignored)) {
            named(special_file_problem(it->path()));
        } else if (is_score_path(it->path())) {
            named({});
        } else if (is_analysis_name(it->path().filename().native())) {
            analyses.push_back(it->path());
        }
    }
    if (error) {
        throw FileError(error,
                        root.string() + ": cannot list the folder (" + error.message() + ")");
    }
    if (analyses.empty()) {
        return;
    }
    std::map<fs::path, FolderFiles> folders;
    for (std::size_t i = first; i < files.size(); ++i) {
        if (files[i].file.problem.empty()) {
            ++folders[files[i].file.path.parent_path()].scores;
        }
    }
    for (const fs::path& analysis : analyses) {
        folders[analysis.parent_path()].analyses.insert(analysis.filename().string());
    }
    for (std::size_t i = first; i < files.size(); ++i) {
        if (files[i].file.problem.empty()) {
            give_analysis(files[i].file, folders[files[i].file.path.parent_path()]);
        }
    }
}

// The folder of a file named as a root, as the walk would see it; an unreadable folder
// holds nothing.
FolderFiles list_folder(const fs::path& folder) {
    FolderFiles files;
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored)) {
            continue;
        }
        if (is_score_path(it->path())) {
            ++files.scores;
        } else if (is_analysis_name(it->path().filename().native())) {
            files.analyses.insert(it->path().filename().string());
        }
    }
    return files;
}

// How the names of the files under a root begin: as they are, with the root's own name
// (for a folder root) or with the root as given (for a file, its folder as given).
enum class RootPrefix { NONE, OWN_NAME, AS_GIVEN };

std::string root_prefix(const fs::path& root, bool folder, RootPrefix prefix) {
    fs::path given = root;
    while (given.has_relative_path() && given.filename().empty()) {
        given = given.parent_path();
    }
    if (prefix == RootPrefix::NONE || (prefix == RootPrefix::OWN_NAME && !folder)) {
        return {};
    }
    if (prefix == RootPrefix::AS_GIVEN) {
        return (folder ? given : given.parent_path()).generic_string();
    }
    fs::path own = given.filename();
    if (own.empty() || own == "." || own == "..") {
        std::error_code error;
        own = fs::weakly_canonical(fs::absolute(given), error).filename();
    }
    return own.generic_string();
}

// The files with their names begun as `prefix` says, sorted by name, equal names in root
// order; nothing, and the first clash in `clash`, when two roots give a file one name.
std::optional<std::vector<ScoreFile>> named_files(const std::vector<FoundFile>& found,
                                                  const std::vector<fs::path>& roots,
                                                  const std::vector<bool>& folder_roots,
                                                  RootPrefix prefix, std::string& clash) {
    std::vector<std::string> prefixes(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i) {
        prefixes[i] = root_prefix(roots[i], folder_roots[i], prefix);
    }
    const auto prefixed = [&](std::size_t root, const std::string& name) {
        return with_replacement_characters(prefixes[root].empty() ? name
                                                                  : prefixes[root] + "/" + name);
    };
    std::vector<std::size_t> order(found.size());
    std::vector<std::string> names(found.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        order[i] = i;
        names[i] = prefixed(found[i].root, found[i].file.name);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    std::vector<ScoreFile> files;
    files.reserve(found.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        const std::size_t before = k > 0 ? order[k - 1] : i;
        if (names[before] == names[i] && found[before].root != found[i].root) {
            clash = "\"" + names[i] + "\" is found under both " +
                    roots[found[before].root].string() + " and " + roots[found[i].root].string();
            return std::nullopt;
        }
        ScoreFile file = found[i].file;
        file.name = names[i];
        if (!file.analysis_name.empty()) {
            file.analysis_name = prefixed(found[i].root, file.analysis_name);
        }
        files.push_back(std::move(file));
    }
    return files;
}

} // namespace

std::vector<ScoreFile> find_score_files(const std::vector<fs::path>& roots) {
    std::vector<FoundFile> found;
    std::vector<bool> folder_roots(roots.size(), false);
    std::map<fs::path, FolderFiles> named_folders;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const fs::path& root = roots[i];
        std::error_code error;
        const fs::file_status status = fs::status(root, error);
        const bool link = fs::is_symlink(fs::symlink_status(root, error));
        if (fs::is_directory(status)) {
            folder_roots[i] = true;
            add_folder(root, i, found);
        } else if (fs::is_regular_file(status)) {
            ScoreFile file{root, root.filename().string(), {}, {}, {}};
            const fs::path folder = root.parent_path();
            auto listed = named_folders.find(folder);
            if (listed == named_folders.end()) {
                listed = named_folders.emplace(folder, list_folder(folder)).first;
            }
            give_analysis(file, listed->second);
            found.push_back({std::move(file), i});
        } else if (fs::exists(status) || link) {
            found.push_back(
                {{root, root.filename().string(), special_file_problem(root), {}, {}}, i});
        } else {
            throw FileError(std::make_error_code(std::errc::no_such_file_or_directory),
                            root.string() + ": no such file or folder");
        }
    }
    std::string clash;
    for (const RootPrefix prefix : {RootPrefix::NONE, RootPrefix::OWN_NAME, RootPrefix::AS_GIVEN}) {
        if (auto files = named_files(found, roots, folder_roots, prefix, clash)) {
            return std::move(*files);
        }
    }
    throw Error(clash + " (a PATH given twice?)");
}

bool in_shard(std::string_view name, const Shard& shard) {
    return stable_hash(name) % static_cast<std::uint64_t>(shard.count) ==
           static_cast<std::uint64_t>(shard.index - 1);
}

} // namespace tonvale
