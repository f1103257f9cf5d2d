// Merging corpus folders whose files come from the input. The input is a list of files,
// each "NAME\n" and its bytes, ended by a NUL byte (or the input's end); a name starting
// "b/" puts the file into a second folder, merged after the first. A merge either refuses
// with an Error and leaves no output behind, or writes a folder that merges again, alone,
// into the same tables (the .csv files: what else a folder holds may name its run).

#include "base/error.hpp"
#include "corpus/corpus_merge.hpp"
#include "fuzz/fuzz_checks.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace tonvale;

// Names are plain file names, so that no file lands outside its folder.
bool plain_name(std::string_view name) {
    return !name.empty() && name.size() <= 64 && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The tables of a folder and their bytes.
std::map<std::string, std::string> folder_tables(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// The merge's own folder, under the system's temporary folder, one for each process.
fs::path work_folder() {
    return fs::temp_directory_path() / ("tonvale-fuzz-corpus-" + std::to_string(getpid()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path work = work_folder();
    fs::remove_all(work);
    const fs::path first = work / "a";
    const fs::path second = work / "b";
    fs::create_directories(first);
    bool two = false;
    std::string_view input = fuzz::as_text(data, size);
    while (!input.empty()) {
        const std::size_t end = std::min(input.find('\0'), input.size());
        const std::string_view file = input.substr(0, end);
        input.remove_prefix(std::min(end + 1, input.size()));
        const std::size_t line = file.find('\n');
        if (line == std::string_view::npos) {
            continue;
        }
        std::string_view name = file.substr(0, line);
        fs::path folder = first;
        if (name.substr(0, 2) == "b/") {
            name.remove_prefix(2);
            folder = second;
            two = true;
        }
        if (plain_name(name)) {
            fs::create_directories(folder);
            write_file(folder / std::string(name), file.substr(line + 1));
        }
    }
    std::vector<fs::path> inputs = {first};
    if (two) {
        inputs.push_back(second);
    }
    const fs::path merged = work / "merged";
    try {
        merge_corpus_folders(inputs, merged);
    } catch (const Error&) {
        if (fs::exists(merged) && !fs::is_empty(merged)) {
            fuzz::fail("a refused merge left files in its output folder");
        }
        fs::remove_all(work);
        return 0;
    }
    const fs::path again = work / "again";
    try {
        merge_corpus_folders({merged}, again);
    } catch (const Error& error) {
        fuzz::fail(std::string("a merged folder does not merge again: ") + error.what());
    }
    if (folder_tables(merged) != folder_tables(again)) {
        fuzz::fail("a merged folder merges again into other tables");
    }
    fs::remove_all(work);
    return 0;
}
