#pragma once

#include <QWidget>

class QLabel;

namespace tonvale {

// A plain secondary window with one line of text, standing in for a window that is not
// built yet. Closing it destroys it.
class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& title, const QString& text, QWidget* parent);

    QString text() const;

private:
    QLabel* label_;
};

} // namespace tonvale
