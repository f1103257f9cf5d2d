#include "gui/widgets/qt_dialogs.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

namespace tonvale {

namespace {

// Each file dialog, told by its title, opens in the folder it was last left in, also
// after a restart.
QString settings_key(const QString& title) {
    return QStringLiteral("folders/") + title;
}

QString last_folder(const QString& title) {
    return QSettings().value(settings_key(title)).toString();
}

void remember_folder(const QString& title, const QString& chosen) {
    QSettings().setValue(settings_key(title), QFileInfo(chosen).absolutePath());
}

} // namespace

void QtDialogs::show_message(QWidget* parent, MessageKind kind, const QString& title,
                             const QString& text) {
    switch (kind) {
    case MessageKind::Information:
        QMessageBox::information(parent, title, text);
        break;
    case MessageKind::Warning:
        QMessageBox::warning(parent, title, text);
        break;
    case MessageKind::Error:
        QMessageBox::critical(parent, title, text);
        break;
    }
}

std::optional<QString> QtDialogs::open_file(QWidget* parent, const QString& title,
                                            const QStringList& filters) {
    QString path =
        QFileDialog::getOpenFileName(parent, title, last_folder(title), filters.join(";;"));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    remember_folder(title, path);
    return path;
}

std::optional<QString> QtDialogs::save_file(QWidget* parent, const QString& title,
                                            const QStringList& filters,
                                            const QString& default_suffix,
                                            const QString& proposed_name) {
    QFileDialog dialog(parent, title, last_folder(title), filters.join(";;"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(default_suffix);
    if (!proposed_name.isEmpty()) {
        dialog.selectFile(proposed_name);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    remember_folder(title, dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

std::optional<PdfFileChoice> QtDialogs::save_pdf_file(QWidget* parent,
                                                      const QString& proposed_name) {
    const QString title = QStringLiteral("Save Visualization as PDF");
    // Qt's own dialog, which takes the extra check box below its fields.
    QFileDialog dialog(parent, title, last_folder(title), QStringLiteral("PDF files (*.pdf)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (!proposed_name.isEmpty()) {
        dialog.selectFile(proposed_name);
    }
    auto* title_page = new QCheckBox(
        QStringLiteral("Begin with a page of the title, composer, options and legend"), &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(title_page, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    remember_folder(title, dialog.selectedFiles().first());
    return PdfFileChoice{dialog.selectedFiles().first(), title_page->isChecked()};
}

std::optional<QString> QtDialogs::choose_folder(QWidget* parent, const QString& title,
                                                const QString& start_in) {
    QString folder = QFileDialog::getExistingDirectory(
        parent, title, start_in.isEmpty() ? last_folder(title) : start_in);
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    QSettings().setValue(settings_key(title), folder);
    return folder;
}

bool QtDialogs::show_file(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<AnnotationOptions> QtDialogs::annotation_options(QWidget* parent,
                                                               const std::vector<PartInfo>& parts) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Export Annotated Score"));
    auto* part = new QComboBox(&dialog);
    for (const PartInfo& info : parts) {
        const QString name = QString::fromStdString(info.name.empty() ? info.id : info.name);
        part->addItem(info.id.empty() || info.name.empty()
                          ? name
                          : QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(info.id)),
                      QString::fromStdString(info.id));
    }
    auto* strength =
        new QCheckBox(QStringLiteral("Each drive's strength below the staff"), &dialog);
    auto* dashes =
        new QCheckBox(QStringLiteral("A dash above the staff at events without a drive"), &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(QStringLiteral("Part with the harmonies:"), part);
    layout->addRow(strength);
    layout->addRow(dashes);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    AnnotationOptions options;
    if (part->count() > 0) {
        options.part_id = part->currentData().toString().toStdString();
    }
    options.show_strength = strength->isChecked();
    options.mark_non_drive_events = dashes->isChecked();
    return options;
}

std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title,
                                           const QString& label) {
    bool accepted = false;
    QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, QString(), &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return text;
}

} // namespace tonvale
