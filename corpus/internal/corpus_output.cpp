#include "corpus/internal/corpus_output.hpp"

#include "base/error.hpp"
#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/run_record.hpp"
#include "corpus/internal/summary_pdf.hpp"

#include <vector>

namespace tonvale {
namespace {

namespace fs = std::filesystem;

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

CorpusOutput::CorpusOutput(const fs::path& folder, bool agreement)
    : made_folder_(folder), folder_(folder), pieces_(folder / PIECES_TABLE),
      events_(folder / EVENTS_TABLE), root_motion_(folder / PIECE_ROOT_MOTION_TABLE),
      errors_(folder / ERRORS_TABLE) {
    pieces_.write(agreement ? PIECES_AGREEMENT_HEADER : PIECES_HEADER);
    events_.write(EVENTS_HEADER);
    root_motion_.write(PIECE_ROOT_MOTION_HEADER);
    errors_.write(ERRORS_HEADER);
    if (agreement) {
        agreement_.emplace(folder / AGREEMENT_TABLE);
        agreement_->write(AGREEMENT_HEADER);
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
}

void CorpusOutput::add_error(std::string_view error) {
    errors_.write(error);
}

void CorpusOutput::commit(std::string_view run_record) {
    StagedFile record(folder_ / RUN_RECORD);
    record.write(run_record);
    StagedFile summed(folder_ / ROOT_MOTION_TABLE);
    summed.write(root_motion_table(totals_));
    StagedFile summary(folder_ / SUMMARY_PDF);
    summary.write(render_summary_pdf(totals_));
    std::vector<StagedFile*> files = {&pieces_, &events_, &root_motion_, &errors_,
                                      &summed,  &summary, &record};
    if (agreement_) {
        files.push_back(&*agreement_);
    }
    for (StagedFile* file : files) {
        file->close();
    }
    for (StagedFile* file : files) {
        file->commit();
    }
    if (!agreement_) {
        std::error_code ignored;
        fs::remove(folder_ / AGREEMENT_TABLE, ignored);
    }
}

} // namespace tonvale
