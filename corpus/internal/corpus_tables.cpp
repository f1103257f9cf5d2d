/*
 * Turns the facts of an analysed score into CSV records, and the totals of a corpus into its
 * root-motion matrix. piece_records leads the work for one piece: event rows first, then root
 * motions, then the optional agreement fields, and last the pieces.csv record, which needs the
 * counts and sums gathered on the way. The same pass raises the caller's CorpusTotals, which carry
 * over from piece to piece, so passing a piece twice counts it twice. Headers and records are
 * built apart, so the column lists and the order in which fields are pushed must change together.
 */
#include "corpus/internal/corpus_tables.hpp"

#include "base/number_text.hpp"
#include "corpus/internal/csv.hpp"
#include "harmony/chord_families.hpp"

#include <array>
#include <vector>

namespace tonvale {
namespace {

std::string header(const std::vector<std::string_view>& names) {
    std::string record;
    csv::append_record(record, names);
    return record;
}

std::string decimal(double value) {
    return fixed_number_text(value, TABLE_DECIMALS);
}

// Bit n stands for pitch class n: 0x91 has bits 0, 4 and 7 set and gives "0 4 7". No bits give an
// empty field, and bits above 11 are ignored.
std::string pitch_class_text(std::uint16_t classes) {
    std::string text;
    for (int pc = 0; pc < 12; ++pc) {
        if (classes & (1u << pc)) {
            text += text.empty() ? "" : " ";
            text += std::to_string(pc);
        }
    }
    return text;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += text.empty() ? "" : " ";
        text += name;
    }
    return text;
}

// Every event gets a row, but only events with drives count towards the entropy figures. The sum
// and the maximum go back to piece_records, which starts both at 0 and writes them into the
// piece's own record.
void append_events(std::string& out, std::string_view name, const PieceFacts& piece,
                   CorpusTotals& totals, double& entropy_sum, double& entropy_max) {
    for (const EventFacts& event : piece.events) {
        // append_record takes views, so each text built for the row is held in a named string that
        // lives until the call is done.
        const std::string entropy = decimal(event.entropy);
        const std::string bar = std::to_string(event.key.bar);
        const std::string beat = std::to_string(event.key.beat);
        const std::string onset = event.onset ? event.onset->to_string() : "";
        const std::string onset_quarters = event.onset ? decimal(event.onset->to_double()) : "";
        const std::string classes = pitch_class_text(event.pitch_classes);
        const std::string drives = joined(event.drives);
        const std::string strength =
            event.drives.empty() ? std::string() : plain_number_text(event.strength);
        // Strength and entropy stay blank for an event without drives, so that a reader can tell
        // "no drives" from a value of zero.
        csv::append_record(out, {name, bar, beat, event.key.time_signature, event.printed_measure,
                                 onset, onset_quarters, classes, drives, event.strongest_drive,
                                 strength, event.drives.empty() ? std::string_view() : entropy});
        ++totals.events;
        if (!event.drives.empty()) {
            ++totals.drive_events;
            // The histogram gets the rounded text, the sum below the full value. An entropy of
            // 0.2499999 is written as 0.250000 and so counts in the second bar (0.25 / 0.25 = 1),
            // just as when the table is read back.
            totals.add_entropy(entropy);
            entropy_sum += event.entropy;
            entropy_max = std::max(entropy_max, event.entropy);
        }
    }
}

// append_agreement pushes its values in this order, the analysis name first.
constexpr std::array<std::string_view, 8> PIECE_AGREEMENT_COLUMNS = {
    "analysis",         "root_agreement",    "quality_agreement", "key_agreement",
    "degree_agreement", "numeral_agreement", "dom7_recall",       "dom7_precision"};
constexpr std::array<std::string_view, 19> AGREEMENT_COLUMNS = {"piece",
                                                                "analysis",
                                                                "measures",
                                                                "chords",
                                                                "frames",
                                                                "root_frames",
                                                                "root",
                                                                "quality_frames",
                                                                "quality",
                                                                "key",
                                                                "degree",
                                                                "numeral",
                                                                "dom7_chords",
                                                                "dom7_found",
                                                                "dom7_recall",
                                                                "dom7_events",
                                                                "dom7_events_right",
                                                                "dom7_precision",
                                                                "error"};

// Ties the column numbers of the header file to the names above. A column put in before one of
// these shifts it, and the build then stops here instead of a merge reading the wrong figure by
// position.
static_assert(AGREEMENT_COLUMNS[AGREEMENT_FRAMES_COLUMN] == "frames" &&
              AGREEMENT_COLUMNS[AGREEMENT_ROOT_FRAMES_COLUMN] == "root_frames" &&
              AGREEMENT_COLUMNS[AGREEMENT_QUALITY_FRAMES_COLUMN] == "quality_frames" &&
              AGREEMENT_COLUMNS[AGREEMENT_DOM7_CHORDS_COLUMN] == "dom7_chords" &&
              AGREEMENT_COLUMNS[AGREEMENT_DOM7_FOUND_COLUMN] == "dom7_found" &&
              AGREEMENT_COLUMNS[AGREEMENT_DOM7_EVENTS_COLUMN] == "dom7_events" &&
              AGREEMENT_COLUMNS[AGREEMENT_DOM7_EVENTS_RIGHT_COLUMN] == "dom7_events_right" &&
              AGREEMENT_COLUMNS[AGREEMENT_ERROR_COLUMN] == "error");

// The optional columns go between entropy_max and analysis_seconds. The columns before them keep
// their numbers in both forms, and the analysis time stays last.
std::string pieces_header(bool agreement_columns) {
    std::vector<std::string_view> names = {
        "path",         "title",        "movement",     "composer",     "parts",
        "measures",     "notes",        "events",       "drive_events", "drives",
        "major_triads", "minor_triads", "other_drives", "entropy_mean", "entropy_max"};
    if (agreement_columns) {
        names.insert(names.end(), PIECE_AGREEMENT_COLUMNS.begin(), PIECE_AGREEMENT_COLUMNS.end());
    }
    names.push_back("analysis_seconds");
    return header(names);
}

// A share as the tables write it; empty where there is nothing to share.
std::string share_text(const std::optional<double>& share) {
    return share ? decimal(*share) : std::string();
}

// The agreement columns of pieces.csv (added to `piece_fields`) and the record of
// agreement.csv for a piece with an analysis beside it. Key, degree and numeral are
// estimated with functions only: without, their columns stay empty, as do the figures of an
// analysis that failed.
void append_agreement(std::vector<std::string>& piece_fields, std::string& agreement_record,
                      const ScoreFile& file, const AgreementFacts& facts, CorpusTotals& totals) {
    ++totals.analyses;
    std::vector<std::string> fields = {file.name, file.analysis_name};
    piece_fields.push_back(file.analysis_name);
    // A failed analysis still counts in totals.analyses, but adds nothing to the pooled agreement.
    // Its piece record gets the analysis name alone, and piece_records fills up the other columns.
    if (facts.error.empty()) {
        const Agreement& a = facts.agreement;
        totals.agreement.add_counts(a);
        const std::string root = share_text(a.root());
        const std::string quality = share_text(a.quality());
        const std::string recall = share_text(a.dominant_recall());
        const std::string precision = share_text(a.dominant_precision());
        const std::string key = share_text(a.key());
        const std::string degree = share_text(a.degree());
        const std::string numeral = share_text(a.numeral());
        piece_fields.insert(piece_fields.end(),
                            {root, quality, key, degree, numeral, recall, precision});
        const auto count = [](std::size_t value) { return std::to_string(value); };
        fields.insert(fields.end(),
                      {count(facts.measures), count(facts.chords), count(a.frames),
                       count(a.root_frames), root, count(a.quality_frames), quality, key, degree,
                       numeral, count(a.dominant_sevenths), count(a.dominant_sevenths_found),
                       recall, count(a.dominant_events), count(a.dominant_events_right),
                       precision});
    } else {
        ++totals.analysis_failures;
    }
    // After a success there are 18 fields here and the resize adds the error column; after a
    // failure there are 2 and it adds 17 blanks. Either way the last field is the error, empty on
    // success.
    fields.resize(AGREEMENT_COLUMNS.size());
    fields.back() = csv::one_line(facts.error);
    csv::append_record(agreement_record, {fields.begin(), fields.end()});
}

// Motions from the root of each drive event's strongest drive to the next one's.
std::string root_motion_records(std::string_view name, const PieceFacts& piece,
                                CorpusTotals& totals) {
    // Counted per piece first, so that the records hold this piece's motions alone while the
    // totals get the same numbers added. Rows index a 12 by 12 array, so strongest_root_row must
    // lie from 0 to 11 when it is set.
    std::array<std::array<std::uint64_t, 12>, 12> counts{};
    std::optional<int> previous;
    for (const EventFacts& event : piece.events) {
        // An event without drives is passed over and does not break the chain: the motion runs
        // from the drive event before it to the one after.
        if (event.drives.empty()) {
            continue;
        }
        if (previous && event.strongest_root_row) {
            ++counts[static_cast<std::size_t>(*previous)]
                    [static_cast<std::size_t>(*event.strongest_root_row)];
        }
        // Also taken over when it is empty, which ends the chain. Drive events with rows 3, 5,
        // none, 4 and 4 count 3 to 5 and 4 to 4, but nothing from 5 to 4 across the gap. A
        // repeated root is a motion to itself.
        previous = event.strongest_root_row;
    }
    std::string out;
    for (std::size_t from = 0; from < 12; ++from) {
        for (std::size_t to = 0; to < 12; ++to) {
            // Pairs that never occur get no record, so a piece with fewer than two rooted drive
            // events yields an empty text.
            if (counts[from][to] == 0) {
                continue;
            }
            totals.root_motion[from][to] += counts[from][to];
            csv::append_record(
                out, {name, GRID_ROOTS[from], GRID_ROOTS[to], std::to_string(counts[from][to])});
        }
    }
    return out;
}

} // namespace

// The header must be chosen by the same flag that piece_records gets as agreement_columns: records
// have 16 fields without the agreement columns and 24 with them.
const std::string PIECES_HEADER = pieces_header(false);
const std::string PIECES_AGREEMENT_HEADER = pieces_header(true);
const std::string AGREEMENT_HEADER = header({AGREEMENT_COLUMNS.begin(), AGREEMENT_COLUMNS.end()});
const std::string EVENTS_HEADER =
    header({"piece", "bar", "beat", "time_signature", "measure", "onset", "onset_quarters",
            "pitch_classes", "drives", "strongest_drive", "strength", "entropy"});
const std::string PIECE_ROOT_MOTION_HEADER = header({"piece", "from", "to", "count"});
const std::string ERRORS_HEADER = header({"path", "error"});

PieceRecords piece_records(const ScoreFile& file, const PieceFacts& piece, double seconds,
                           bool agreement_columns, CorpusTotals& totals) {
    const std::string_view name = file.name;
    PieceRecords records;
    // The totals already hold the earlier pieces, so this piece's counts are found as differences.
    // Both values must be read before append_events raises them: 100 before and 112 after means 12
    // events here.
    const std::uint64_t events_before = totals.events;
    const std::uint64_t drive_events_before = totals.drive_events;
    double entropy_sum = 0;
    double entropy_max = 0;
    append_events(records.events, name, piece, totals, entropy_sum, entropy_max);
    records.root_motion = root_motion_records(name, piece, totals);
    const std::uint64_t drive_events = totals.drive_events - drive_events_before;

    std::uint64_t drives = 0;
    for (std::size_t family = 0; family < DRIVE_FAMILY_COUNT; ++family) {
        drives += piece.drives_by_family[family];
        totals.drives_by_family[family] += piece.drives_by_family[family];
    }
    ++totals.pieces;
    const auto count = [](auto value) { return std::to_string(value); };
    // A piece without drive events would divide zero by zero; its mean is written as 0 instead.
    const std::string mean =
        decimal(drive_events == 0 ? 0.0 : entropy_sum / static_cast<double>(drive_events));
    // Titles come from the score and may hold line breaks; on one line, they keep the record on
    // one line of the table.
    const std::string title = csv::one_line(piece.titles.work_title);
    const std::string movement = csv::one_line(piece.titles.movement_title);
    const std::string composer = csv::one_line(piece.titles.composer);
    std::vector<std::string> fields = {std::string(name),
                                       title,
                                       movement,
                                       composer,
                                       count(piece.parts),
                                       count(piece.measures),
                                       count(piece.notes),
                                       count(totals.events - events_before),
                                       count(drive_events),
                                       count(drives),
                                       count(piece.drives_by_family[MAJOR_TRIAD]),
                                       count(piece.drives_by_family[MINOR_TRIAD]),
                                       count(piece.drives_by_family[OTHER_DRIVE]),
                                       mean,
                                       decimal(entropy_max)};
    if (agreement_columns) {
        // Marks where the agreement columns begin, so that the resize below always leaves exactly
        // eight: all blank without an analysis, seven blanks after the name when the analysis
        // failed, none added when it succeeded. Without this, the analysis time would land in the
        // wrong column.
        const std::size_t first = fields.size();
        if (piece.agreement) {
            append_agreement(fields, records.agreement, file, *piece.agreement, totals);
        }
        fields.resize(first + PIECE_AGREEMENT_COLUMNS.size());
    }
    // Pushed last to match pieces_header, whatever came before it.
    fields.push_back(fixed_number_text(seconds, 3));
    csv::append_record(records.piece, {fields.begin(), fields.end()});
    return records;
}

std::string error_record(std::string_view name, std::string_view message) {
    std::string record;
    // The message is flattened to one line, while the name is written as given, quoted if it needs
    // to be.
    csv::append_record(record, {name, csv::one_line(message)});
    return record;
}

// Unlike the records of a single piece, this matrix is complete: zeros are written too, giving a
// header and 12 rows of 13 fields each. It reads the totals as they stand, so a table of the whole
// corpus needs every piece added first.
std::string root_motion_table(const CorpusTotals& totals) {
    std::vector<std::string_view> names = {"from"};
    names.insert(names.end(), GRID_ROOTS.begin(), GRID_ROOTS.end());
    std::string table = header(names);
    for (std::size_t from = 0; from < 12; ++from) {
        std::vector<std::string> counts;
        for (std::size_t to = 0; to < 12; ++to) {
            counts.push_back(std::to_string(totals.root_motion[from][to]));
        }
        std::vector<std::string_view> row = {GRID_ROOTS[from]};
        // Views are taken only once counts is full. Growing the vector moves its strings, and a
        // view of a short string held inside the moved object would then dangle.
        row.insert(row.end(), counts.begin(), counts.end());
        csv::append_record(table, row);
    }
    return table;
}

} // namespace tonvale
