#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace tonvale {

class Dialogs;

// Shows the entropy review text in a fixed-width font and saves it to a text file.
class EntropyReviewWindow : public QWidget {
    Q_OBJECT
public:
    EntropyReviewWindow(const QString& text, Dialogs& dialogs, QWidget* parent);

    void save();

    QPlainTextEdit* text_area = nullptr;
    QPushButton* save_btn = nullptr;

private:
    QString text_;
    Dialogs& dialogs_;
};

} // namespace tonvale
