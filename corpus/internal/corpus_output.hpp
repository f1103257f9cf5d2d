#pragma once

#include "base/atomic_file.hpp"
#include "corpus/internal/corpus_totals.hpp"
#include "corpus/internal/summary_pdf.hpp"
#include "corpus/internal/tables_workbook.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

namespace tonvale {

// The tables and summary of a corpus folder. The streamed tables grow in temporary files
// as pieces arrive (in name order); commit() adds the summed root-motion table, the
// summary and run.json and only then renames every file into place, so that a run stopped
// before it leaves the folder's earlier files as they were. Throws Error when a file cannot be
// written.
class CorpusOutput {
public:
    // Makes the folder when it is missing (and removes it again unless committed). With
    // `agreement`, pieces.csv has the agreement columns and agreement.csv is written; without,
    // an agreement.csv of an earlier run is removed on commit, so that the folder holds the
    // tables of one run; the same for tables.xlsx, written with `workbook`, and for keys.csv,
    // numeral_transitions.csv and root_motion_intervals.csv, written with `functions` (events.csv
    // then has the function columns). The summary's heading says `heading`.
    CorpusOutput(const std::filesystem::path& folder, bool agreement, bool workbook,
                 SummaryHeading heading, bool functions = false);

    bool has_agreement() const { return agreement_.has_value(); }

    // Records as the tables hold them, line ends included; any may be empty.
    void add_piece(std::string_view piece, std::string_view events, std::string_view root_motion,
                   std::string_view agreement = {}, std::string_view keys = {});
    void add_error(std::string_view error);

    // Figures of the summary; the caller adds each piece's, and one failure per error.
    CorpusTotals& totals() { return totals_; }

    // `run_record`: the text of run.json.
    void commit(std::string_view run_record);

private:
    // A folder made for the output, removed when left empty; declared first so that it
    // goes after the temporary files.
    struct MadeFolder {
        explicit MadeFolder(const std::filesystem::path& folder);
        ~MadeFolder();
        MadeFolder(const MadeFolder&) = delete;
        MadeFolder& operator=(const MadeFolder&) = delete;

        std::filesystem::path made; // empty when the folder was there already
    };

    MadeFolder made_folder_;
    std::filesystem::path folder_;
    SummaryHeading heading_;
    CorpusTotals totals_;
    StagedFile pieces_;
    StagedFile events_;
    StagedFile root_motion_;
    StagedFile errors_;
    std::optional<StagedFile> agreement_;
    std::optional<StagedFile> keys_;
    // The tables as sheets, in the order of the members above, the summed root motion
    // after the events.
    std::optional<TablesWorkbook> workbook_;
    std::optional<std::size_t> keys_sheet_;
    std::optional<std::size_t> transitions_sheet_;
    std::optional<std::size_t> intervals_sheet_;
};

} // namespace tonvale
