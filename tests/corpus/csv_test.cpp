#include "base/error.hpp"
#include "base/input_limits.hpp"
#include "corpus/internal/csv.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tonvale {
namespace {

TEST(Csv, QuotesOnlyFieldsThatNeedIt) {
    struct Case {
        std::string field;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {" leading blank", "\" leading blank\""},
        {"trailing blank ", "\"trailing blank \""},
        {"inner blank", "inner blank"},
        {"Dvořák – Symphonie", "Dvořák – Symphonie"},
        {"latin-1 \xE9t\xE9", "latin-1 \xEF\xBF\xBDt\xEF\xBF\xBD"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string written;
        csv::append_field(written, c.field);
        EXPECT_EQ(written, c.written) << c.field;
    }
}

TEST(Csv, RecordsReadBackFieldForField) {
    const std::vector<std::vector<std::string>> records = {
        {"path", "title", "count"},
        {"a/b.xml", "Sonata, \"Pathétique\"", "3"},
        {"c.xml", "two\nlines", ""},
        {"", "", ""},
    };
    std::string text;
    for (const auto& record : records) {
        csv::append_record(text, {record.begin(), record.end()});
    }
    std::istringstream in(text);
    csv::Reader reader(in);
    std::vector<std::string> fields;
    std::string raw;
    for (const auto& record : records) {
        ASSERT_TRUE(reader.next(fields, raw));
        EXPECT_EQ(fields, record);
    }
    EXPECT_FALSE(reader.next(fields, raw));
}

TEST(Csv, ReaderTakesWindowsLineEndsAndRefusesAnOpenQuote) {
    std::istringstream crlf("a,\"b\r\nc\"\r\nd,e\r\n");
    csv::Reader reader(crlf);
    std::vector<std::string> fields;
    std::string raw;
    ASSERT_TRUE(reader.next(fields, raw));
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b\r\nc"}));
    ASSERT_TRUE(reader.next(fields, raw));
    EXPECT_EQ(fields, (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(raw, "d,e");

    std::istringstream open("a,\"never closed\nstill");
    csv::Reader broken(open);
    EXPECT_ANY_THROW(broken.next(fields, raw));
}

TEST(Csv, ReaderRefusesWhatNoRunWritesNamingTheTableAndLine) {
    const std::string big(input_limits::MAX_TABLE_FIELD_BYTES + 1, 'x');
    const std::string field(input_limits::MAX_TABLE_FIELD_BYTES / 2, 'x');
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a,b\nc,d", "shard/t.csv: line 2: the last record has no line end"},
        {"a,b\n\"c\nd\",e", "shard/t.csv: line 2: the last record has no line end"},
        {"a,b\nc,\"open\nstill\n", "shard/t.csv: line 2: a quoted field never ends"},
        {"a,b\nc," + big + "\n", "shard/t.csv: line 2: a field is longer than 1 MiB"},
        {"a,\"" + big + "\"\n", "shard/t.csv: line 1: a field is longer than 1 MiB"},
        {"a\n" + field + std::string(9, ',') + field + "," + field + "," + field + "," + field +
             "," + field + "," + field + "," + field + "," + field + "\n",
         "shard/t.csv: line 2: a record is longer than 4 MiB"},
        {"a,b\n\"two\nlines\",latin-1 \xE9t\xE9\n",
         "shard/t.csv: line 2: a record holds bytes that are not UTF-8"},
        {"a,\xED\xA0\x80\n", "shard/t.csv: line 1: a record holds bytes that are not UTF-8"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        csv::Reader reader(in, "shard/t.csv");
        std::vector<std::string> fields;
        std::string raw;
        try {
            while (reader.next(fields, raw)) {
            }
            ADD_FAILURE() << "read: " << c.message;
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()).find(c.message), 0u) << error.what();
        }
    }
}

TEST(Csv, OneLineFoldsWhitespace) {
    EXPECT_EQ(csv::one_line("  Sonata\n\tNo. 1  in\r\nC  "), "Sonata No. 1 in C");
    EXPECT_EQ(csv::one_line(" \n "), "");
}

} // namespace
} // namespace tonvale
