#include "grid_fixture.hpp"
#include "gui/grid/entropy_review_window.hpp"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tonvale::testing {
namespace {

// One bar of single notes: nothing sounds together, so there is no drive.
std::string score_without_drives() {
    std::string score = two_chord_score();
    const auto first = score.find("<measure number=\"1\">");
    const auto end = score.find("</part>");
    return score.substr(0, first) +
           "<measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4</beats>"
           "<beat-type>4</beat-type></time></attributes><note><pitch><step>C</step>"
           "<octave>4</octave></pitch><duration>4</duration><voice>1</voice><type>whole</type>"
           "</note></measure>" +
           score.substr(end);
}

TEST(FeedbackTest, AScoreWithoutDrivesSaysSoInTheListingAndWhyTheGridIsEmpty) {
    MainWindowFixture fixture;
    fixture.load_score(fixture.write_score("solo.musicxml", score_without_drives()));
    ASSERT_TRUE(fixture.window->session().analyzed_events().has_value());
    EXPECT_EQ(fixture.results(), QStringLiteral("No drives found in solo.musicxml."));
    fixture.dialogs.messages.clear();
    fixture.window->show_grid_btn->click();
    EXPECT_EQ(fixture.window->grid_window(), nullptr);
    ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.dialogs.messages[0].title, QStringLiteral("Nothing to Draw"));
    EXPECT_TRUE(fixture.dialogs.messages[0].text.startsWith(
        QStringLiteral("No drives found in solo.musicxml")));

    // A score with drives lists them alone.
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    EXPECT_FALSE(fixture.results().contains(QStringLiteral("No drives found")));
}

TEST(FeedbackTest, LoadingAndAnalysingAgainShowTheBusyCursorUntilTheWindowsHaveFollowed) {
    MainWindowFixture fixture;
    std::vector<int> shapes; // the cursor while the windows take the new analysis
    QObject::connect(&fixture.window->controller().notifier(), &SessionNotifier::analysis_changed,
                     [&shapes] {
                         const QCursor* cursor = QGuiApplication::overrideCursor();
                         shapes.push_back(cursor != nullptr ? cursor->shape() : -1);
                     });
    fixture.load_score(fixture.write_score("two.musicxml", two_chord_score()));
    SessionController& controller = fixture.window->controller();
    AnalysisOptions options = controller.session().options();
    options.analysis_mode = AnalysisMode::TimeSegment;
    controller.apply_options(options, controller.session().display_options());
    const auto analysis = fixture.folder / "two.txt";
    fixture.dialogs.save_answers.push_back(qpath(analysis));
    fixture.window->save_analysis_btn->click();
    fixture.window->load_analysis_file(analysis);
    EXPECT_EQ(shapes, std::vector<int>(3, Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(FeedbackTest, ASavedEntropyReviewIsConfirmed) {
    GridFixture fixture(events_of({{{"C7"}, {}}}));
    auto* review =
        static_cast<EntropyReviewWindow*>(fixture.grid->show_entropy_info_window("review"));
    const auto target = fixture.main.folder / "review.txt";
    fixture.main.dialogs.messages.clear();
    fixture.main.dialogs.save_answers.push_back(qpath(target));
    review->save_btn->click();
    ASSERT_EQ(fixture.main.dialogs.messages.size(), 1u);
    EXPECT_EQ(fixture.main.dialogs.messages[0].kind, MessageKind::Information);
    EXPECT_EQ(fixture.main.dialogs.messages[0].text,
              QStringLiteral("Entropy review saved to ") + qpath(target));
}

TEST(FeedbackTest, FolderAnalysisOffersTheTablesABesideFolderAndSaysWhereAnUnopenedSummaryIs) {
    MainWindowFixture fixture;
    TempDir scores;
    TempDir tables;
    write_file(scores / "two.musicxml", two_chord_score());
    fixture.dialogs.shows_files = false;
    fixture.dialogs.folder_answers = {qpath(scores.path()), qpath(tables.path())};
    fixture.window->analyse_folder_action->trigger();

    ASSERT_GE(fixture.dialogs.questions.size(), 2u);
    EXPECT_EQ(fixture.dialogs.questions[1].title, QStringLiteral("Folder for the Tables"));
    EXPECT_EQ(fixture.dialogs.questions[1].proposed_name,
              qpath(scores.path().parent_path())); // where the chooser starts
    ASSERT_EQ(fixture.dialogs.messages.size(), 2u);
    EXPECT_EQ(fixture.dialogs.messages[1].kind, MessageKind::Warning);
    EXPECT_TRUE(fixture.dialogs.messages[1].text.endsWith(qpath(tables / "summary.pdf")))
        << fixture.dialogs.messages[1].text.toStdString();
}

} // namespace
} // namespace tonvale::testing
