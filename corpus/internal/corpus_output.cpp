#include "corpus/internal/corpus_output.hpp"

#include "base/error.hpp"
#include "corpus/internal/corpus_tables.hpp"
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
                           SummaryHeading heading)
    : made_folder_(folder), folder_(folder), heading_(std::move(heading)),
      pieces_(folder / PIECES_TABLE), events_(folder / EVENTS_TABLE),
      root_motion_(folder / PIECE_ROOT_MOTION_TABLE), errors_(folder / ERRORS_TABLE) {
    const std::string& pieces_header = agreement ? PIECES_AGREEMENT_HEADER : PIECES_HEADER;
    pieces_.write(pieces_header);
    events_.write(EVENTS_HEADER);
    root_motion_.write(PIECE_ROOT_MOTION_HEADER);
    errors_.write(ERRORS_HEADER);
    if (agreement) {
        agreement_.emplace(folder / AGREEMENT_TABLE);
        agreement_->write(AGREEMENT_HEADER);
    }
    if (workbook) {
        workbook_.emplace(folder / TABLES_WORKBOOK);
        workbook_->add_sheet(PIECES_TABLE, pieces_header);
        workbook_->add_sheet(EVENTS_TABLE, EVENTS_HEADER);
        workbook_->add_sheet(ROOT_MOTION_TABLE, ROOT_MOTION_HEADER);
        workbook_->add_sheet(PIECE_ROOT_MOTION_TABLE, PIECE_ROOT_MOTION_HEADER);
        workbook_->add_sheet(ERRORS_TABLE, ERRORS_HEADER);
        if (agreement) {
            workbook_->add_sheet(AGREEMENT_TABLE, AGREEMENT_HEADER);
        }
    }
}

void CorpusOutput::add_piece(std::string_view piece, std::string_view events,
                             std::string_view root_motion, std::string_view agreement) {
    pieces_.write(piece);
    events_.write(events);
    root_motion_.write(root_motion);
    if (agreement_) {
        agreement_->write(agreement);
    }
    if (workbook_) {
        workbook_->add_records(PIECES, piece);
        workbook_->add_records(EVENTS, events);
        workbook_->add_records(PIECE_ROOT_MOTION, root_motion);
        if (agreement_) {
            workbook_->add_records(AGREEMENT, agreement);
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
    if (workbook_) {
        // The header is the sheet's already.
        workbook_->add_records(ROOT_MOTION,
                               std::string_view(summed_table).substr(ROOT_MOTION_HEADER.size()));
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
}

} // namespace tonvale
