// The main window's file actions: "Save Analysis", "Load Analysis", "Open Human
// Analysis..." and "Export Annotated Score...".
#include "gui/main/midi_chord_analyzer.hpp"

#include "base/atomic_file.hpp"
#include "corpus/event_table.hpp"
#include "gui/widgets/human_analysis_loading.hpp"
#include "gui/widgets/window_naming.hpp"

#include <exception>

namespace tonvale {

namespace {

// The save and load dialogs share these filters, so a file saved under the first one, with the
// default txt suffix, is listed again when loading.
const QStringList ANALYSIS_FILTERS = {QStringLiteral("Text files (*.txt)"),
                                      QStringLiteral("All files (*)")};

} // namespace

// Runs in the order check, ask, write, report. A cancelled file dialog ends it without a message,
// and the success message is reached only if the write did not throw.
void MidiChordAnalyzer::save_analysis_txt() {
    // Tested here as well as through the menu action's enabled state, so a call by another route
    // gets a warning instead of a file dialog.
    if (!session().has_events()) {
        dialogs_.show_message(this, MessageKind::Warning, QStringLiteral("No Data"),
                              QStringLiteral("No analysis to save."));
        return;
    }
    auto path = dialogs_.save_file(
        this, QStringLiteral("Save Analysis"), ANALYSIS_FILTERS, QStringLiteral("txt"),
        proposed_name(QString::fromStdString(session().suggested_stem()), ".txt"));
    if (!path) {
        return;
    }
    try {
        // The path goes from QString to std::filesystem::path as UTF-16, which keeps non-ASCII
        // file names intact whatever the platform's narrow encoding is.
        session().save_analysis_file(std::filesystem::path(path->toStdU16String()));
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to save analysis:\n%1").arg(error.what()));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Saved"),
                          QStringLiteral("Analysis saved to %1").arg(*path));
}

// Only asks for the path. The loading is in load_analysis_file, which open_recent also calls, with
// a path it already has.
void MidiChordAnalyzer::load_analysis_txt() {
    auto path = dialogs_.open_file(this, QStringLiteral("Load Analysis"), ANALYSIS_FILTERS);
    if (path) {
        load_analysis_file(std::filesystem::path(path->toStdU16String()));
    }
}

// Loads without asking and reports the outcome itself, so callers need neither a try block nor a
// message of their own.
void MidiChordAnalyzer::load_analysis_file(const std::filesystem::path& path) {
    const QString shown = QString::fromStdU16String(path.u16string());
    try {
        // Read completely first: a file that cannot be read, or that holds no analysis,
        // leaves the current analysis.
        controller_.load_analysis_file(path);
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to load analysis:\n%1").arg(error.what()));
        return;
    }
    // Reached only after a successful load, so a file that failed to load is not added to the
    // recent list by this call. This also rebuilds the Recent Files menu.
    remember_recent(path);
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Loaded"),
                          QStringLiteral("Analysis loaded from %1").arg(shown));
}

void MidiChordAnalyzer::open_human_analysis() {
    const auto path =
        dialogs_.open_file(this, QStringLiteral("Open Human Analysis"), human_analysis_filters());
    if (path) {
        load_human_analysis(std::filesystem::path(path->toStdU16String()));
    }
}

// The tonvale:: prefix is needed: inside the class the plain name finds this member, which hides
// the namespace function. The grid window is brought up only when that function returns true.
void MidiChordAnalyzer::load_human_analysis(const std::filesystem::path& path) {
    if (tonvale::load_human_analysis(controller_, dialogs_, this, path)) {
        show_grid_window();
    }
}

// Returns silently without a score or analysed events, the same two conditions under which
// show_session_state enables the menu action. The dereferences further down rely on this check.
void MidiChordAnalyzer::export_events_csv() {
    if (!session().score() || !session().analyzed_events()) {
        return;
    }
    const auto path = dialogs_.save_file(
        this, QStringLiteral("Export Events as CSV"), {QStringLiteral("CSV files (*.csv)")},
        QStringLiteral("csv"),
        proposed_name(QString::fromStdString(session().suggested_stem()), "-events.csv"));
    if (!path) {
        return;
    }
    try {
        // The table is labelled with the bare file name: a score at /music/op1/score.mxl gives
        // "score.mxl". Without a score path the session's input name is used.
        const std::string piece = session().score_path()
                                      ? session().score_path()->filename().string()
                                      : session().input_name();
        // The table text is an argument, so it is complete before write_file_atomically starts. An
        // exception while building it therefore leaves an existing file at the chosen path
        // untouched.
        write_file_atomically(std::filesystem::path(path->toStdU16String()),
                              piece_events_table(piece, *session().score(),
                                                 *session().analyzed_events(), session().onsets(),
                                                 {session().options(), session().rule_params()}));
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Export Error"),
                              QStringLiteral("Failed to export the events:\n%1")
                                  .arg(QString::fromStdString(error.what())));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Export Successful"),
                          QStringLiteral("Events saved to:\n%1").arg(*path));
}

// Asks twice, first for the annotation options and then for the path; cancelling either ends the
// export with nothing written.
void MidiChordAnalyzer::export_annotated_score() {
    // The dereferences of score() and score_path() below have no checks of their own and depend on
    // this one.
    if (!session().can_annotate_score()) {
        return;
    }
    std::optional<AnnotationOptions> choices =
        dialogs_.annotation_options(this, session().score()->parts);
    if (!choices) {
        return;
    }
    // The score spells as the listing does: as written, or with the analysis's sharps.
    choices->analysis_spelling = !session().display_options().names_as_written;
    const std::filesystem::path proposed = annotated_score_path(*session().score_path());
    // The proposed name's extension decides both the filter and the default suffix: a proposal
    // ending in .mxl offers just compressed files, another one offers plain MusicXML.
    const bool archive = proposed.extension() == ".mxl";
    const auto path =
        dialogs_.save_file(this, QStringLiteral("Export Annotated Score"),
                           {archive ? QStringLiteral("Compressed MusicXML files (*.mxl)")
                                    : QStringLiteral("MusicXML files (*.musicxml *.xml)")},
                           archive ? QStringLiteral("mxl") : QStringLiteral("musicxml"),
                           QString::fromStdU16String(proposed.u16string()));
    if (!path) {
        return;
    }
    try {
        session().save_annotated_score(std::filesystem::path(path->toStdU16String()), *choices);
    } catch (const std::exception& error) {
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Export Error"),
                              QStringLiteral("Failed to export annotated score:\n%1")
                                  .arg(QString::fromStdString(error.what())));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Export Successful"),
                          QStringLiteral("Annotated score saved to:\n%1").arg(*path));
}

} // namespace tonvale
