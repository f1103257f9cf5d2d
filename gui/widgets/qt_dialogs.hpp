#pragma once

#include "gui/widgets/dialogs.hpp"

namespace tonvale {

// The dialogs as the user sees them: Qt's message boxes, file dialogs and input dialog.
class QtDialogs : public Dialogs {
public:
    void show_message(QWidget* parent, MessageKind kind, const QString& title,
                      const QString& text) override;
    std::optional<QString> open_file(QWidget* parent, const QString& title,
                                     const QStringList& filters) override;
    std::optional<QString> save_file(QWidget* parent, const QString& title,
                                     const QStringList& filters, const QString& default_suffix,
                                     const QString& proposed_name) override;
    std::optional<QString> choose_folder(QWidget* parent, const QString& title,
                                         const QString& start_in) override;
    bool show_file(const QString& path) override;
    std::optional<PdfFileChoice> save_pdf_file(QWidget* parent,
                                               const QString& proposed_name) override;
    std::optional<AnnotationOptions>
    annotation_options(QWidget* parent, const std::vector<PartInfo>& parts) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                    const QString& label) override;
};

} // namespace tonvale
