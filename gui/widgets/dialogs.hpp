#pragma once

#include "annotate/score_annotation.hpp"
#include "score/score.hpp"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

namespace tonvale {

enum class MessageKind { Information, Warning, Error };

// The file a grid's PDF goes to, and whether a page with the title, composer, options and
// legend comes before the grid's.
struct PdfFileChoice {
    QString path;
    bool title_page = false;
};

// Every question and message box the windows put to the user goes through this
// interface, so that tests can answer them. File filters are Qt filter strings, e.g.
// "Text files (*.txt)".
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual void show_message(QWidget* parent, MessageKind kind, const QString& title,
                              const QString& text) = 0;

    // The chosen file, or nothing when the user cancelled.
    virtual std::optional<QString> open_file(QWidget* parent, const QString& title,
                                             const QStringList& filters) = 0;

    // The chosen file, or nothing when the user cancelled. `default_suffix` (without the
    // dot) is added to a name typed without one; `proposed_name` may be empty.
    virtual std::optional<QString> save_file(QWidget* parent, const QString& title,
                                             const QStringList& filters,
                                             const QString& default_suffix,
                                             const QString& proposed_name) = 0;

    // "Save Visualization as PDF": a save dialog for a .pdf that also offers the title page,
    // unticked; nothing when the user cancelled.
    virtual std::optional<PdfFileChoice> save_pdf_file(QWidget* parent,
                                                       const QString& proposed_name) = 0;

    // The chosen folder, or nothing when the user cancelled. The chooser can make a new
    // folder; it starts in `start_in`, or where it was last left when that is empty.
    virtual std::optional<QString> choose_folder(QWidget* parent, const QString& title,
                                                 const QString& start_in) = 0;

    // Opens a finished file (a PDF) in the desktop's viewer for it; false when no viewer
    // would take it.
    virtual bool show_file(const QString& path) = 0;

    // What an annotated score shows and which of `parts` carries it, as tonvale-cli's
    // --annotate-part, --annotate-strength and --annotate-non-drive choose; nothing when the
    // user cancelled.
    virtual std::optional<AnnotationOptions>
    annotation_options(QWidget* parent, const std::vector<PartInfo>& parts) = 0;

    // A one-line answer, or nothing when the user cancelled.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                            const QString& label) = 0;
};

} // namespace tonvale
