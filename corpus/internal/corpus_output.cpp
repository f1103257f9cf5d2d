#include "corpus/internal/corpus_output.hpp"

#include "base/error.hpp"
#include "corpus/internal/corpus_tables.hpp"
#include "corpus/internal/function_tables.hpp"
#include "corpus/internal/summary_pdf.hpp"

#include <vector>

namespace tonvale {
namespace {

namespace fs = std::filesystem;

const fs::path& made_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw FileError(error,
                        "cannot make the folder " + folder.string() + ": " + error.message());
    }
    return folder;
}

} // namespace

CorpusOutput::CorpusOutput(const fs::path& folder, bool agreement, bool functions)
    : folder_(made_folder(folder)), pieces_(folder / PIECES_TABLE), events_(folder / EVENTS_TABLE),
      root_motion_(folder / PIECE_ROOT_MOTION_TABLE), errors_(folder / ERRORS_TABLE) {
    pieces_.write(agreement ? PIECES_AGREEMENT_HEADER : PIECES_HEADER);
    events_.write(functions ? EVENTS_FUNCTIONS_HEADER : EVENTS_HEADER);
    root_motion_.write(PIECE_ROOT_MOTION_HEADER);
    errors_.write(ERRORS_HEADER);
    if (agreement) {
        agreement_.emplace(folder / AGREEMENT_TABLE);
        agreement_->write(AGREEMENT_HEADER);
    }
    if (functions) {
        keys_.emplace(folder / KEYS_TABLE);
        keys_->write(KEYS_HEADER);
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
}

void CorpusOutput::add_error(std::string_view error) {
    errors_.write(error);
}

void CorpusOutput::commit() {
    StagedFile summed(folder_ / ROOT_MOTION_TABLE);
    summed.write(root_motion_table(totals_));
    StagedFile summary(folder_ / SUMMARY_PDF);
    summary.write(render_summary_pdf(totals_));
    std::vector<StagedFile*> files = {&pieces_, &events_, &root_motion_,
                                      &errors_, &summed,  &summary};
    if (agreement_) {
        files.push_back(&*agreement_);
    }
    std::optional<StagedFile> transitions;
    if (keys_) {
        transitions.emplace(folder_ / NUMERAL_TRANSITIONS_TABLE);
        transitions->write(numeral_transitions_table(totals_));
        files.insert(files.end(), {&*keys_, &*transitions});
    }
    for (StagedFile* file : files) {
        file->close();
    }
    for (StagedFile* file : files) {
        file->commit();
    }
    std::error_code ignored;
    if (!agreement_) {
        fs::remove(folder_ / AGREEMENT_TABLE, ignored);
    }
    if (!keys_) {
        fs::remove(folder_ / KEYS_TABLE, ignored);
        fs::remove(folder_ / NUMERAL_TRANSITIONS_TABLE, ignored);
    }
}

} // namespace tonvale
