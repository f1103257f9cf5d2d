#include "session/analysis_session.hpp"

#include "analysis/analysis.hpp"
#include "analysis/analysis_option_rules.hpp"
#include "base/atomic_file.hpp"
#include "base/bounded_file.hpp"
#include "base/error.hpp"
#include "base/resource_path.hpp"
#include "formats/analysis_file.hpp"
#include "formats/timeline_json.hpp"
#include "musicxml/musicxml_reader.hpp"
#include "render/pdf_export.hpp"
#include "results/results_listing.hpp"
#include "scoring/review_text.hpp"
#include "session/internal/printed_places.hpp"
#include "session/internal/written_names.hpp"
#include "xml/mxl_archive.hpp"

#include <exception>
#include <map>
#include <system_error>

namespace tonvale {
namespace {

// What the listing's lines end in with functions: " | V7 in F", " | no key" for an event
// the reading does not hold.
std::map<EventKey, std::string> function_line_ends(const EventMap& events,
                                                   const FunctionalReading& reading) {
    std::map<EventKey, std::string> ends;
    for (const auto& [key, record] : events) {
        const EventFunction* function = reading.find(key);
        ends.emplace_hint(ends.end(), key,
                          " | " + function_summary(function ? *function : EventFunction{key}));
    }
    return ends;
}

} // namespace

void AnalysisSession::set_strength(std::optional<StrengthMap> strength_map,
                                   std::optional<RuleParams> rule_params) {
    options_.custom_strength_map = std::move(strength_map);
    rule_params_ = std::move(rule_params);
}

void AnalysisSession::load_score(const std::filesystem::path& path) {
    // The bytes are kept: an annotated score is written into the file as it was analysed,
    // whatever happened to it on disk since.
    std::string bytes;
    Score read;
    std::optional<MxlRootDocument> root;
    try {
        bytes = read_bounded_file(path);
        const ReadDetail detail = uses_.in_full ? ReadDetail::Sources : ReadDetail::Timeline;
        if (uses_.annotation && looks_like_zip(bytes)) {
            // The annotation writes into the document as read: inflated once, for both.
            ArchivedScore archived =
                read_archive_keeping_root(bytes, detail, ANNOTATION_SPARE_PERCENT);
            read = std::move(archived.score);
            root = std::move(archived.root);
        } else {
            read = parse_score_bytes(bytes, detail);
        }
    } catch (Error& error) {
        error.add_file(path.string());
        throw;
    }
    score_ = std::move(read);
    root_document_ = std::move(root);
    detailed_score_.reset();
    forget_score_analysis();
    human_.reset();
    score_file_bytes_ = std::move(bytes);
    score_path_ = path;
    input_kind_ = InputKind::score;
    input_path_ = path;
}

void AnalysisSession::load_timeline_json(const std::filesystem::path& path) {
    Score read = read_timeline_json(path);
    score_ = std::move(read);
    root_document_.reset();
    detailed_score_.reset();
    forget_score_analysis();
    human_.reset();
    score_file_bytes_.clear();
    input_kind_ = InputKind::timeline_json;
    input_path_ = path;
}

void AnalysisSession::load_analysis_file(const std::filesystem::path& path, EmptyAnalysis empty) {
    EventSequence events = read_analysis_file(path);
    if (events.empty() && empty == EmptyAnalysis::refuse) {
        throw Error("no analysis lines (\"bar|beat|time signature|drives|basses\") in the file",
                    {.file = path.string()});
    }
    load_events(events);
    input_kind_ = InputKind::analysis_file;
    input_path_ = path;
}

void AnalysisSession::load_events(const EventSequence& events) {
    // The review walks the events in their own order; it is written before anything is
    // replaced, as it is the one step here that can fail.
    std::string review = stage1_review_text(events, options_.custom_strength_map, rule_params_);
    events_ = to_event_map(events);
    forget_score_analysis();
    failure_.reset();
    relist();
    review_text_ = std::move(review);
}

void AnalysisSession::load_input(const std::filesystem::path& path) {
    const std::optional<InputKind> kind = input_kind_of(path);
    if (!kind) {
        throw Error(path.string() +
                    ": unknown kind of input (expected .xml, .musicxml, .mxl, .json or .txt)");
    }
    if (*kind == InputKind::analysis_file) {
        load_analysis_file(path);
        return;
    }
    if (*kind == InputKind::score) {
        load_score(path);
    } else {
        load_timeline_json(path);
    }
    analyze();
}

void AnalysisSession::load_human_analysis(const std::filesystem::path& path) {
    if (!score_) {
        throw Error("no score is loaded to place the analysis on");
    }
    HumanAnalysis human = read_human_analysis(path, *score_);
    human.comparison = human_comparison(human.chords);
    human_ = std::move(human);
}

std::optional<HumanComparison>
AnalysisSession::human_comparison(const std::vector<PlacedChord>& chords) const {
    if (!score_ || !events_ || events_->empty() || onsets_.empty()) {
        return std::nullopt;
    }
    return compare_human_analysis(chords, *events_, onsets_, options_.custom_strength_map,
                                  rule_params_, *score_);
}

void AnalysisSession::forget_score_analysis() {
    onsets_.clear();
    functions_.reset();
    provenance_.reset();
}

void AnalysisSession::clear_results() {
    events_.reset();
    forget_score_analysis();
    listed_keys_.clear();
    listing_text_.clear();
    labels_.reset();
    if (human_) {
        human_->comparison.reset();
    }
}

void AnalysisSession::analyze() {
    clear_results();
    failure_.reset();
    try {
        if (!score_) {
            throw Error("no score is loaded");
        }
        // Names as written need the notes of every event: recorded on the way, not by
        // analysing twice.
        const bool record_notes = display_.names_as_written || uses_.in_full;
        EventProvenance notes;
        AnalysisResult result = analyze_score(*score_, options_, record_notes ? &notes : nullptr);
        if (record_notes) {
            provenance_ = std::move(notes);
        }
        events_ = std::move(result.events);
        onsets_ = std::move(result.onsets);
        if (options_.functions) {
            functions_ = read_functions(*score_, *events_, onsets_, options_.custom_strength_map);
        }
        analysed_with_ = options_;
        relist();
        review_text_ = stage1_review_text(*events_, options_.custom_strength_map, rule_params_);
    } catch (const std::exception& error) {
        // The review of the last good analysis stays: it is replaced only by a new one.
        clear_results();
        failure_ = error.what();
        throw;
    }
}

std::optional<Key> AnalysisSession::score_main_key() const {
    if (functions_) {
        return main_key(*functions_);
    }
    if (!score_ || !events_ || onsets_.empty()) {
        return std::nullopt;
    }
    return main_key(read_functions(*score_, *events_, onsets_, options_.custom_strength_map));
}

void AnalysisSession::relist() {
    listed_keys_.clear();
    listing_text_.clear();
    labels_.reset();
    if (human_) {
        human_->comparison.reset();
    }
    if (!events_ || events_->empty()) {
        return;
    }
    if (score_ && !onsets_.empty()) {
        if (display_.bars_as_printed) {
            labels_ = printed_places(*score_, onsets_);
        }
        if (display_.names_as_written) {
            add_written_names(labels_ ? *labels_ : labels_.emplace(), *detailed_score(),
                              *provenance());
        }
    }
    std::optional<std::map<EventKey, std::string>> line_ends;
    if (const FunctionalReading* functions = functions_of_events()) {
        line_ends = function_line_ends(*events_, *functions);
    }
    ResultsListing listing =
        list_results(*events_, options_.remove_repeats, options_.include_non_drive_events,
                     event_labels(), line_ends ? &*line_ends : nullptr);
    listed_keys_.reserve(listing.processed_events.size());
    for (const EventMap::value_type* entry : listing.processed_events) {
        listed_keys_.push_back(entry->first);
    }
    listing_text_ = std::move(listing.text);
    if (human_) {
        human_->comparison = human_comparison(human_->chords);
    }
}

EventMap AnalysisSession::listed_events() const {
    EventMap listed;
    if (!events_) {
        return listed;
    }
    for (const EventKey& key : listed_keys_) {
        listed.insert_or_assign(key, events_->at(key));
    }
    return listed;
}

std::string AnalysisSession::analysis_file_text() const {
    if (!has_events()) {
        throw Error("No analysis to save.");
    }
    return tonvale::analysis_file_text(*events_);
}

void AnalysisSession::save_analysis_file(const std::filesystem::path& path) const {
    if (!events_) {
        throw Error("No analysis to save.");
    }
    write_analysis_file(path, *events_);
}

std::string AnalysisSession::footer_file_name() const {
    return score_path_ ? score_path_->filename().string() : std::string();
}

std::string AnalysisSession::input_name() const {
    return input_path_ ? input_path_->filename().string() : std::string();
}

std::string AnalysisSession::suggested_stem() const {
    if (score_path_) {
        return score_path_->stem().string();
    }
    return input_path_ ? input_path_->stem().string() : std::string();
}

std::string AnalysisSession::grid_pdf(const GridPdfStyle& style) const {
    const EventMap listed = listed_events();
    return render_grid_pdf(pdf_request(style, listed, options_.custom_strength_map, rule_params_));
}

void AnalysisSession::export_grid_pdf(const GridPdfStyle& style,
                                      const std::optional<StrengthMap>& strength_map,
                                      const std::optional<RuleParams>& rule_params,
                                      const std::filesystem::path& path) const {
    const EventMap listed = listed_events();
    export_pdf(pdf_request(style, listed, strength_map, rule_params), path);
}

PdfExportRequest AnalysisSession::pdf_request(const GridPdfStyle& style, const EventMap& listed,
                                              const std::optional<StrengthMap>& strength_map,
                                              const std::optional<RuleParams>& rule_params) const {
    PdfExportRequest request;
    request.events = &listed;
    request.color = style.color;
    request.show_resolutions = style.show_resolutions;
    request.show_entropy = style.show_entropy;
    request.strength_map = strength_map;
    request.rule_params = rule_params;
    request.footer_file_name = footer_file_name();
    request.font_path = pdf_font_path();
    request.labels = event_labels();
    if (style.title_page) {
        PdfTitlePage title_page;
        if (score_) {
            const ScoreTitles& titles = score_->titles;
            title_page.title = !titles.work_title.empty() && !titles.movement_title.empty()
                                   ? titles.work_title + " — " + titles.movement_title
                               : !titles.work_title.empty() ? titles.work_title
                                                            : titles.movement_title;
            title_page.composer = titles.composer;
        }
        if (title_page.title.empty()) {
            title_page.title = input_name();
        }
        title_page.options_lines = {options_summary(options_)};
        request.title_page = std::move(title_page);
    }
    return request;
}

const EventProvenance* AnalysisSession::provenance() const {
    if (!score_ || onsets_.empty()) {
        return nullptr;
    }
    if (!provenance_) {
        // The same analysis again, recording its notes this time: a plain analysis stays as
        // quick as it was for everyone who never asks.
        EventProvenance notes;
        analyze_score(*score_, analysed_with_, &notes);
        provenance_ = std::move(notes);
    }
    return &*provenance_;
}

const Score* AnalysisSession::detailed_score() const {
    if (!score_) {
        return nullptr;
    }
    if (score_file_bytes_.empty() || score_->report.with_sources) {
        return &*score_;
    }
    if (!detailed_score_) {
        detailed_score_ = parse_score_bytes(score_file_bytes_, ReadDetail::Sources);
    }
    return &*detailed_score_;
}

bool AnalysisSession::can_annotate_score() const {
    return has_events() && !onsets_.empty() && !score_file_bytes_.empty();
}

std::string AnalysisSession::annotated_score(const AnnotationOptions& options,
                                             AnnotatedFileKind kind) const {
    if (!can_annotate_score()) {
        throw Error("No analysis of a score to annotate.");
    }
    // Spelled as the score writes each event's notes, the listing's names as written.
    std::optional<EventLabels> written;
    if (!options.analysis_spelling) {
        add_written_names(written.emplace(), *detailed_score(), *provenance());
    }
    if (options.numerals && !functions_) {
        throw Error("Numerals in the annotated score need the functional reading.");
    }
    const std::vector<EventMark> marks =
        event_marks(*events_, onsets_, options_.custom_strength_map, rule_params_,
                    written ? &*written : nullptr, options.numerals ? &*functions_ : nullptr);
    if (root_document_) {
        MxlRootDocument root = std::move(*root_document_);
        root_document_.reset();
        return annotate_score_archive(score_file_bytes_, std::move(root), *score_, marks, options,
                                      kind);
    }
    return annotate_score_file(score_file_bytes_, *score_, marks, options, kind);
}

void AnalysisSession::save_annotated_score(const std::filesystem::path& path,
                                           const AnnotationOptions& options) const {
    std::error_code error;
    if (score_path_ && (std::filesystem::equivalent(path, *score_path_, error) ||
                        std::filesystem::absolute(path).lexically_normal() ==
                            std::filesystem::absolute(*score_path_).lexically_normal())) {
        throw Error(path.string() + " is the score itself: choose another file for the "
                                    "annotated score");
    }
    write_file_atomically(path, annotated_score(options, annotated_file_kind(path)));
}

} // namespace tonvale
