/*
 * Writes CSV tables as sheets of one xlsx workbook with libxlsxwriter. add_sheet() takes a table's
 * header and returns an index, add_records() appends CSV records to the sheet of that index, and a
 * sheet that reaches max_rows_ goes on in a further part with the header repeated. Rows go out in
 * order and are not revisited, as the workbook runs in constant memory mode. Nothing may be added
 * after close(), which assembles the file under its temporary name, and commit() comes last.
 */
#include "corpus/internal/tables_workbook.hpp"

#include "base/error.hpp"
#include "base/utf8.hpp"
#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/csv.hpp"

#include <xlsxwriter.h>

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

namespace tonvale {
namespace {

namespace fs = std::filesystem;

// libxlsxwriter prints numbers with the C library, in the decimal mark of the locale in
// force: a program that took the user's locale (the desktop program does) would write
// "0,75", which no spreadsheet reads as a number. Each call runs under the C locale.
class CNumbers {
public:
    // uselocale() changes the calling thread only and returns what was in force, which the
    // destructor puts back even when an exception leaves the scope. The guard needs a name, as a
    // temporary would end with its statement.
    explicit CNumbers(locale_t c) : previous_(::uselocale(c)) {}
    ~CNumbers() { ::uselocale(previous_); }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t previous_;
};

// A cell's text: valid UTF-8 without the control characters XML cannot hold (a title can
// have them from character references), each made U+FFFD, cut to what a cell holds.
std::string cell_text(std::string_view field) {
    std::string text;
    for (const char c : with_replacement_characters(field)) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed and
        // count as control characters.
        const bool control =
            static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
        text += control ? std::string_view("\xEF\xBF\xBD") : std::string_view(&c, 1);
    }
    if (text.size() > TablesWorkbook::MAX_CELL_BYTES) {
        std::size_t cut = TablesWorkbook::MAX_CELL_BYTES;
        // text[cut] is the first byte to go. While it continues a character (10xxxxxx) the cut
        // moves back, so a character across the limit is dropped whole.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
    }
    return text;
}

std::optional<double> number(std::string_view field) {
    double value = 0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    // The whole field has to be a finite number: "1.5x" and "inf" are refused, and write_row()
    // then stores them as text.
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

struct TablesWorkbook::Sheet {
    std::string name;
    std::vector<std::string> header;
    std::vector<bool> numbers;        // per column
    std::vector<lxw_format*> formats; // per column: its decimals, or none
    int part = 0;
    lxw_worksheet* worksheet = nullptr;
    std::size_t rows = 0; // of the current part, header included
};

// Runs only for a workbook that close() did not take over, and frees it without writing the file.
void TablesWorkbook::WorkbookCloser::operator()(lxw_workbook* workbook) const {
    lxw_workbook_free(workbook);
}

// A sheet gets at least two rows, since the header takes one and a part must have room for a
// record.
TablesWorkbook::TablesWorkbook(fs::path target, std::size_t max_sheet_rows)
    : file_(std::move(target)), max_rows_(std::max<std::size_t>(2, max_sheet_rows)),
      c_numbers_(::newlocale(LC_NUMERIC_MASK, "C", nullptr)) {
    if (c_numbers_ == nullptr) {
        throw Error("cannot write " + file_.target().string() + ": no C locale");
    }
    const CNumbers numbers(c_numbers_);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The rows wait in files that are unlinked as soon as made, beside the tables rather
    // than in a /tmp that may be too small for them.
    tmpdir_ = file_.target().parent_path().string();
    options.tmpdir = tmpdir_.empty() ? nullptr : tmpdir_.data();
    workbook_.reset(workbook_new_opt(file_.temporary().c_str(), &options));
    if (!workbook_) {
        ::freelocale(c_numbers_);
        throw Error("cannot write " + file_.target().string());
    }
}

TablesWorkbook::~TablesWorkbook() {
    workbook_.reset();
    ::freelocale(c_numbers_);
}

void TablesWorkbook::check(int status, std::string_view what) const {
    if (status != LXW_NO_ERROR) {
        throw Error("cannot write " + file_.target().string() + " (" + std::string(what) +
                    "): " + lxw_strerror(static_cast<lxw_error>(status)));
    }
}

std::size_t TablesWorkbook::add_sheet(std::string_view table, std::string_view header) {
    auto sheet = std::make_unique<Sheet>();
    // "events.csv" gives the sheet "events"; a name without a dot is kept whole.
    sheet->name = std::string(table.substr(0, table.rfind('.')));
    std::istringstream in{std::string(header)};
    csv::Reader reader(in);
    std::string text;
    reader.next(sheet->header, text);
    for (const std::string& column : sheet->header) {
        sheet->numbers.push_back(is_number_column(table, column));
        const std::optional<int> decimals = column_decimals(table, column);
        sheet->formats.push_back(decimals && *decimals > 0 ? decimal_format(*decimals) : nullptr);
    }
    const CNumbers numbers(c_numbers_);
    start_part(*sheet);
    sheets_.push_back(std::move(sheet));
    return sheets_.size() - 1;
}

// One format for each number of decimals, made when first asked for and owned by the workbook: 3
// gives "0.000".
lxw_format* TablesWorkbook::decimal_format(int decimals) {
    lxw_format*& format = decimal_formats_[decimals];
    if (format == nullptr) {
        format = workbook_add_format(workbook_.get());
        format_set_num_format(
            format, ("0." + std::string(static_cast<std::size_t>(decimals), '0')).c_str());
    }
    return format;
}

void TablesWorkbook::start_part(Sheet& sheet) {
    ++sheet.part;
    const std::string name =
        sheet.part == 1 ? sheet.name : sheet.name + " (" + std::to_string(sheet.part) + ")";
    sheet.worksheet = workbook_add_worksheet(workbook_.get(), name.c_str());
    if (sheet.worksheet == nullptr) {
        throw Error("cannot write " + file_.target().string() + ": cannot add the sheet " + name);
    }
    worksheet_freeze_panes(sheet.worksheet, 1, 0);
    // Back to 0 before the header is written, as write_row() takes its row number from here.
    sheet.rows = 0;
    write_row(sheet, sheet.header, true);
}

void TablesWorkbook::add_records(std::size_t index, std::string_view records) {
    if (records.empty()) {
        return;
    }
    const CNumbers numbers(c_numbers_);
    Sheet& sheet = *sheets_.at(index);
    std::istringstream in{std::string(records)};
    csv::Reader reader(in);
    std::vector<std::string> fields;
    std::string text;
    while (reader.next(fields, text)) {
        // A new part starts only when a record needs it. With max_rows_ at 3, five records make
        // three sheets, with two, two and one of them beneath the headers.
        if (sheet.rows >= max_rows_) {
            start_part(sheet);
        }
        write_row(sheet, fields);
    }
}

void TablesWorkbook::write_row(Sheet& sheet, const std::vector<std::string>& fields, bool header) {
    const auto row = static_cast<lxw_row_t>(sheet.rows);
    for (std::size_t column = 0; column < fields.size(); ++column) {
        const std::string& field = fields[column];
        if (field.empty()) {
            continue;
        }
        const auto col = static_cast<lxw_col_t>(column);
        // A field in a number column that does not parse stays text. A value also implies column <
        // numbers.size(), so formats, filled alongside numbers, can be indexed by it.
        const std::optional<double> value =
            !header && column < sheet.numbers.size() && sheet.numbers[column] ? number(field)
                                                                              : std::nullopt;
        if (value) {
            check(worksheet_write_number(sheet.worksheet, row, col, *value, sheet.formats[column]),
                  sheet.name);
        } else {
            check(worksheet_write_string(sheet.worksheet, row, col, cell_text(field).c_str(),
                                         nullptr),
                  sheet.name);
        }
    }
    ++sheet.rows;
}

void TablesWorkbook::close() {
    const CNumbers numbers(c_numbers_);
    // workbook_close() frees the workbook even when it fails, so release() has to give it up first
    // or the destructor would free it again.
    const lxw_error status = workbook_close(workbook_.release());
    check(status, "closing");
    file_.close();
}

void TablesWorkbook::commit() {
    file_.commit();
}

} // namespace tonvale
