// Speed of the score reader against a bare pugixml parse of the same document, for
// every score of the corpus's large/ folder. Both rates are over the bytes of the
// MusicXML document (for .mxl, the inflated root document). The full read starts from
// the file on disk, so for .mxl it includes unzipping; the bare parse starts from the
// document already in memory.

#include "engine/bounded_file.hpp"
#include "engine/error.hpp"
#include "engine/musicxml_reader.hpp"
#include "engine/mxl_archive.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Best of a few runs: the machine is shared, the minimum is the steadiest figure.
double best_seconds(const std::function<void()>& run) {
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        auto start = std::chrono::steady_clock::now();
        run();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main() {
    fs::path folder = fs::path(TONVALE_CORPUS_DIR) / "large";
    if (!fs::is_directory(folder)) {
        std::printf("no corpus at %s\n", folder.c_str());
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string ext = entry.path().extension().string();
        if (ext == ".xml" || ext == ".musicxml" || ext == ".mxl") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::printf("%-52s %8s %8s %10s %10s %6s\n", "file", "doc MB", "notes", "read MB/s",
                "pugi MB/s", "ratio");
    double worst = 0;
    for (const fs::path& path : files) {
        try {
            std::string document = tonvale::read_bounded_file(path);
            if (tonvale::looks_like_zip(document)) {
                document = tonvale::extract_mxl_root(document).text;
            }
            double megabytes = static_cast<double>(document.size()) / 1e6;
            std::size_t notes = 0;
            double full = best_seconds([&] { notes = tonvale::read_score(path).elements.size(); });
            double bare = best_seconds([&] {
                pugi::xml_document parsed;
                if (!parsed.load_buffer(document.data(), document.size())) {
                    throw tonvale::Error("pugixml cannot parse it");
                }
            });
            worst = std::max(worst, full / bare);
            std::printf("%-52s %8.2f %8zu %10.1f %10.1f %6.2f\n", path.filename().c_str(),
                        megabytes, notes, megabytes / full, megabytes / bare, full / bare);
        } catch (const tonvale::Error& error) {
            std::printf("%-52s error: %s\n", path.filename().c_str(), error.what());
        }
    }
    std::printf("worst ratio (full read / bare parse): %.2f (target <= 2)\n", worst);
    return 0;
}
