#include "corpus/internal/corpus_output.hpp"

#include "base/error.hpp"
#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/function_tables.hpp"
#include "corpus/internal/run_record.hpp"

#include <vector>

namespace tonvale {
namespace {

namespace fs = std::filesystem;

// The workbook's sheets, in the order they are added.
enum Sheet : std::size_t { PIECES, EVENTS, ROOT_MOTION, PIECE_ROOT_MOTION, ERRORS, AGREEMENT };

void remove_earlier(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

} // namespace

CorpusOutput::MadeFolder::MadeFolder(const fs::path& folder) {
    std::error_code error;
    if (fs::create_directories(folder, error)) {
        made = folder;
    }
    if (error) {
        throw FileError(error,
                        "cannot make the folder " + folder.string() + ": " + error.message());
    }
}

CorpusOutput::MadeFolder::~MadeFolder() {
    std::error_code ignored;
    if (!made.empty() && fs::is_empty(made, ignored)) {
        fs::remove(made, ignored);
    }
}

CorpusOutput::CorpusOutput(const fs::path& folder, bool agreement, bool workbook,
                           SummaryHeading heading, bool functions)
    : made_folder_(folder), folder_(folder), heading_(std::move(heading)),
      pieces_(folder / PIECES_TABLE), events_(folder / EVENTS_TABLE),
      root_motion_(folder / PIECE_ROOT_MOTION_TABLE), errors_(folder / ERRORS_TABLE) {
    const std::string& pieces_header = agreement ? PIECES_AGREEMENT_HEADER : PIECES_HEADER;
    pieces_.write(pieces_header);
    const std::string& events_header = functions ? EVENTS_FUNCTIONS_HEADER : EVENTS_HEADER;
    events_.write(events_header);
    root_motion_.write(PIECE_ROOT_MOTION_HEADER);
    errors_.write(ERRORS_HEADER);
    const std::string& agreement_header = functions ? AGREEMENT_FUNCTIONS_HEADER : AGREEMENT_HEADER;
    if (agreement) {
        agreement_.emplace(folder / AGREEMENT_TABLE);
        agreement_->write(agreement_header);
    }
    totals_.functions = functions;
    if (functions) {
        keys_.emplace(folder / KEYS_TABLE);
        keys_->write(KEYS_HEADER);
    }
    if (workbook) {
        workbook_.emplace(folder / TABLES_WORKBOOK);
        workbook_->add_sheet(PIECES_TABLE, pieces_header);
        workbook_->add_sheet(EVENTS_TABLE, events_header);
        workbook_->add_sheet(ROOT_MOTION_TABLE, ROOT_MOTION_HEADER);
        workbook_->add_sheet(PIECE_ROOT_MOTION_TABLE, PIECE_ROOT_MOTION_HEADER);
        workbook_->add_sheet(ERRORS_TABLE, ERRORS_HEADER);
        if (agreement) {
            workbook_->add_sheet(AGREEMENT_TABLE, agreement_header);
        }
        if (functions) {
            keys_sheet_ = workbook_->add_sheet(KEYS_TABLE, KEYS_HEADER);
            transitions_sheet_ =
                workbook_->add_sheet(NUMERAL_TRANSITIONS_TABLE, NUMERAL_TRANSITIONS_HEADER);
            intervals_sheet_ = workbook_->add_sheet(ROOT_INTERVALS_TABLE, ROOT_INTERVALS_HEADER);
        }
    }
}

void CorpusOutput::add_piece(std::string_view piece, std::string_view events,
                             std::string_view root_motion, std::string_view agreement,
                             std::string_view keys) {
    pieces_.write(piece);
    events_.write(events);
    root_motion_.write(root_motion);
    if (agreement_) {
        agreement_->write(agreement);
    }
    if (keys_) {
        keys_->write(keys);
    }
    if (workbook_) {
        workbook_->add_records(PIECES, piece);
        workbook_->add_records(EVENTS, events);
        workbook_->add_records(PIECE_ROOT_MOTION, root_motion);
        if (agreement_) {
            workbook_->add_records(AGREEMENT, agreement);
        }
        if (keys_) {
            workbook_->add_records(*keys_sheet_, keys);
        }
    }
}

void CorpusOutput::add_error(std::string_view error) {
    errors_.write(error);
    if (workbook_) {
        workbook_->add_records(ERRORS, error);
    }
}

void CorpusOutput::commit(std::string_view run_record) {
    StagedFile record(folder_ / RUN_RECORD);
    record.write(run_record);
    const std::string summed_table = root_motion_table(totals_);
    StagedFile summed(folder_ / ROOT_MOTION_TABLE);
    summed.write(summed_table);
    StagedFile summary(folder_ / SUMMARY_PDF);
    summary.write(render_summary_pdf(totals_, heading_));
    std::vector<StagedFile*> files = {&pieces_, &events_, &root_motion_, &errors_,
                                      &summed,  &summary, &record};
    if (agreement_) {
        files.push_back(&*agreement_);
    }
    std::optional<StagedFile> transitions;
    std::optional<StagedFile> intervals;
    const std::string transitions_table = keys_ ? numeral_transitions_table(totals_) : "";
    const std::string intervals_table = keys_ ? root_intervals_table(totals_) : "";
    if (keys_) {
        transitions.emplace(folder_ / NUMERAL_TRANSITIONS_TABLE);
        transitions->write(transitions_table);
        intervals.emplace(folder_ / ROOT_INTERVALS_TABLE);
        intervals->write(intervals_table);
        files.insert(files.end(), {&*keys_, &*transitions, &*intervals});
    }
    if (workbook_) {
        // The header is the sheet's already.
        workbook_->add_records(ROOT_MOTION,
                               std::string_view(summed_table).substr(ROOT_MOTION_HEADER.size()));
        if (transitions) {
            workbook_->add_records(
                *transitions_sheet_,
                std::string_view(transitions_table).substr(NUMERAL_TRANSITIONS_HEADER.size()));
            workbook_->add_records(
                *intervals_sheet_,
                std::string_view(intervals_table).substr(ROOT_INTERVALS_HEADER.size()));
        }
        workbook_->close();
    }
    for (StagedFile* file : files) {
        file->close();
    }
    for (StagedFile* file : files) {
        file->commit();
    }
    if (workbook_) {
        workbook_->commit();
    } else {
        remove_earlier(folder_ / TABLES_WORKBOOK);
    }
    if (!agreement_) {
        remove_earlier(folder_ / AGREEMENT_TABLE);
    }
    if (!keys_) {
        remove_earlier(folder_ / KEYS_TABLE);
        remove_earlier(folder_ / NUMERAL_TRANSITIONS_TABLE);
        remove_earlier(folder_ / ROOT_INTERVALS_TABLE);
    }
}

} // namespace tonvale
