#include "corpus/corpus_merge.hpp"

#include "base/error.hpp"
#include "corpus/internal/corpus_output.hpp"
#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/csv.hpp"
#include "harmony/chord_families.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <queue>
#include <string>

namespace tonvale {
namespace {

namespace fs = std::filesystem;

using Fields = std::vector<std::string>;
using Visit = std::function<void(const Fields&)>;

// One input table read record by record.
struct TableInput {
    fs::path path;
    std::ifstream stream;
    csv::Reader reader{stream};
    Fields fields;
    std::string text;
    bool more = false;

    void advance() {
        const std::string previous = more ? fields[0] : std::string();
        const bool had = more;
        more = reader.next(fields, text);
        if (more && had && fields[0] < previous) {
            throw Error("the records are not in name order", {.file = path.string()});
        }
    }
};

std::uint64_t whole_number(const fs::path& path, const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        throw Error("\"" + text + "\" is not a count", {.file = path.string()});
    }
    return value;
}

// Copies one table's records from every input, in name order (equal names keep their
// input's order and inputs their order), through `write`; `visit` sees every record.
// With `unique_names`, a name in two inputs is an error.
void merge_table(const std::vector<fs::path>& folders, std::string_view table,
                 const std::string& header, bool unique_names, const Visit& visit,
                 const std::function<void(std::string_view)>& write) {
    std::vector<std::unique_ptr<TableInput>> inputs;
    const std::string expected_header = header.substr(0, header.size() - 1);
    const auto columns =
        static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
    for (const fs::path& folder : folders) {
        auto input = std::make_unique<TableInput>();
        input->path = folder / table;
        input->stream.open(input->path, std::ios::binary);
        if (!input->stream) {
            throw Error("cannot be read", {.file = input->path.string()});
        }
        Fields header_fields;
        std::string header_text;
        if (!input->reader.next(header_fields, header_text) || header_text != expected_header) {
            throw Error("not a table of tonvale-cli corpus", {.file = input->path.string()});
        }
        input->advance();
        inputs.push_back(std::move(input));
    }
    const auto later = [&](std::size_t a, std::size_t b) {
        const std::string& name_a = inputs[a]->fields[0];
        const std::string& name_b = inputs[b]->fields[0];
        return name_a != name_b ? name_a > name_b : a > b;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> order(later);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (inputs[i]->more) {
            order.push(i);
        }
    }
    std::string last_name;
    std::size_t last_input = 0;
    bool any = false;
    while (!order.empty()) {
        const std::size_t i = order.top();
        order.pop();
        TableInput& input = *inputs[i];
        if (unique_names && any && input.fields[0] == last_name && i != last_input) {
            throw Error("\"" + last_name + "\" is in both " + folders[last_input].string() +
                        " and " + folders[i].string());
        }
        if (input.fields.size() != columns) {
            throw Error("a record has " + std::to_string(input.fields.size()) +
                            " fields instead of " + std::to_string(columns),
                        {.file = input.path.string()});
        }
        visit(input.fields);
        write(input.text + "\n");
        last_name = input.fields[0];
        last_input = i;
        any = true;
        input.advance();
        if (input.more) {
            order.push(i);
        }
    }
}

std::size_t root_row(const std::string& root, std::string_view table) {
    const auto row = grid_row_of_root(root);
    if (!row) {
        throw Error(std::string(table) + ": \"" + root + "\" is not a root");
    }
    return static_cast<std::size_t>(*row);
}

// Whether the tables of `folder` were written with the agreement columns.
bool has_agreement_columns(const fs::path& folder) {
    const fs::path path = folder / PIECES_TABLE;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw Error("cannot be read", {.file = path.string()});
    }
    csv::Reader reader(stream);
    Fields fields;
    std::string text;
    reader.next(fields, text);
    text += "\n";
    if (text != PIECES_HEADER && text != PIECES_AGREEMENT_HEADER) {
        throw Error("not a table of tonvale-cli corpus", {.file = path.string()});
    }
    return text == PIECES_AGREEMENT_HEADER;
}

// Whether the inputs come with agreement tables: all of them or none, as the shards of
// one run do.
bool with_agreement(const std::vector<fs::path>& inputs) {
    std::optional<bool> first;
    for (const fs::path& input : inputs) {
        const bool agreement = has_agreement_columns(input);
        if (first && *first != agreement) {
            const fs::path& with = agreement ? input : inputs.front();
            const fs::path& without = agreement ? inputs.front() : input;
            throw Error(with.string() +
                        " holds the agreement with analyses beside the scores and " +
                        without.string() + " does not: they are not shards of one run");
        }
        first = agreement;
    }
    return first.value_or(false);
}

std::size_t count_at(const Fields& fields, std::size_t column) {
    return static_cast<std::size_t>(whole_number(fs::path(AGREEMENT_TABLE), fields[column]));
}

} // namespace

void merge_corpus_folders(const std::vector<fs::path>& inputs, const fs::path& output_folder,
                          bool workbook) {
    std::error_code error;
    for (const fs::path& input : inputs) {
        if (fs::equivalent(input, output_folder, error)) {
            throw Error(output_folder.string() + " is one of the folders to merge");
        }
    }
    const bool agreement = with_agreement(inputs);
    const bool any_workbook = std::any_of(inputs.begin(), inputs.end(), [](const fs::path& input) {
        return fs::exists(input / TABLES_WORKBOOK);
    });
    std::string summary;
    if (!inputs.empty()) {
        std::ifstream first_summary(inputs.front() / SUMMARY_PDF, std::ios::binary);
        summary.assign(std::istreambuf_iterator<char>(first_summary), {});
    }
    CorpusOutput output(output_folder, agreement, workbook || any_workbook,
                        read_summary_heading(summary));
    CorpusTotals& totals = output.totals();
    const fs::path pieces_path(PIECES_TABLE);

    merge_table(
        inputs, PIECES_TABLE, agreement ? PIECES_AGREEMENT_HEADER : PIECES_HEADER, true,
        [&](const Fields& fields) {
            ++totals.pieces;
            totals.events += whole_number(pieces_path, fields[PIECES_EVENTS_COLUMN]);
            totals.drive_events += whole_number(pieces_path, fields[PIECES_DRIVE_EVENTS_COLUMN]);
            for (std::size_t family = 0; family < DRIVE_FAMILY_COUNT; ++family) {
                totals.drives_by_family[family] +=
                    whole_number(pieces_path, fields[PIECES_FIRST_FAMILY_COLUMN + family]);
            }
        },
        [&](std::string_view record) { output.add_piece(record, {}, {}); });
    merge_table(
        inputs, EVENTS_TABLE, EVENTS_HEADER, false,
        [&](const Fields& fields) {
            const std::string& drives = fields[EVENTS_DRIVES_COLUMN];
            if (!drives.empty()) {
                totals.add_entropy(fields[EVENTS_ENTROPY_COLUMN]);
            }
            for (std::size_t start = 0; start < drives.size();) {
                const std::size_t end = std::min(drives.find(' ', start), drives.size());
                totals.add_drive(std::string_view(drives).substr(start, end - start));
                start = end + 1;
            }
        },
        [&](std::string_view record) { output.add_piece({}, record, {}); });
    merge_table(
        inputs, PIECE_ROOT_MOTION_TABLE, PIECE_ROOT_MOTION_HEADER, false,
        [&](const Fields& fields) {
            totals.root_motion[root_row(fields[1], PIECE_ROOT_MOTION_TABLE)]
                              [root_row(fields[2], PIECE_ROOT_MOTION_TABLE)] +=
                whole_number(PIECE_ROOT_MOTION_TABLE, fields[3]);
        },
        [&](std::string_view record) { output.add_piece({}, {}, record); });
    merge_table(
        inputs, ERRORS_TABLE, ERRORS_HEADER, true, [&](const Fields&) { ++totals.failures; },
        [&](std::string_view record) { output.add_error(record); });
    if (agreement) {
        merge_table(
            inputs, AGREEMENT_TABLE, AGREEMENT_HEADER, true,
            [&](const Fields& fields) {
                ++totals.analyses;
                if (!fields[AGREEMENT_ERROR_COLUMN].empty()) {
                    ++totals.analysis_failures;
                    return;
                }
                Agreement counts;
                counts.frames = count_at(fields, AGREEMENT_FRAMES_COLUMN);
                counts.root_frames = count_at(fields, AGREEMENT_ROOT_FRAMES_COLUMN);
                counts.quality_frames = count_at(fields, AGREEMENT_QUALITY_FRAMES_COLUMN);
                counts.dominant_sevenths = count_at(fields, AGREEMENT_DOM7_CHORDS_COLUMN);
                counts.dominant_sevenths_found = count_at(fields, AGREEMENT_DOM7_FOUND_COLUMN);
                counts.dominant_events = count_at(fields, AGREEMENT_DOM7_EVENTS_COLUMN);
                counts.dominant_events_right = count_at(fields, AGREEMENT_DOM7_EVENTS_RIGHT_COLUMN);
                totals.agreement.add_counts(counts);
            },
            [&](std::string_view record) { output.add_piece({}, {}, {}, record); });
    }
    output.commit();
}

} // namespace tonvale
