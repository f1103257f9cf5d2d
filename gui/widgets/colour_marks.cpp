#include "gui/widgets/colour_marks.hpp"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace tonvale {

void colour_check_marks(QTextDocument* document) {
    static const QString CHECK_MARK = QStringLiteral("✅");
    QTextCharFormat emoji;
    emoji.setFontFamilies({QStringLiteral("Noto Color Emoji")});
    // One edit for all the marks: the document is laid out again once, not once a mark.
    QTextCursor edit(document);
    edit.beginEditBlock();
    for (QTextCursor found = document->find(CHECK_MARK); !found.isNull();
         found = document->find(CHECK_MARK, found)) {
        found.mergeCharFormat(emoji);
    }
    edit.endEditBlock();
}

} // namespace tonvale
