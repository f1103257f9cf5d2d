// Speed of the score reader against a bare pugixml parse of the same document, for
// every score of the corpus's large/ folder. Rates are over the bytes of the MusicXML
// document (for .mxl, the inflated root document), so the columns compare directly:
//   read   read_score from the file on disk: file read, unzip for .mxl, parse, walk, sort;
//   memory parse_score_bytes of the document already in memory: parse, walk, sort;
//   source the same with ReadDetail::Sources: where every element comes from as well;
//   pugi   pugixml's load_buffer of the document in memory, default flags.
// Times are the processor time of this process (so time spent waiting for the shared
// machine's cores does not count); runs are interleaved and the best of each kept. Freed memory
// stays with the process (mallopt) so that neither side pays the kernel's first-touch
// cost, which on a virtual machine is large and erratic.

#include "base/bounded_file.hpp"
#include "base/error.hpp"
#include "bench_support.hpp"
#include "corpus/memory_reuse.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "xml/mxl_archive.hpp"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

using tonvale::bench::cpu_seconds;
using tonvale::bench::seconds;

constexpr int RUNS = 15;

} // namespace

int main() {
    tonvale::keep_freed_memory();
    const std::vector<fs::path> files = tonvale::bench::large_corpus_scores();
    if (files.empty()) {
        return 0;
    }
    std::printf("%-52s %7s %7s %9s %9s %9s %9s %10s %10s %10s\n", "file", "doc MB", "notes",
                "read MB/s", "mem MB/s", "src MB/s", "pugi MB/s", "read/pugi", "mem/pugi",
                "src/mem");
    double worst_read = 0;
    double worst_plain_read = 0;
    double worst_memory = 0;
    double worst_sources = 0;
    for (const fs::path& path : files) {
        try {
            std::string document = tonvale::read_bounded_file(path);
            if (tonvale::looks_like_zip(document)) {
                document = tonvale::extract_mxl_root(document).text;
            }
            double megabytes = static_cast<double>(document.size()) / 1e6;
            std::size_t notes = 0;
            double read = 1e300;
            double memory = 1e300;
            double sources = 1e300;
            double bare = 1e300;
            for (int run = 0; run < RUNS; ++run) {
                read = std::min(
                    read, seconds([&] { notes = tonvale::read_score(path).elements.size(); }));
                std::string copy = document;
                memory =
                    std::min(memory, seconds([&] { tonvale::parse_score_bytes(std::move(copy)); }));
                copy = document;
                sources = std::min(sources, seconds([&] {
                                       tonvale::parse_score_bytes(std::move(copy),
                                                                  tonvale::ReadDetail::Sources);
                                   }));
                bare = std::min(bare, seconds([&] {
                                    pugi::xml_document parsed;
                                    if (!parsed.load_buffer(document.data(), document.size())) {
                                        throw tonvale::Error("pugixml cannot parse it");
                                    }
                                }));
            }
            worst_read = std::max(worst_read, read / bare);
            if (path.extension() != ".mxl") {
                worst_plain_read = std::max(worst_plain_read, read / bare);
            }
            worst_memory = std::max(worst_memory, memory / bare);
            worst_sources = std::max(worst_sources, sources / memory);
            std::printf("%-52s %7.2f %7zu %9.1f %9.1f %9.1f %9.1f %10.2f %10.2f %10.2f\n",
                        path.filename().c_str(), megabytes, notes, megabytes / read,
                        megabytes / memory, megabytes / sources, megabytes / bare, read / bare,
                        memory / bare, sources / memory);
        } catch (const tonvale::Error& error) {
            std::printf("%-52s error: %s\n", path.filename().c_str(), error.what());
        }
    }
    std::printf("worst ratios to the bare parse: plain documents read from the file %.2f "
                "(target <= 1.2); read %.2f with unzip for .mxl (target <= 2), memory %.2f; "
                "reading the sources costs at most %.0f%% more\n",
                worst_plain_read, worst_read, worst_memory, 100 * (worst_sources - 1));
    return 0;
}
