#include "corpus/corpus_merge.hpp"

#include "base/error.hpp"
#include "corpus/internal/corpus_output.hpp"
#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/csv.hpp"
#include "corpus/internal/function_tables.hpp"
#include "corpus/internal/run_record.hpp"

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
// Sees every record of a table with the index of the input it came from.
using Visit = std::function<void(const Fields&, std::size_t input)>;

// One input table read record by record.
struct TableInput {
    explicit TableInput(fs::path table)
        : path(std::move(table)), stream(path, std::ios::binary), reader(stream, path.string()) {}

    fs::path path;
    std::ifstream stream;
    csv::Reader reader;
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
// input's order and inputs their order), through `write`; `visit` sees every record
// first. With `unique_names`, a name in two inputs is an error.
void merge_table(const std::vector<fs::path>& folders, std::string_view table,
                 const std::string& header, bool unique_names, const Visit& visit,
                 const std::function<void(std::string_view)>& write) {
    std::vector<std::unique_ptr<TableInput>> inputs;
    const std::string expected_header = header.substr(0, header.size() - 1);
    const auto columns =
        static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
    for (const fs::path& folder : folders) {
        auto input = std::make_unique<TableInput>(folder / table);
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
        visit(input.fields, i);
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

// A piece of the merged pieces.csv, with the folder it came from and its counts that the
// other tables must agree with.
struct MergedPiece {
    std::string name;
    std::size_t input = 0;
    std::uint64_t events = 0;
    std::uint64_t drive_events = 0;
    std::uint64_t events_seen = 0;
    std::uint64_t drive_events_seen = 0;
};

// The merged pieces in name order, as the merge writes them.
class PieceIndex {
public:
    void add(MergedPiece piece) { pieces_.push_back(std::move(piece)); }

    MergedPiece* find(std::string_view name) {
        const auto it = std::lower_bound(
            pieces_.begin(), pieces_.end(), name,
            [](const MergedPiece& piece, std::string_view key) { return piece.name < key; });
        return it != pieces_.end() && it->name == name ? &*it : nullptr;
    }

    // The piece of a record of another table that `folder` holds; Error when that
    // folder's pieces.csv lacks it.
    MergedPiece& of(const Fields& fields, std::size_t input, const fs::path& table) {
        MergedPiece* piece = find(fields[0]);
        if (piece == nullptr || piece->input != input) {
            throw Error("\"" + fields[0] + "\" is not in pieces.csv beside it",
                        {.file = table.string()});
        }
        return *piece;
    }

    const std::vector<MergedPiece>& pieces() const { return pieces_; }

private:
    std::vector<MergedPiece> pieces_;
};

std::size_t root_row(const std::string& root, const fs::path& table) {
    const auto row = table_root_row(root);
    if (!row) {
        throw Error("\"" + root + "\" is not a root", {.file = table.string()});
    }
    return *row;
}

// Whether the tables of `folder` were written with the agreement columns.
bool has_agreement_columns(const fs::path& folder) {
    const fs::path path = folder / PIECES_TABLE;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw Error("cannot be read", {.file = path.string()});
    }
    csv::Reader reader(stream, path.string());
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

// Whether the shards were analysed with functions: all of them or none.
bool with_functions(const std::vector<fs::path>& inputs) {
    std::optional<bool> first;
    for (const fs::path& input : inputs) {
        const fs::path path = input / EVENTS_TABLE;
        std::ifstream stream(path, std::ios::binary);
        std::string header;
        if (!stream || !std::getline(stream, header)) {
            throw Error("cannot be read", {.file = path.string()});
        }
        header += "\n";
        if (header != EVENTS_HEADER && header != EVENTS_FUNCTIONS_HEADER) {
            throw Error("not a table of tonvale-cli corpus", {.file = path.string()});
        }
        const bool functions = header == EVENTS_FUNCTIONS_HEADER;
        if (first && *first != functions) {
            const fs::path& with = functions ? input : inputs.front();
            const fs::path& without = functions ? inputs.front() : input;
            throw Error(with.string() + " was analysed with functions and " + without.string() +
                        " without: they are not shards of one run");
        }
        first = functions;
    }
    return first.value_or(false);
}

// Adds the numeral transitions of every shard's summed table.
void add_numeral_transitions(const std::vector<fs::path>& inputs, CorpusTotals& totals) {
    for (const fs::path& input : inputs) {
        const fs::path path = input / NUMERAL_TRANSITIONS_TABLE;
        std::ifstream stream(path, std::ios::binary);
        if (!stream) {
            throw Error("cannot be read", {.file = path.string()});
        }
        csv::Reader reader(stream, path.string());
        Fields fields;
        std::string text;
        if (!reader.next(fields, text) || text + "\n" != NUMERAL_TRANSITIONS_HEADER) {
            throw Error("not a table of tonvale-cli corpus", {.file = path.string()});
        }
        while (reader.next(fields, text)) {
            if (fields.size() != 3) {
                throw Error("a record has " + std::to_string(fields.size()) +
                                " fields instead of 3",
                            {.file = path.string()});
            }
            totals.numeral_transitions[{fields[0], fields[1]}] += whole_number(path, fields[2]);
        }
    }
}

std::size_t count_at(const Fields& fields, std::size_t column) {
    return static_cast<std::size_t>(whole_number(fs::path(AGREEMENT_TABLE), fields[column]));
}

// The run records of the inputs, refused unless one version made them all with the same
// settings; the first difference is named.
std::vector<RunRecord> matching_run_records(const std::vector<fs::path>& inputs) {
    std::vector<RunRecord> records;
    for (const fs::path& input : inputs) {
        records.push_back(read_run_record(input));
        const RunRecord& first = records.front();
        const RunRecord& record = records.back();
        const std::string these = input.string();
        const std::string those = inputs.front().string();
        if (record.version != first.version) {
            throw Error(these + " was written by version " + record.version + " and " + those +
                        " by version " + first.version + ": they are not shards of one run");
        }
        for (std::size_t k = 0; k < std::max(record.settings.size(), first.settings.size()); ++k) {
            const auto setting = [&](const RunRecord& r) {
                return k < r.settings.size() ? r.settings[k].first + " " + r.settings[k].second
                                             : std::string("nothing more");
            };
            if (setting(record) != setting(first)) {
                throw Error(these + " was analysed with " + setting(record) + " and " + those +
                            " with " + setting(first) + ": they are not shards of one run");
            }
        }
    }
    return records;
}

std::string shard_text(const Shard& shard) {
    return std::to_string(shard.index) + " of " + std::to_string(shard.count);
}

// Refuses inputs that are not each of the shards 1 to N of one N exactly once.
void check_every_shard(const std::vector<RunRecord>& records, const std::vector<fs::path>& inputs) {
    const auto shard_of = [](const RunRecord& record) { return record.shard.value_or(Shard{}); };
    const int count = shard_of(records.front()).count;
    std::vector<std::optional<std::size_t>> holder(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Shard shard = shard_of(records[i]);
        if (shard.count != count) {
            throw Error(inputs[i].string() + " holds shard " + shard_text(shard) + " and " +
                        inputs.front().string() + " shard " + shard_text(shard_of(records[0])) +
                        ": they are not shards of one run");
        }
        auto& held = holder[static_cast<std::size_t>(shard.index - 1)];
        if (held) {
            throw Error(inputs[*held].string() + " and " + inputs[i].string() +
                        " both hold shard " + shard_text(shard));
        }
        held = i;
    }
    for (std::size_t k = 0; k < holder.size(); ++k) {
        if (!holder[k]) {
            throw Error("shard " + shard_text({static_cast<int>(k + 1), count}) +
                        " is missing: its run failed or its folder was not given");
        }
    }
}

// Refuses a table of `input` with another number of records than its run.json counts.
void check_count(const fs::path& input, std::string_view table, std::size_t records,
                 std::size_t counted, std::string_view what) {
    if (records != counted) {
        throw Error("has " + std::to_string(records) + " records where run.json counts " +
                        std::to_string(counted) + " " + std::string(what),
                    {.file = (input / table).string()});
    }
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
    const std::vector<RunRecord> records = matching_run_records(inputs);
    const bool agreement = with_agreement(inputs);
    check_every_shard(records, inputs);
    const bool any_workbook = std::any_of(inputs.begin(), inputs.end(), [](const fs::path& input) {
        return fs::exists(input / TABLES_WORKBOOK);
    });
    std::string summary;
    if (!inputs.empty()) {
        std::ifstream first_summary(inputs.front() / SUMMARY_PDF, std::ios::binary);
        summary.assign(std::istreambuf_iterator<char>(first_summary), {});
    }
    const bool functions = with_functions(inputs);
    CorpusOutput output(output_folder, agreement, workbook || any_workbook,
                        read_summary_heading(summary), functions);
    CorpusTotals& totals = output.totals();
    PieceIndex index;
    std::vector<RunCounts> found(inputs.size());
    const auto table_of = [&](std::size_t input, std::string_view table) {
        return inputs[input] / table;
    };

    merge_table(
        inputs, PIECES_TABLE, agreement ? PIECES_AGREEMENT_HEADER : PIECES_HEADER, true,
        [&](const Fields& fields, std::size_t input) {
            const fs::path table = table_of(input, PIECES_TABLE);
            MergedPiece piece{fields[0], input, whole_number(table, fields[PIECES_EVENTS_COLUMN]),
                              whole_number(table, fields[PIECES_DRIVE_EVENTS_COLUMN])};
            ++totals.pieces;
            totals.events += piece.events;
            totals.drive_events += piece.drive_events;
            for (std::size_t family = 0; family < DRIVE_FAMILY_COUNT; ++family) {
                totals.drives_by_family[family] +=
                    whole_number(table, fields[PIECES_FIRST_FAMILY_COLUMN + family]);
            }
            ++found[input].analysed;
            index.add(std::move(piece));
        },
        [&](std::string_view record) { output.add_piece(record, {}, {}); });
    merge_table(
        inputs, EVENTS_TABLE, functions ? EVENTS_FUNCTIONS_HEADER : EVENTS_HEADER, false,
        [&](const Fields& fields, std::size_t input) {
            MergedPiece& piece = index.of(fields, input, table_of(input, EVENTS_TABLE));
            ++piece.events_seen;
            const std::string& drives = fields[EVENTS_DRIVES_COLUMN];
            if (!drives.empty()) {
                ++piece.drive_events_seen;
                totals.add_entropy(fields[EVENTS_ENTROPY_COLUMN]);
            }
            if (functions && !fields[EVENTS_KEY_COLUMN].empty()) {
                ++totals.key_events[fields[EVENTS_KEY_COLUMN]];
            }
            for (std::size_t start = 0; start < drives.size();) {
                const std::size_t end = std::min(drives.find(' ', start), drives.size());
                totals.add_drive(std::string_view(drives).substr(start, end - start));
                start = end + 1;
            }
        },
        [&](std::string_view record) { output.add_piece({}, record, {}); });
    for (const MergedPiece& piece : index.pieces()) {
        if (piece.events_seen != piece.events || piece.drive_events_seen != piece.drive_events) {
            throw Error("\"" + piece.name + "\" has " + std::to_string(piece.events_seen) +
                            " events, " + std::to_string(piece.drive_events_seen) +
                            " with drives, where pieces.csv says " + std::to_string(piece.events) +
                            " and " + std::to_string(piece.drive_events),
                        {.file = table_of(piece.input, EVENTS_TABLE).string()});
        }
    }
    merge_table(
        inputs, PIECE_ROOT_MOTION_TABLE, PIECE_ROOT_MOTION_HEADER, false,
        [&](const Fields& fields, std::size_t input) {
            const fs::path table = table_of(input, PIECE_ROOT_MOTION_TABLE);
            index.of(fields, input, table);
            totals.root_motion[root_row(fields[1], table)][root_row(fields[2], table)] +=
                whole_number(table, fields[3]);
        },
        [&](std::string_view record) { output.add_piece({}, {}, record); });
    merge_table(
        inputs, ERRORS_TABLE, ERRORS_HEADER, true,
        [&](const Fields& fields, std::size_t input) {
            if (const MergedPiece* piece = index.find(fields[0])) {
                throw Error("\"" + fields[0] + "\" is in pieces.csv of " +
                                inputs[piece->input].string() +
                                " too: a score is either analysed or failed",
                            {.file = table_of(input, ERRORS_TABLE).string()});
            }
            ++totals.failures;
            ++found[input].failed;
        },
        [&](std::string_view record) { output.add_error(record); });
    if (agreement) {
        merge_table(
            inputs, AGREEMENT_TABLE, functions ? AGREEMENT_FUNCTIONS_HEADER : AGREEMENT_HEADER,
            true,
            [&](const Fields& fields, std::size_t input) {
                index.of(fields, input, table_of(input, AGREEMENT_TABLE));
                ++totals.analyses;
                ++found[input].with_analysis;
                if (!fields[AGREEMENT_ERROR_COLUMN].empty()) {
                    ++totals.analysis_failures;
                    ++found[input].analysis_failures;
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
                if (functions) {
                    counts.functions = true;
                    std::size_t column = AGREEMENT_FIRST_FUNCTION_COLUMN;
                    for (std::size_t* counted :
                         {&counts.key_frames, &counts.degree_frames, &counts.numeral_frames,
                          &counts.function_root_frames, &counts.function_quality_frames,
                          &counts.function_dominant_sevenths_found,
                          &counts.function_dominant_events,
                          &counts.function_dominant_events_right}) {
                        *counted = count_at(fields, column++);
                    }
                }
                totals.agreement.add_counts(counts);
            },
            [&](std::string_view record) { output.add_piece({}, {}, {}, record); });
    }
    if (functions) {
        merge_table(
            inputs, KEYS_TABLE, KEYS_HEADER, false,
            [&](const Fields& fields, std::size_t input) {
                index.of(fields, input, table_of(input, KEYS_TABLE));
            },
            [&](std::string_view record) { output.add_piece({}, {}, {}, {}, record); });
        add_numeral_transitions(inputs, totals);
    }

    RunRecord merged = records.front();
    merged.shard.reset();
    merged.counts = {};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const RunCounts& counted = records[i].counts;
        check_count(inputs[i], PIECES_TABLE, found[i].analysed, counted.analysed, "analysed");
        check_count(inputs[i], ERRORS_TABLE, found[i].failed, counted.failed, "failed");
        if (counted.scores != counted.analysed + counted.failed) {
            throw Error("counts " + std::to_string(counted.scores) + " scores where " +
                            std::to_string(counted.analysed) + " were analysed and " +
                            std::to_string(counted.failed) + " failed",
                        {.file = (inputs[i] / RUN_RECORD).string()});
        }
        if (agreement) {
            check_count(inputs[i], AGREEMENT_TABLE, found[i].with_analysis, counted.with_analysis,
                        "with an analysis");
        }
        merged.counts.scores += counted.scores;
        merged.counts.analysed += counted.analysed;
        merged.counts.failed += counted.failed;
        merged.counts.with_analysis += counted.with_analysis;
        merged.counts.analysis_failures += counted.analysis_failures;
        merged.started = std::min(merged.started, records[i].started);
        merged.ended = std::max(merged.ended, records[i].ended);
    }
    output.commit(run_record_text(merged));
}

} // namespace tonvale
