#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/tables_workbook.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <string>

namespace tonvale {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// One member of a zip archive, read whole.
std::string member(const fs::path& archive, const std::string& name) {
    int error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
    EXPECT_NE(zip, nullptr) << archive;
    if (zip == nullptr) {
        return {};
    }
    std::string text;
    zip_stat_t stat;
    if (zip_stat(zip, name.c_str(), 0, &stat) == 0) {
        zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
        text.resize(stat.size);
        zip_fread(file, text.data(), stat.size);
        zip_fclose(file);
    } else {
        ADD_FAILURE() << name << " is not in " << archive;
    }
    zip_close(zip);
    return text;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string event_record(int bar) {
    return "a.xml," + std::to_string(bar) + ",1,4/4,1,0,0.000000,0 4 7,C,C,42,0.000000\n";
}

TEST(TablesWorkbook, TableLongerThanASheetGoesOnInNumberedSheetsEachWithItsHeader) {
    TempDir folder;
    const fs::path target = folder / "tables.xlsx";
    {
        TablesWorkbook workbook(target, 3);
        const std::size_t events = workbook.add_sheet(EVENTS_TABLE, EVENTS_HEADER);
        const std::size_t errors = workbook.add_sheet(ERRORS_TABLE, ERRORS_HEADER);
        workbook.add_records(events, event_record(1) + event_record(2) + event_record(3));
        workbook.add_records(errors, "b.xml,not a score\n");
        workbook.add_records(events, event_record(4) + event_record(5));
        workbook.close();
        workbook.commit();
    }
    const std::string book = member(target, "xl/workbook.xml");
    const std::size_t first = book.find("name=\"events\"");
    const std::size_t second = book.find("name=\"errors\"");
    const std::size_t third = book.find("name=\"events (2)\"");
    const std::size_t fourth = book.find("name=\"events (3)\"");
    ASSERT_NE(fourth, std::string::npos) << book;
    EXPECT_TRUE(first < second && second < third && third < fourth) << book;

    // Sheets in the order they were added: header and two events, the errors, header and
    // two events, header and the last event.
    const struct {
        int sheet;
        int rows;
        std::vector<std::string> bars;
    } sheets[] = {{1, 3, {"1", "2"}}, {2, 2, {}}, {3, 3, {"3", "4"}}, {4, 2, {"5"}}};
    for (const auto& expected : sheets) {
        const std::string xml =
            member(target, "xl/worksheets/sheet" + std::to_string(expected.sheet) + ".xml");
        EXPECT_EQ(occurrences(xml, "<row "), static_cast<std::size_t>(expected.rows))
            << expected.sheet;
        EXPECT_NE(xml.find("<pane ySplit=\"1\""), std::string::npos) << expected.sheet;
        for (const std::string& bar : expected.bars) {
            EXPECT_NE(xml.find("<c r=\"B" + std::to_string(&bar - expected.bars.data() + 2) +
                               "\"><v>" + bar + "</v>"),
                      std::string::npos)
                << expected.sheet << " " << bar << "\n"
                << xml;
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(TablesWorkbook, TextOverTheCellLimitIsCutAtACharacterAndAnUncommittedBookLeavesNothing) {
    TempDir folder;
    std::string long_title;
    for (std::size_t i = 0; i < TablesWorkbook::MAX_CELL_BYTES; ++i) {
        long_title += "\xC3\xA9"; // é, two bytes
    }
    const fs::path target = folder / "tables.xlsx";
    {
        TablesWorkbook workbook(target);
        workbook.add_records(workbook.add_sheet(ERRORS_TABLE, ERRORS_HEADER),
                             "a.xml," + long_title + "\n");
        workbook.close();
        workbook.commit();
    }
    const std::string xml = member(target, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(occurrences(xml, "\xC3\xA9"), TablesWorkbook::MAX_CELL_BYTES / 2);

    fs::remove(target);
    {
        TablesWorkbook workbook(target);
        workbook.add_records(workbook.add_sheet(ERRORS_TABLE, ERRORS_HEADER), "a.xml,x\n");
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

} // namespace
} // namespace tonvale
