#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tonvale {

class Dialogs;

// Runs `write` (which writes the PDF to `path`) and tells the user how it went: "Export
// Successful" with the path, or "Export Error" with the writer's message.
void export_pdf_reporting(Dialogs& dialogs, QWidget* parent, const QString& path,
                          const std::function<void()>& write);

} // namespace tonvale
