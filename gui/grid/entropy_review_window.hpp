#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace tonvale {

class AnalysisSession;
class Dialogs;
class SessionController;

// The session's entropy review text, or a line saying that there is none.
QString entropy_review_of(const AnalysisSession& session);

// Shows an entropy review text in a fixed-width font and saves it to a text file. It
// opens on `text` and follows every new analysis with the session's review. The title
// names the session's input; the save dialog proposes the loaded file's name with
// "-review.txt".
class EntropyReviewWindow : public QWidget {
    Q_OBJECT
public:
    EntropyReviewWindow(const QString& text, const SessionController& controller, Dialogs& dialogs,
                        QWidget* parent);

    void save();
    // Shows `text` in place of what the window showed.
    void show_text(const QString& text);

    QPlainTextEdit* text_area = nullptr;
    QPushButton* save_btn = nullptr;

private:
    void follow_analysis();

    const AnalysisSession& session_;
    QString text_;
    Dialogs& dialogs_;
};

} // namespace tonvale
