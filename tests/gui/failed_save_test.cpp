// Every save of the program (analysis file, entropy review text, strength preset, grid PDF)
// when the write cannot succeed: the user is told, and the file the save would have
// replaced keeps every byte.
#include "gui/grid/entropy_review_window.hpp"
#include "gui/grid/grid_window.hpp"
#include "gui/settings/drive_strength_parameters_dialog.hpp"
#include "widget_test_support.hpp"

#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace tonvale {
namespace {

using testing::MainWindowFixture;
using testing::read_file;
using testing::WriteOutcome;
using namespace std::string_literals;
namespace fs = std::filesystem;

// A main window with a two-chord score analysed and its grid open.
struct SaveFixture {
    SaveFixture() {
        main.load_score(main.write_score("two.musicxml", testing::two_chord_score()));
        main.window->show_grid_btn->click();
        const auto grids = testing::open_windows<GridWindow>();
        if (grids.size() != 1) {
            throw std::logic_error("the grid window did not open");
        }
        grid = grids[0];
    }
    // Queues `target` as the answer of the next save dialog.
    void answer_save(const fs::path& target) {
        main.dialogs.save_answers.push_back(QString::fromStdString(target.string()));
    }

    MainWindowFixture main;
    GridWindow* grid = nullptr;
};

struct SaveAction {
    const char* what;
    const char* file_name;
    QString title;       // of the error message
    QString text_prefix; // of the error message
    std::function<void(SaveFixture&)> save;
};

const std::vector<SaveAction>& save_actions() {
    static const std::vector<SaveAction> actions = {
        {"analysis file", "analysis.txt", QStringLiteral("Error"),
         QStringLiteral("Failed to save analysis:\n"),
         [](SaveFixture& fixture) { fixture.main.window->save_analysis_txt(); }},
        {"entropy review", "review.txt", QStringLiteral("Error"),
         QStringLiteral("Failed to save entropy info:\n"),
         [](SaveFixture& fixture) {
             auto* review = static_cast<EntropyReviewWindow*>(
                 fixture.grid->show_entropy_info_window(QString::fromStdString(
                     fixture.main.window->session().entropy_review_text().value())));
             review->save_btn->click();
         }},
        {"strength preset", "preset.json", QStringLiteral("Error"),
         QStringLiteral("Failed to save preset:\n"),
         [](SaveFixture& fixture) {
             auto* dialog =
                 new DriveStrengthParametersDialog(fixture.main.window.get(), fixture.main.dialogs,
                                                   std::nullopt, std::nullopt, std::nullopt);
             fixture.main.dialogs.text_answers.push_back(QStringLiteral("mine"));
             dialog->save_preset_btn->click();
         }},
        {"grid PDF", "grid.pdf", QStringLiteral("Export Error"),
         QStringLiteral("Failed to export PDF:\n"),
         [](SaveFixture& fixture) { fixture.grid->export_btn->click(); }},
    };
    return actions;
}

// Runs in the child: saves, and throws Error when the failure was shown as it should be.
void save_expecting_the_error(SaveFixture& fixture, const SaveAction& action,
                              const fs::path& target) {
    fixture.main.dialogs.messages.clear();
    fixture.answer_save(target);
    action.save(fixture);
    const auto& messages = fixture.main.dialogs.messages;
    if (messages.size() == 1 && messages[0].kind == MessageKind::Error &&
        messages[0].title == action.title && messages[0].text.startsWith(action.text_prefix) &&
        messages[0].text.contains(QString::fromStdString(target.filename().string()))) {
        throw Error(messages[0].text.toStdString());
    }
}

std::set<fs::path> entries(const fs::path& folder) {
    std::set<fs::path> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename());
    }
    return names;
}

TEST(FailedSave, IsReportedAndLeavesTheEarlierFileIntact) {
    // Not valid as any of the four kinds, and with bytes a careless rewrite would change.
    const std::string earlier = "earlier \xE2\x9C\x85 content\r\n\0 kept"s;
    for (const SaveAction& action : save_actions()) {
        for (const testing::WriteFailure& failure : testing::write_failures()) {
            SCOPED_TRACE(std::string(action.what) + " in a " + failure.what);
            SaveFixture fixture;
            const fs::path folder = fixture.main.folder.path();
            const fs::path target = folder / action.file_name;
            testing::write_file(target, earlier);
            const auto before = entries(folder);
            EXPECT_EQ(
                failure.run([&] { save_expecting_the_error(fixture, action, target); }, folder),
                WriteOutcome::ReportedError)
                << "the failure must be shown in one error message naming the file";
            EXPECT_EQ(read_file(target), earlier);
            EXPECT_EQ(entries(folder), before) << "a temporary file was left behind";
        }
    }
}

// The same saves succeed into the same folder, so the failures above are the ones meant.
TEST(FailedSave, TheSameSavesSucceedInAWritableFolder) {
    for (const SaveAction& action : save_actions()) {
        SCOPED_TRACE(action.what);
        SaveFixture fixture;
        const fs::path target = fixture.main.folder / action.file_name;
        testing::write_file(target, "earlier");
        fixture.main.dialogs.messages.clear();
        fixture.answer_save(target);
        action.save(fixture);
        for (const auto& message : fixture.main.dialogs.messages) {
            EXPECT_NE(message.kind, MessageKind::Error) << message.text.toStdString();
        }
        EXPECT_NE(read_file(target), "earlier");
    }
}

} // namespace
} // namespace tonvale
