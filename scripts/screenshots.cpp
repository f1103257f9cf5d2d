// Saves a picture of each window of the desktop program after loading a score through
// the same code path as "Load XML" (the grid also zoomed in and out, fitted to the window,
// with a detailed tooltip, with functions switched on (its band of keys, a functional drive's
// tooltip and its event's details), and its PDF, SVG and PNG exports, the PDF once more with
// its title page), of the keyboard with a chord clicked and of the whole screen at moments
// where several windows or a tooltip matter (screen-*.png);
// then, when a human analysis lies beside the score (`<stem>__analysis.txt` beside
// `<stem>__score.mxl`, as in the When-in-Rome corpus, or `analysis.txt` in its folder),
// the grid and the event details with it, opened as "Open Human Analysis..." does:
//   tonvale-screenshots OUTPUT_FOLDER SCORE
#include "gui/explain/event_details_window.hpp"
#include "gui/grid/entropy_review_window.hpp"
#include "gui/grid/grid_window.hpp"
#include "gui/keyboard/embedded_midi_keyboard.hpp"
#include "gui/main/midi_chord_analyzer.hpp"
#include "gui/settings/drive_strength_parameters_dialog.hpp"
#include "gui/settings/settings_window.hpp"
#include "gui/widgets/dialogs.hpp"
#include "gui/widgets/qt_dialogs.hpp"
#include "midi/midi_probe.hpp"
#include "render/grid_zoom.hpp"
#include "render/key_layout.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <iostream>

namespace {

// Answers "Load XML" with the given score, "Open Human Analysis" with the analysis beside
// it and the grid exports with files in `folder` (`export_stem` .pdf, .svg and -export.png);
// every other question is cancelled.
class ScriptedDialogs : public tonvale::Dialogs {
public:
    ScriptedDialogs(QString score, std::optional<QString> analysis, const QDir& folder)
        : score_(std::move(score)), analysis_(std::move(analysis)), folder_(folder) {}

    QString export_stem = QStringLiteral("grid");
    bool pdf_title_page = false; // the title page ticked in the PDF save dialog
    QString go_to_bar = QStringLiteral("5");

    void show_message(QWidget*, tonvale::MessageKind, const QString& title,
                      const QString& text) override {
        std::cerr << title.toStdString() << ": " << text.toStdString() << "\n";
    }
    std::optional<QString> open_file(QWidget*, const QString& title, const QStringList&) override {
        return title == QStringLiteral("Open Human Analysis") ? analysis_ : score_;
    }
    std::optional<QString> save_file(QWidget*, const QString& title, const QStringList&,
                                     const QString&, const QString&) override {
        if (title == QStringLiteral("Save Visualization as PDF")) {
            return folder_.filePath(export_stem + QStringLiteral(".pdf"));
        }
        if (title == QStringLiteral("Save Grid as SVG")) {
            return folder_.filePath(export_stem + QStringLiteral(".svg"));
        }
        if (title == QStringLiteral("Save Grid as PNG")) {
            return folder_.filePath(export_stem + QStringLiteral("-export.png"));
        }
        return std::nullopt;
    }
    std::optional<QString> ask_text(QWidget*, const QString& title, const QString&) override {
        if (title == QStringLiteral("Go to Bar")) {
            return go_to_bar;
        }
        return std::nullopt;
    }
    std::optional<QString> choose_folder(QWidget*, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool show_file(const QString&) override { return true; }
    std::optional<tonvale::PdfFileChoice> save_pdf_file(QWidget* parent,
                                                        const QString& proposed) override {
        const std::optional<QString> path =
            save_file(parent, QStringLiteral("Save Visualization as PDF"), {}, {}, proposed);
        if (!path) {
            return std::nullopt;
        }
        return tonvale::PdfFileChoice{*path, pdf_title_page};
    }
    std::optional<tonvale::AnnotationOptions>
    annotation_options(QWidget*, const std::vector<tonvale::PartInfo>&) override {
        return tonvale::AnnotationOptions{};
    }

private:
    QString score_;
    std::optional<QString> analysis_;
    QDir folder_;
};

// The human analysis beside `score`, if there is one.
std::optional<QString> analysis_beside(const QString& score) {
    const QFileInfo file(score);
    QStringList candidates;
    const QString name = file.fileName();
    const qsizetype stem_end = name.lastIndexOf(QStringLiteral("__score."));
    if (stem_end > 0) {
        for (const char* extension : {".txt", ".rntxt"}) {
            candidates << name.left(stem_end) + QStringLiteral("__analysis") +
                              QString::fromLatin1(extension);
        }
    }
    candidates << QStringLiteral("analysis.txt") << QStringLiteral("analysis.rntxt");
    for (const QString& candidate : candidates) {
        const QString path = file.dir().filePath(candidate);
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    return std::nullopt;
}

bool save(QWidget* window, const QDir& folder, const QString& name) {
    QTest::qWait(300); // let the window manager map and paint the window
    const QString path = folder.filePath(name);
    if (!window->grab().save(path)) {
        std::cerr << "cannot save " << path.toStdString() << "\n";
        return false;
    }
    std::cout << path.toStdString() << "\n";
    return true;
}

// The whole screen, with every window where it stands and the tooltips, which a window's
// own picture leaves out.
bool save_screen(const QDir& folder, const QString& name) {
    QTest::qWait(300);
    const QString path = folder.filePath(name);
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
        std::cerr << "cannot save " << path.toStdString() << "\n";
        return false;
    }
    std::cout << path.toStdString() << "\n";
    return true;
}

// A picture of the dialog that `open` shows modally, taken once it is up, which then is
// cancelled.
template <typename Open> bool save_dialog(const QDir& folder, const QString& name, Open open) {
    bool saved = false;
    QTimer::singleShot(600, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            saved = save(dialog, folder, name);
            dialog->reject();
        }
    });
    open();
    if (!saved) {
        std::cerr << "no dialog for " << name.toStdString() << "\n";
    }
    return saved;
}

// Draws an SVG file as Qt reads it back, to look at what the export wrote.
bool save_svg_as_png(const QDir& folder, const QString& svg, const QString& name) {
    QSvgRenderer renderer(folder.filePath(svg));
    if (!renderer.isValid()) {
        std::cerr << "cannot read " << folder.filePath(svg).toStdString() << "\n";
        return false;
    }
    QImage image(renderer.defaultSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QString path = folder.filePath(name);
    if (!image.save(path)) {
        std::cerr << "cannot save " << path.toStdString() << "\n";
        return false;
    }
    std::cout << path.toStdString() << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Settings (recent files, window places) of this run alone: each run opens the windows
    // where they first open, and the user's settings stay as they were.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settings_folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
    QApplication application(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: tonvale-screenshots OUTPUT_FOLDER SCORE\n";
        return 1;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::cerr << "cannot create " << argv[1] << "\n";
        return 1;
    }
    const QString score = QString::fromLocal8Bit(argv[2]);
    const std::optional<QString> analysis = analysis_beside(score);
    ScriptedDialogs dialogs(score, analysis, folder);
    tonvale::MidiChordAnalyzer window(dialogs, tonvale::MidiAvailability{});
    window.show();
    window.load_music_file();
    bool ok = save(&window, folder, QStringLiteral("main.png"));

    // Each menu of the menu bar, open below its title.
    for (QAction* title : window.menu_bar->actions()) {
        QMenu* menu = title->menu();
        menu->popup(
            window.menu_bar->mapToGlobal(window.menu_bar->actionGeometry(title).bottomLeft()));
        QApplication::processEvents();
        const QString name = title->text().remove(QLatin1Char('&')).toLower();
        ok = save(menu, folder, QStringLiteral("menu-%1.png").arg(name)) && ok;
        menu->hide();
    }

    // The listing labelled by the score's own measure numbers, then back to counted bars,
    // each applied as the settings window's Apply does.
    tonvale::SessionController& controller = window.controller();
    const auto show_with = [&](const tonvale::DisplayOptions& display) {
        controller.apply_options(window.session().options(), display);
    };
    show_with(tonvale::DisplayOptions{.bars_as_printed = true});
    ok = save(&window, folder, QStringLiteral("main-bars-as-printed.png")) && ok;
    // Roots and basses spelled as the score writes them.
    show_with(tonvale::DisplayOptions{.names_as_written = true});
    ok = save(&window, folder, QStringLiteral("main-names-as-written.png")) && ok;
    show_with(tonvale::DisplayOptions{});

    window.show_grid_window();
    if (auto* grid = qobject_cast<tonvale::GridWindow*>(window.grid_window())) {
        ok = save(grid, folder, QStringLiteral("grid.png")) && ok;
        // Zoomed in by the keys about a marked column, then all the way out.
        if (grid->sorted_events.size() > 8) {
            grid->select_event(grid->sorted_events[8]);
        }
        grid->zoom_in_action->trigger();
        grid->zoom_in_action->trigger();
        ok = save(grid, folder, QStringLiteral("grid-zoomed-in.png")) && ok;
        grid->zoom_by_keys(tonvale::MIN_ZOOM_LEVEL);
        ok = save(grid, folder, QStringLiteral("grid-zoomed-out.png")) && ok;
        grid->fit_action->trigger();
        ok = save(grid, folder, QStringLiteral("grid-fit-to-window.png")) && ok;
        grid->zoom_reset_action->trigger();
        // A bar picked by "Go to Bar...", marked in the listing and the grid, then the
        // next column stepped to by the Right key.
        window.go_to_bar_action->trigger();
        grid->step_column(1);
        ok = save_screen(folder, QStringLiteral("screen-go-to-bar.png")) && ok;
        grid->show_resolutions_var->setChecked(true);
        grid->show_entropy_var->setChecked(true);
        ok = save(grid, folder, QStringLiteral("grid-entropy-arrows.png")) && ok;
        // grid.pdf, grid.svg and grid-export.png, with arrows and the entropy band.
        grid->export_pdf();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* review = qobject_cast<tonvale::EntropyReviewWindow*>(top)) {
                ok = save(review, folder, QStringLiteral("entropy-review.png")) && ok;
            }
        }
        // grid-title.pdf: the same with the page of title, options and legend first.
        dialogs.export_stem = QStringLiteral("grid-title");
        dialogs.pdf_title_page = true;
        grid->export_pdf();
        dialogs.export_stem = QStringLiteral("grid");
        dialogs.pdf_title_page = false;
        grid->export_picture(tonvale::PictureFormat::svg);
        grid->export_picture(tonvale::PictureFormat::png);
        ok = save_svg_as_png(folder, QStringLiteral("grid.svg"), QStringLiteral("grid-svg.png")) &&
             ok;
        grid->close();
        // Gone before the loops below walk the top-level windows.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        std::cerr << "no grid window opened\n";
        ok = false;
    }

    // A grid opened with detailed tooltips, the pointer over a drive of its third column.
    tonvale::DisplayOptions detailed;
    detailed.detailed_tooltips = true;
    show_with(detailed);
    window.show_grid_window();
    if (auto* grid = qobject_cast<tonvale::GridWindow*>(window.grid_window())) {
        const std::vector<tonvale::ChordPosition> positions = grid->chord_positions();
        const auto drive =
            std::find_if(positions.begin(), positions.end(),
                         [](const tonvale::ChordPosition& p) { return p.column >= 2; });
        if (drive != positions.end()) {
            grid->on_mouse_move(QPoint(drive->x, drive->y));
        }
        if (!grid->tooltip->isVisible()) {
            std::cerr << "no tooltip over the grid\n";
            ok = false;
        }
        ok = save(grid, folder, QStringLiteral("grid-detailed-tooltip.png")) && ok;
        ok = save_screen(folder, QStringLiteral("screen-grid-tooltip.png")) && ok;
        grid->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    show_with(tonvale::DisplayOptions{});

    // With functions: the band of keys above the rows, the functional drives outlined, the
    // tooltip of one of them and its event's details naming numeral and key.
    tonvale::AnalysisOptions with_functions = window.session().options();
    with_functions.functions = true;
    controller.apply_options(with_functions, window.session().display_options());
    window.show_grid_window();
    if (auto* grid = qobject_cast<tonvale::GridWindow*>(window.grid_window())) {
        ok = save(grid, folder, QStringLiteral("grid-functions.png")) && ok;
        const std::vector<tonvale::ChordPosition> positions = grid->chord_positions();
        const auto drive =
            std::find_if(positions.begin(), positions.end(),
                         [](const tonvale::ChordPosition& p) { return !p.function.empty(); });
        if (drive != positions.end()) {
            grid->on_mouse_move(QPoint(drive->x, drive->y));
            ok = save_screen(folder, QStringLiteral("screen-grid-functions-tooltip.png")) && ok;
            window.open_event_details(grid->sorted_events[static_cast<std::size_t>(drive->column)]);
            ok = save(window.event_details_window(), folder,
                      QStringLiteral("event-details-functions.png")) &&
                 ok;
            window.event_details_window()->close();
        } else {
            std::cerr << "no functional drive in the grid\n";
            ok = false;
        }
        grid->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    with_functions.functions = false;
    controller.apply_options(with_functions, window.session().display_options());

    // The details of the third listed event (the first ones of a piece are often bare),
    // and the reader's report of the score.
    const std::vector<tonvale::EventKey>& keys = window.session().listed_keys();
    if (!keys.empty()) {
        window.open_event_details(keys[std::min<std::size_t>(2, keys.size() - 1)]);
        ok = save(window.event_details_window(), folder, QStringLiteral("event-details.png")) && ok;
        // The same event, and the grid, with bars as printed and names as written.
        show_with(tonvale::DisplayOptions{.bars_as_printed = true, .names_as_written = true});
        ok = save(window.event_details_window(), folder,
                  QStringLiteral("event-details-as-printed-and-written.png")) &&
             ok;
        window.event_details_window()->close();
        window.show_grid_window();
        if (QWidget* grid = window.grid_window()) {
            ok = save(grid, folder, QStringLiteral("grid-as-printed-and-written.png")) && ok;
            grid->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        show_with(tonvale::DisplayOptions{});
    }
    window.open_score_report();
    ok = save(window.score_report_window(), folder, QStringLiteral("score-report.png")) && ok;
    window.score_report_window()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The keyboard with C, E, G and B-flat clicked: the dominant seventh on C.
    window.keyboard_btn->click();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* keyboard = qobject_cast<tonvale::EmbeddedMidiKeyboard*>(top)) {
            for (const tonvale::KeyShape& key : keyboard->white_keys_rects) {
                if (key.names.front() == "C" || key.names.front() == "E" ||
                    key.names.front() == "G") {
                    keyboard->_on_key_click({key.x + key.width / 2, key.y + key.height - 20});
                }
            }
            for (const tonvale::KeyShape& key : keyboard->black_keys_rects) {
                if (key.names.back() == "Bb") {
                    keyboard->_on_key_click({key.x + key.width / 2, key.y + key.height / 2});
                }
            }
            if (keyboard->result_label->text() != QStringLiteral("Drive: C7")) {
                std::cerr << "unexpected keyboard readout: "
                          << keyboard->result_label->text().toStdString() << "\n";
                ok = false;
            }
            ok = save(keyboard, folder, QStringLiteral("keyboard.png")) && ok;
            keyboard->close();
        }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    window.open_settings();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* settings = qobject_cast<tonvale::SettingsWindow*>(top)) {
            ok = save(settings, folder, QStringLiteral("settings.png")) && ok;
        }
    }
    // The main and settings windows side by side on the screen, as they open.
    ok = save_screen(folder, QStringLiteral("screen-main-settings.png")) && ok;

    // The recent files with their folders, and the program's own dialogs: the choices of an
    // annotated score, the PDF's save dialog with its title page, Go to Bar.
    window.recent_menu->popup(window.mapToGlobal(QPoint(40, 40)));
    ok = save(window.recent_menu, folder, QStringLiteral("menu-recent-files.png")) && ok;
    window.recent_menu->hide();
    tonvale::QtDialogs real_dialogs;
    if (window.session().score()) {
        ok = save_dialog(folder, QStringLiteral("dialog-annotation-choices.png"),
                         [&] {
                             real_dialogs.annotation_options(&window,
                                                             window.session().score()->parts);
                         }) &&
             ok;
    }
    ok = save_dialog(folder, QStringLiteral("dialog-pdf-save.png"),
                     [&] { real_dialogs.save_pdf_file(&window, QStringLiteral("grid.pdf")); }) &&
         ok;
    ok = save_dialog(folder, QStringLiteral("dialog-go-to-bar.png"),
                     [&] {
                         real_dialogs.ask_text(&window, QStringLiteral("Go to Bar"),
                                               QStringLiteral("Bar:"));
                     }) &&
         ok;

    tonvale::DriveStrengthParametersDialog dialog(
        &window, dialogs, window.session().options().custom_strength_map,
        window.controller().chosen_rule_params(), window.session().score_main_key());
    ok = save(&dialog, folder, QStringLiteral("strength-dialog-strengths.png")) && ok;
    dialog.show_tab(1);
    ok = save(&dialog, folder, QStringLiteral("strength-dialog-factors.png")) && ok;
    dialog.close();

    if (!analysis) {
        std::cout << "no human analysis beside the score\n";
        return ok ? 0 : 1;
    }
    // The human analysis under the grid, with the entropy graph under it too, its pictures
    // (grid-human-analysis.svg and -export.png) and the details of an event.
    window.open_human_analysis();
    auto* grid = qobject_cast<tonvale::GridWindow*>(window.grid_window());
    if (grid == nullptr || !grid->human_analysis || !grid->human_analysis->comparison) {
        std::cerr << "no grid with the human analysis\n";
        return 1;
    }
    ok = save(grid, folder, QStringLiteral("grid-human-analysis.png")) && ok;
    grid->zoom_out_action->trigger();
    grid->zoom_out_action->trigger();
    ok = save(grid, folder, QStringLiteral("grid-human-analysis-zoomed-out.png")) && ok;
    grid->zoom_reset_action->trigger();
    grid->show_entropy_var->setChecked(true);
    ok = save(grid, folder, QStringLiteral("grid-human-analysis-entropy.png")) && ok;
    dialogs.export_stem = QStringLiteral("grid-human-analysis");
    grid->export_picture(tonvale::PictureFormat::svg);
    grid->export_picture(tonvale::PictureFormat::png);
    ok = save_svg_as_png(folder, QStringLiteral("grid-human-analysis.svg"),
                         QStringLiteral("grid-human-analysis-svg.png")) &&
         ok;
    if (!keys.empty()) {
        window.open_event_details(keys[std::min<std::size_t>(2, keys.size() - 1)]);
        ok = save(window.event_details_window(), folder,
                  QStringLiteral("event-details-human-analysis.png")) &&
             ok;
    }
    return ok ? 0 : 1;
}
