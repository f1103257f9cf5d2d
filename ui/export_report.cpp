#include "ui/pdf_export_report.hpp"

#include "ui/dialogs.hpp"

#include <exception>

namespace tonvale {

void export_pdf_reporting(Dialogs& dialogs, QWidget* parent, const QString& path,
                          const std::function<void()>& write) {
    try {
        write();
    } catch (const std::exception& error) {
        dialogs.show_message(
            parent, MessageKind::Error, QStringLiteral("Export Error"),
            QStringLiteral("Failed to export PDF:\n%1").arg(QString::fromStdString(error.what())));
        return;
    }
    dialogs.show_message(parent, MessageKind::Information, QStringLiteral("Export Successful"),
                         QStringLiteral("PDF saved to:\n%1").arg(path));
}

} // namespace tonvale
