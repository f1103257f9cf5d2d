#pragma once

#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/csv.hpp"
#include "corpus/internal/run_record.hpp"
#include "corpus_scores.hpp"
#include "test_support.hpp"
#include "zip_archives.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace tonvale::testing {

// Every file of a corpus folder by name, with the analysis times of pieces.csv (its last
// column) and the start and end of run.json blanked: the one thing that differs from run
// to run.
inline std::map<std::string, std::string> folder_files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = read_file(entry.path());
    }
    if (files.contains(std::string(PIECES_TABLE))) {
        std::istringstream in(files[std::string(PIECES_TABLE)]);
        csv::Reader reader(in);
        std::vector<std::string> fields;
        std::string text;
        std::string without_times;
        while (reader.next(fields, text)) {
            fields.back().clear();
            csv::append_record(without_times, {fields.begin(), fields.end()});
        }
        files[std::string(PIECES_TABLE)] = without_times;
    }
    if (files.contains(std::string(RUN_RECORD))) {
        auto record = nlohmann::ordered_json::parse(files[std::string(RUN_RECORD)]);
        record["started"] = "";
        record["ended"] = "";
        files[std::string(RUN_RECORD)] = record.dump(2);
    }
    return files;
}

// The records of one table, header first, as field lists.
inline std::vector<std::vector<std::string>> table(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    csv::Reader reader(in);
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string text;
    while (reader.next(fields, text)) {
        records.push_back(fields);
    }
    return records;
}

// A folder of good scores mixed with broken, empty, crafted and non-score files.
struct MixedFolder {
    std::vector<std::string> good; // names that must be analysed, in name order
    std::vector<std::string> bad;  // names that must be rows of errors.csv, in name order
};

inline MixedFolder make_mixed_folder(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(root / "folder.xml");
    const std::string cadence = cadence_score();
    write_file(root / "cadence.xml", cadence);
    write_file(root / "sub" / "deeper" / "two drives.musicxml",
               chord_score({{45, 60, 64, 67}, {47, 62, 65, 68}}, "Two, \"drives\""));
    write_file(root / "sub" / "cadence.mxl", mxl("score.xml", deflated("score.xml", cadence)));
    write_file(root / "UPPER.XML", chord_score({{43, 59, 62, 65}}));
    write_file(root / "folder.xml" / "inside.xml", cadence);

    write_file(root / "empty.xml", "");
    write_file(root / "broken.xml", cadence.substr(0, cadence.size() / 2));
    write_file(root / "sub" / "picture.musicxml", std::string("\x89PNG\r\n\x1a\n\0\0\0\r", 12));
    write_file(root / "web page.xml", "<html><body>not music</body></html>");
    ZipMember lying = deflated("score.xml", cadence);
    lying.stated_size = 0xFFFFFFF0;
    write_file(root / "huge-header.mxl", mxl("score.xml", lying));
    write_file(root / "huge-prolog.xml",
               "<?xml version=\"1.0\"?>\n<!--" + std::string(1 << 20, '-') + "-->\n<notes/>");

    write_file(root / "notes.txt", "not a score");
    write_file(root / "sub" / "cover.png", "\x89PNG");
    write_file(root / "README", "scores");
    return {{"UPPER.XML", "cadence.xml", "folder.xml/inside.xml", "sub/cadence.mxl",
             "sub/deeper/two drives.musicxml"},
            {"broken.xml", "empty.xml", "huge-header.mxl", "huge-prolog.xml",
             "sub/picture.musicxml", "web page.xml"}};
}

} // namespace tonvale::testing
