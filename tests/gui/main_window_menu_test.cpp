#include "gui/grid/entropy_review_window.hpp"
#include "gui/grid/grid_window.hpp"
#include "gui/settings/settings_window.hpp"
#include "widget_test_support.hpp"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace tonvale::testing {
namespace {

// Starts without recent files (other tests leave theirs in the test settings).
struct NoRecentFiles {
    NoRecentFiles() { QSettings().remove(QStringLiteral("recent_files")); }
};
struct MenuFixture : NoRecentFiles, MainWindowFixture {};

QStringList menu_texts(const QMenuBar* bar) {
    QStringList texts;
    for (QAction* menu : bar->actions()) {
        texts << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator()) {
                texts << QStringLiteral("  ") + item->text() +
                             (item->shortcut().isEmpty()
                                  ? QString()
                                  : QStringLiteral(" [") +
                                        item->shortcut().toString(QKeySequence::PortableText) +
                                        QStringLiteral("]"));
            }
        }
    }
    return texts;
}

TEST(MainWindowMenuTest, MenusHoldTheUsualActionsAndShortcuts) {
    MenuFixture fixture;
    EXPECT_EQ(menu_texts(fixture.window->menu_bar).join('\n'),
              QStringLiteral("&File\n  Open Score... [Ctrl+O]\n  Open Analysis...\n"
                             "  Open Human Analysis...\n  Save Analysis... [Ctrl+S]\n  Export "
                             "PDF...\n  Export SVG...\n"
                             "  Export PNG...\n  Export Annotated Score...\n"
                             "  Export Events as CSV...\n  Analyse Folder...\n  Recent Files\n"
                             "  Quit [Ctrl+Q]\n&View\n  Grid [Ctrl+G]\n  Keyboard [Ctrl+K]\n"
                             "  Settings [Ctrl+,]\n  Score Report\n  Go to Bar... [Ctrl+L]\n"
                             "&Help\n  About Tonvale"));
    EXPECT_FALSE(fixture.window->save_analysis_action->isEnabled());
    EXPECT_FALSE(fixture.window->export_pdf_action->isEnabled());
    EXPECT_FALSE(fixture.window->export_svg_action->isEnabled());
    EXPECT_FALSE(fixture.window->export_png_action->isEnabled());
    EXPECT_FALSE(fixture.window->export_annotated_action->isEnabled());
    EXPECT_FALSE(fixture.window->open_human_analysis_action->isEnabled());

    // Ctrl+O asks for a score as "Load XML" does.
    auto path = fixture.write_score("two.musicxml", two_chord_score());
    fixture.dialogs.open_answers.push_back(qpath(path));
    fixture.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fixture.window.get()));
    QTest::keyClick(fixture.window->result_text, Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(fixture.results().startsWith(QStringLiteral("Bar 1, Beat 1 (4/4): C7")));
    EXPECT_TRUE(fixture.window->save_analysis_action->isEnabled());
    EXPECT_TRUE(fixture.window->export_annotated_action->isEnabled());
    EXPECT_TRUE(fixture.window->open_human_analysis_action->isEnabled());

    // The window and the grid name the file; the options line says what is in force.
    EXPECT_EQ(fixture.window->windowTitle(), QStringLiteral("🎵 Tonvale — two.musicxml"));
    EXPECT_EQ(fixture.window->options_label->text(),
              QStringLiteral("Event mode · Sensitivity: Focus on clear changes · Pedal: Off"
                             " · Triads: on · Bars: counted from the metre · Names: sharps"));
    fixture.window->grid_action->trigger();
    auto grids = open_windows<GridWindow>();
    ASSERT_EQ(grids.size(), 1u);
    EXPECT_EQ(grids[0]->windowTitle(), QStringLiteral("Chord Grid Visualization — two.musicxml"));
    grids[0]->show_entropy_var->setChecked(true);
    auto reviews = open_windows<EntropyReviewWindow>();
    ASSERT_EQ(reviews.size(), 1u);
    EXPECT_EQ(reviews[0]->windowTitle(), QStringLiteral("Entropy Review — two.musicxml"));

    // Save dialogs propose names from the score.
    fixture.dialogs.save_answers.push_back(qpath(fixture.folder / "out.txt"));
    fixture.window->save_analysis_action->trigger();
    fixture.dialogs.save_answers.push_back(qpath(fixture.folder / "out.pdf"));
    fixture.window->export_pdf_action->trigger();
    fixture.dialogs.save_answers.push_back(qpath(fixture.folder / "review.txt"));
    reviews[0]->save_btn->click();
    fixture.dialogs.save_answers.push_back(qpath(fixture.folder / "out.svg"));
    fixture.window->export_svg_action->trigger();
    fixture.dialogs.save_answers.push_back(qpath(fixture.folder / "out.png"));
    fixture.window->export_png_action->trigger();
    ASSERT_EQ(fixture.dialogs.questions.size(), 6u); // the open dialog and five saves
    EXPECT_EQ(fixture.dialogs.questions[1].proposed_name, QStringLiteral("two.txt"));
    EXPECT_EQ(fixture.dialogs.questions[2].proposed_name, QStringLiteral("two.pdf"));
    EXPECT_EQ(fixture.dialogs.questions[3].proposed_name, QStringLiteral("two-review.txt"));
    EXPECT_EQ(fixture.dialogs.questions[4].proposed_name, QStringLiteral("two.svg"));
    EXPECT_EQ(fixture.dialogs.questions[5].proposed_name, QStringLiteral("two.png"));
    EXPECT_EQ(read_file(fixture.folder / "out.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_NE(read_file(fixture.folder / "out.svg").find("<svg"), std::string::npos);
    EXPECT_EQ(read_file(fixture.folder / "out.png").substr(1, 3), "PNG");

    fixture.window->settings_action->trigger();
    auto settings = open_windows<SettingsWindow>();
    ASSERT_EQ(settings.size(), 1u);
    settings[0]->include_triads_check->click();
    settings[0]->apply_btn->click();
    EXPECT_TRUE(fixture.window->options_label->text().contains(QStringLiteral("Triads: off · ")));
}

TEST(MainWindowMenuTest, AnalyseFolderWritesTheTablesAndOpensTheSummary) {
    MenuFixture fixture;
    TempDir scores;
    TempDir tables;
    write_file(scores / "two.musicxml", two_chord_score());
    write_file(scores / "broken.musicxml", "<score-partwise>");
    fixture.dialogs.folder_answers = {qpath(scores.path()), qpath(tables.path())};
    fixture.window->analyse_folder_action->trigger();

    ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.dialogs.messages[0].title, QStringLiteral("Folder Analysed"));
    EXPECT_TRUE(fixture.dialogs.messages[0].text.startsWith(
        QStringLiteral("1 scores analysed, 1 could not be read")))
        << fixture.dialogs.messages[0].text.toStdString();
    const std::string pieces = read_file(tables / "pieces.csv");
    EXPECT_NE(pieces.find("two.musicxml"), std::string::npos) << pieces;
    EXPECT_NE(read_file(tables / "errors.csv").find("broken.musicxml"), std::string::npos);
    ASSERT_EQ(fixture.dialogs.shown_files.size(), 1u);
    EXPECT_EQ(fixture.dialogs.shown_files[0], qpath(tables / "summary.pdf"));

    // Cancelling the second folder dialog runs nothing and says nothing.
    fixture.dialogs.messages.clear();
    fixture.dialogs.folder_answers = {qpath(scores.path())};
    fixture.window->analyse_folder_action->trigger();
    EXPECT_TRUE(fixture.dialogs.messages.empty());
    EXPECT_EQ(fixture.dialogs.shown_files.size(), 1u);
}

TEST(MainWindowMenuTest, RecentFilesPersistAndReopen) {
    auto score = std::make_unique<TempDir>();
    std::filesystem::path two = *score / "two.musicxml";
    write_file(two, two_chord_score());
    std::filesystem::path analysis = *score / "two.txt";
    {
        MenuFixture fixture;
        EXPECT_FALSE(fixture.window->recent_menu->isEnabled());
        fixture.load_score(two);
        write_file(analysis, fixture.window->session().analysis_file_text());
        fixture.dialogs.open_answers.push_back(qpath(analysis));
        fixture.window->open_analysis_action->trigger();
    }
    // A new window (as after a restart) lists both, newest first, and reopens each.
    MainWindowFixture fixture;
    QList<QAction*> items = fixture.window->recent_menu->actions();
    ASSERT_EQ(items.size(), 4); // the two files, a separator and "Clear Menu"
    const QString folder = QStringLiteral(" — ") + qpath(score->path());
    EXPECT_EQ(items[0]->text(), QStringLiteral("two.txt") + folder);
    EXPECT_EQ(items[1]->text(), QStringLiteral("two.musicxml") + folder);
    EXPECT_EQ(items[3]->text(), QStringLiteral("Clear Menu"));
    items[1]->trigger();
    EXPECT_EQ(fixture.window->session().input_kind(), InputKind::score);
    EXPECT_EQ(fixture.window->windowTitle(), QStringLiteral("🎵 Tonvale — two.musicxml"));
    items = fixture.window->recent_menu->actions();
    EXPECT_EQ(items[0]->text(), QStringLiteral("two.musicxml") + folder);
    items[1]->trigger();
    EXPECT_EQ(fixture.window->session().input_kind(), InputKind::analysis_file);

    fixture.window->recent_menu->actions().back()->trigger();
    EXPECT_TRUE(fixture.window->recent_menu->actions().isEmpty());
    EXPECT_FALSE(fixture.window->recent_menu->isEnabled());
    MainWindowFixture restarted;
    EXPECT_FALSE(restarted.window->recent_menu->isEnabled());
}

} // namespace
} // namespace tonvale::testing
