#include "app/placeholder_window.hpp"

#include "app/look.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace tonvale {

PlaceholderWindow::PlaceholderWindow(const QString& title, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window), label_(new QLabel(text, this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setStyleSheet(QStringLiteral("QWidget { background: white; color: black; }"));
    label_->setFont(ui_font(11));
    label_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(label_);
    resize(420, 160);
}

QString PlaceholderWindow::text() const {
    return label_->text();
}

} // namespace tonvale
