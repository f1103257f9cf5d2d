#pragma once

#include "analysis/analysis.hpp"
#include "analysis/analysis_options.hpp"
#include "analysis/event_provenance.hpp"
#include "annotate/score_annotation.hpp"
#include "formats/input_kind.hpp"
#include "harmony/strength_map.hpp"
#include "render/pdf_export.hpp"
#include "results/event_labels.hpp"
#include "score/event_map.hpp"
#include "score/score.hpp"
#include "scoring/rule_parameters.hpp"
#include "session/display_options.hpp"
#include "session/human_analysis.hpp"
#include "tonality/functional_reading.hpp"
#include "xml/mxl_archive.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tonvale {

// How the grid of the listed events is drawn in a PDF.
struct GridPdfStyle {
    bool color = true;
    bool show_resolutions = false;
    bool show_entropy = false;
    bool title_page = false; // a first page with the title, composer, options and legend
};

// One loaded input and its analysis, as the desktop program and tonvale-cli both hold
// it: the options and strength settings in force, the loaded score (with its file) or
// timeline, the events of the last analysis or of a loaded analysis file, and what is
// derived from them (the listing, the listed events, the entropy review text).
//
// Every load reads its file completely before anything is replaced: a file that cannot
// be read throws Error and leaves the session as it was. A loaded analysis file replaces
// the events but keeps the score, so that a new analysis goes back to the score.
class AnalysisSession {
public:
    const AnalysisOptions& options() const { return options_; }
    // Takes effect with the next analyze() or relist().
    void set_options(const AnalysisOptions& options) { options_ = options; }
    // The custom strength map (kept in the options) and rule parameters; absent for
    // the defaults. Takes effect with the next listing, review or PDF.
    void set_strength(std::optional<StrengthMap> strength_map,
                      std::optional<RuleParams> rule_params);
    const std::optional<RuleParams>& rule_params() const { return rule_params_; }
    const DisplayOptions& display_options() const { return display_; }
    // Takes effect with the next analyze() or relist().
    void set_display_options(const DisplayOptions& display) { display_ = display; }
    // How the listing and views label the events when the display options relabel them
    // (bars as printed, names as written, for events analysed from a score); null otherwise.
    const EventLabels* event_labels() const { return labels_ ? &*labels_ : nullptr; }

    // What will be asked of the next scores loaded, readied as they are read so that each is
    // read once: with `annotation`, the root document of a .mxl is kept as inflated for the
    // first annotated score, which writes into it; `in_full` reads the score in full at once
    // (see detailed_score) and has its analyses record every event's notes on the way (see
    // provenance), as an annotated score spelled as written needs: the session then holds
    // one score instead of two and analyses it once.
    struct ScoreUses {
        bool annotation = false;
        bool in_full = false;
    };
    void set_score_uses(const ScoreUses& uses) { uses_ = uses; }

    // Reads a MusicXML score and makes it the loaded score; no analysis yet.
    void load_score(const std::filesystem::path& path);
    // Reads a timeline JSON as the loaded score (a timeline has no score file).
    void load_timeline_json(const std::filesystem::path& path);
    // Reads an analysis text file; its events, in the order of the file's lines for the
    // review, replace the current ones and are listed. With `EmptyAnalysis::refuse`, a
    // file without a single analysis line (a score chosen by mistake, an empty file)
    // throws Error instead.
    enum class EmptyAnalysis { accept, refuse };
    void load_analysis_file(const std::filesystem::path& path,
                            EmptyAnalysis empty = EmptyAnalysis::accept);
    // Takes events made elsewhere (an analysis file's, in the order of its lines) as the
    // current ones and lists them.
    void load_events(const EventSequence& events);
    // The load `path`'s kind asks for, then for a score or timeline its analysis.
    // Throws Error for a name of no known kind.
    void load_input(const std::filesystem::path& path);

    // Reads a human analysis of the loaded score (RomanText) and places it on the score, to
    // compare the current analysis with: it replaces the one held, and is compared anew with
    // every listing of events analysed from the score (not those of an analysis file). A
    // new score or timeline drops it. Throws Error, leaving the session as it was, when no
    // score is loaded, the file does not read or a measure it names is not in the score.
    void load_human_analysis(const std::filesystem::path& path);
    const std::optional<HumanAnalysis>& human_analysis() const { return human_; }

    // Analyses the loaded score with the options in force, lists the result and writes
    // the review. On failure the results are cleared, the message is kept as
    // analysis_failure() and the error is thrown on.
    void analyze();
    // Lists the current events again with the options in force.
    void relist();

    // A score with at least one element is loaded.
    bool has_score() const { return score_.has_value() && !score_->empty(); }
    const std::optional<Score>& score() const { return score_; }
    // The file of the loaded score; a timeline or an analysis file leaves it as it was.
    const std::optional<std::filesystem::path>& score_path() const { return score_path_; }
    // The kind of the last input loaded.
    std::optional<InputKind> input_kind() const { return input_kind_; }

    // The events of the last analysis or loaded analysis file, in key order; absent when
    // there are none (nothing analysed yet, or the last analysis failed).
    const std::optional<EventMap>& analyzed_events() const { return events_; }
    bool has_events() const { return events_.has_value() && !events_->empty(); }
    // Whether the listing holds at least one event (the grid has columns).
    bool has_listed_events() const { return !listed_keys_.empty(); }
    // Keys of the listed events, in listing order.
    const std::vector<EventKey>& listed_keys() const { return listed_keys_; }
    // Copies of the listed events, as the grid shows them.
    EventMap listed_events() const;
    const std::string& listing_text() const { return listing_text_; }
    const std::optional<std::string>& entropy_review_text() const { return review_text_; }
    const std::optional<std::string>& analysis_failure() const { return failure_; }

    // The analysis file of the current events. Throws Error "No analysis to save." when
    // there are none.
    std::string analysis_file_text() const;
    void save_analysis_file(const std::filesystem::path& path) const;
    // The PDF of the grid of the listed events, its drives scored with the strength map
    // and rule parameters in force, its footer naming the score file.
    std::string grid_pdf(const GridPdfStyle& style) const;
    // Writes the PDF of the grid of the listed events, its drives scored with
    // `strength_map` and `rule_params` (those in force, or those an open grid drew with),
    // to `path` whole, or leaves an earlier file there untouched.
    void export_grid_pdf(const GridPdfStyle& style, const std::optional<StrengthMap>& strength_map,
                         const std::optional<RuleParams>& rule_params,
                         const std::filesystem::path& path) const;
    // The file name a PDF's footer shows: the loaded score's, or empty.
    std::string footer_file_name() const;
    // The name of the last input loaded, for window titles; empty before any.
    std::string input_name() const;
    // The name save dialogs start from: the loaded score's without its extension, else
    // the last input's; empty before any.
    std::string suggested_stem() const;

    // Where each current event starts, when they were analysed from the loaded score or
    // timeline (empty for the events of an analysis file).
    const EventOnsets& onsets() const { return onsets_; }
    // The local keys, functional drives and numerals of the analysed events, read when the
    // options ask for functions and the events were analysed from the loaded score (with
    // the strengths in force); nullopt otherwise.
    const std::optional<FunctionalReading>& functional_reading() const { return functions_; }
    // What the outputs give of the functions: with the options' functions on, the reading,
    // or an empty one where the events have none (an analysis file's: every key is null);
    // nullptr with functions off.
    const FunctionalReading* functions_of_events() const {
        return functions_ ? &*functions_ : options_.functions ? &no_functions_ : nullptr;
    }
    // The analysed score's main key (main_key): of the functional reading when one is held,
    // else of a reading made for it; nullopt without events analysed from the loaded score
    // or when its notes name no key.
    std::optional<Key> score_main_key() const;
    // The notes behind each current event when they were analysed from the loaded score or
    // timeline, worked out the first time they are asked for by analysing it again with the
    // same options (or recorded by the analysis, see set_score_uses); nullptr for the
    // events of an analysis file, which keeps no notes.
    const EventProvenance* provenance() const;
    // The loaded score read in full: with every note's part, staff, voice and ties, and the
    // whole report of what the reader met. Read again from the kept file the first time it
    // is asked for (a plain load skips what only these need); a score read in full and a
    // timeline are their own. Null when nothing is loaded.
    const Score* detailed_score() const;

    // Whether the current events were analysed from the loaded score file, which can then
    // be annotated (not from a timeline or an analysis file).
    bool can_annotate_score() const;
    // The loaded score file as it was read, with a harmony for every drive event of the
    // current analysis, written as `kind` says (see annotate_score_file); with
    // `options.numerals`, the functional drives and their numerals. Throws Error when
    // there is nothing to annotate, a mark cannot be placed, or numerals are asked for
    // without the functional reading (options().functions).
    std::string annotated_score(const AnnotationOptions& options,
                                AnnotatedFileKind kind = AnnotatedFileKind::AsTheScore) const;
    // Writes it atomically to `path`, as an archive or a document as the name asks (see
    // annotated_file_kind); refuses to write over the score file itself.
    void save_annotated_score(const std::filesystem::path& path,
                              const AnnotationOptions& options) const;

private:
    void clear_results();
    // The loaded score or events changed: what an analysis of the score told goes.
    void forget_score_analysis();
    // The held human analysis's chords set against the current events with the strength
    // settings in force, when those were analysed from the loaded score.
    std::optional<HumanComparison> human_comparison(const std::vector<PlacedChord>& chords) const;
    PdfExportRequest pdf_request(const GridPdfStyle& style, const EventMap& listed,
                                 const std::optional<StrengthMap>& strength_map,
                                 const std::optional<RuleParams>& rule_params) const;

    AnalysisOptions options_;
    std::optional<RuleParams> rule_params_;
    DisplayOptions display_;
    ScoreUses uses_;

    std::optional<std::filesystem::path> score_path_;
    std::optional<Score> score_;
    std::string score_file_bytes_; // the loaded score file as read, for annotating it
    // The root document of a .mxl score loaded for an annotation, as read, for the first
    // annotation, which writes into it; later ones inflate it again.
    mutable std::optional<MxlRootDocument> root_document_;
    std::optional<InputKind> input_kind_;
    std::optional<std::filesystem::path> input_path_;

    std::optional<EventMap> events_;
    EventOnsets onsets_; // of events analysed from the loaded score; empty otherwise
    std::optional<FunctionalReading> functions_;
    FunctionalReading no_functions_;
    AnalysisOptions analysed_with_;
    mutable std::optional<EventProvenance> provenance_;
    mutable std::optional<Score> detailed_score_;
    std::optional<EventLabels> labels_;
    std::vector<EventKey> listed_keys_;
    std::string listing_text_;
    std::optional<std::string> review_text_;
    std::optional<std::string> failure_;
    std::optional<HumanAnalysis> human_;
};

} // namespace tonvale
