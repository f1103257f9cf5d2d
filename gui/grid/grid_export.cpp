#include "gui/grid/grid_export.hpp"

#include "gui/grid/grid_drawing.hpp"
#include "gui/widgets/dialogs.hpp"
#include "gui/widgets/export_report.hpp"
#include "gui/widgets/window_naming.hpp"

namespace tonvale {

namespace {

std::filesystem::path path_of(const QString& chosen) {
    return std::filesystem::path(chosen.toStdU16String());
}

} // namespace

void report_nothing_to_export(Dialogs& dialogs, QWidget* parent) {
    dialogs.show_message(parent, MessageKind::Information, QStringLiteral("Export"),
                         QStringLiteral("Nothing to export."));
}

void export_grid_pdf(Dialogs& dialogs, QWidget* parent, const AnalysisSession& session,
                     const GridPdfStyle& style, const std::optional<StrengthMap>& strength_map,
                     const std::optional<RuleParams>& rule_params) {
    const auto chosen = dialogs.save_pdf_file(
        parent, proposed_name(QString::fromStdString(session.suggested_stem()), ".pdf"));
    if (!chosen) {
        return;
    }
    if (!session.has_listed_events()) {
        report_nothing_to_export(dialogs, parent);
        return;
    }
    GridPdfStyle written = style;
    written.title_page = chosen->title_page;
    export_reporting(dialogs, parent, QStringLiteral("PDF"), chosen->path, [&] {
        session.export_grid_pdf(written, strength_map, rule_params, path_of(chosen->path));
    });
}

void export_grid_picture(Dialogs& dialogs, QWidget* parent, PictureFormat format,
                         GridDrawing& drawing, const GridPictureStyle& style,
                         const AnalysisSession& session) {
    const bool svg = format == PictureFormat::svg;
    const QString kind = svg ? QStringLiteral("SVG") : QStringLiteral("PNG");
    const auto path = dialogs.save_file(
        parent, QStringLiteral("Save Grid as %1").arg(kind),
        {svg ? QStringLiteral("SVG images (*.svg)") : QStringLiteral("PNG images (*.png)")},
        svg ? QStringLiteral("svg") : QStringLiteral("png"),
        proposed_name(QString::fromStdString(session.suggested_stem()), svg ? ".svg" : ".png"));
    if (!path) {
        return;
    }
    if (drawing.column_count() == 0) {
        report_nothing_to_export(dialogs, parent);
        return;
    }
    const QString title =
        titled(QStringLiteral("Chord grid"), QString::fromStdString(session.input_name()));
    export_reporting(dialogs, parent, kind, *path,
                     [&] { write_grid_picture(format, drawing, style, title, path_of(*path)); });
}

} // namespace tonvale
