#include "gui/widgets/qt_dialogs.hpp"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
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
