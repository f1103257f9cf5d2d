// Runs the widget tests inside one QApplication on the offscreen platform.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Two screens side by side: a desktop's large one, where windows open, and a laptop's,
    // where the tests of windows that fit their screen open them.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" TONVALE_OFFSCREEN_SCREENS);
    }
    // Settings (recent files, folders) go to a folder of this test process alone: not the
    // user's, and not one that tests running at the same time write too.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settings_folder;
    if (!settings_folder.isValid()) {
        return 1;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
