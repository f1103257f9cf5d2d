#pragma once

#include "base/atomic_file.hpp"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <locale.h>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tonvale {

// tables.xlsx: the corpus tables as one workbook, a sheet a table, fed the same records
// as the CSV files. Each sheet has the table's header row, frozen, and typed cells: the
// columns that hold counts and decimals as numbers, every other field as text (written
// as a string, so that a title "=1+2" or a time signature "4/4" stays what it is), the
// decimals shown with the places the table writes; an empty field is an empty cell. A table longer
// than a sheet goes on in sheets named "events (2)", "events (3)" ... each with the header. Rows go
// to disk as they come, so the memory held does not grow with the tables. The workbook is staged
// like the CSV files: close() writes it, commit() renames it into place. Throws Error when it
// cannot be written.
class TablesWorkbook {
public:
    // Rows of a sheet, header included (the most a spreadsheet program opens).
    static constexpr std::size_t MAX_SHEET_ROWS = 1'048'576;
    // Characters of a cell; a longer text is cut (at a character's start) to fit.
    static constexpr std::size_t MAX_CELL_BYTES = 32'767;

    explicit TablesWorkbook(std::filesystem::path target,
                            std::size_t max_sheet_rows = MAX_SHEET_ROWS);
    ~TablesWorkbook();
    TablesWorkbook(const TablesWorkbook&) = delete;
    TablesWorkbook& operator=(const TablesWorkbook&) = delete;

    // Adds the sheet of a table (its file name, as corpus_tables.hpp names it) with its
    // header record, line end included; returns its number for add_records().
    std::size_t add_sheet(std::string_view table, std::string_view header);
    // Records as the table holds them, line ends included; may be empty.
    void add_records(std::size_t sheet, std::string_view records);

    void close();
    void commit();

private:
    struct Sheet;
    struct WorkbookCloser {
        void operator()(lxw_workbook* workbook) const;
    };

    // The number format of a column written with `decimals` places; the workbook owns it.
    lxw_format* decimal_format(int decimals);
    void start_part(Sheet& sheet);
    // A header row is text throughout.
    void write_row(Sheet& sheet, const std::vector<std::string>& fields, bool header = false);
    void check(int status, std::string_view what) const;

    StagedFile file_;
    std::string tmpdir_;
    std::size_t max_rows_;
    locale_t c_numbers_;
    std::unique_ptr<lxw_workbook, WorkbookCloser> workbook_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    std::map<int, lxw_format*> decimal_formats_;
};

} // namespace tonvale
