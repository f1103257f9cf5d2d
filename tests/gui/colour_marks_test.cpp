#include "gui/widgets/colour_marks.hpp"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace tonvale::testing {
namespace {

// A long listing is laid out once for all its marks, not once a mark: on a symphony
// movement's thousand lines the window froze while the marks were coloured one by one.
TEST(ColourMarksTest, EveryMarkIsColouredInOneChangeOfTheDocument) {
    QString text;
    for (int line = 0; line < 500; ++line) {
        text += QStringLiteral("Bar %1, Beat 1: C7 ✅ (bass = C)\n").arg(line + 1);
    }
    QTextDocument document;
    document.setPlainText(text);
    ASSERT_NE(document.documentLayout(), nullptr);
    QSignalSpy changes(&document, &QTextDocument::contentsChange);
    colour_check_marks(&document);
    EXPECT_EQ(changes.count(), 1);
    int coloured = 0;
    for (QTextCursor found = document.find(QStringLiteral("✅")); !found.isNull();
         found = document.find(QStringLiteral("✅"), found)) {
        coloured += found.charFormat().fontFamilies().toStringList() ==
                    QStringList{QStringLiteral("Noto Color Emoji")};
    }
    EXPECT_EQ(coloured, 500);
}

} // namespace
} // namespace tonvale::testing
