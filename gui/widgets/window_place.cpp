#include "gui/widgets/window_place.hpp"

#include <QAction>
#include <QEvent>
#include <QKeySequence>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace tonvale {

QRect fitted_geometry(const QRect& wanted, const QMargins& frame, const QRect& available) {
    const QRect room = available.marginsRemoved(frame);
    QRect fitted(wanted.topLeft(), wanted.size().boundedTo(room.size()));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), room.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), room.bottom() + 1 - fitted.height()));
    return fitted;
}

void fit_on_screen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return;
    }
    // Before the window is first shown its frame is not known: the usual title bar's.
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                     frame.right() - client.right(), frame.bottom() - client.bottom());
    if (margins.isNull()) {
        margins = QMargins(1, 30, 1, 1);
    }
    const QRect fitted = fitted_geometry(client, margins, screen->availableGeometry());
    if (fitted.size() != client.size()) {
        window.resize(fitted.size());
    }
    if (fitted.topLeft() != client.topLeft()) {
        window.move(fitted.topLeft() - QPoint(margins.left(), margins.top()));
    }
}

SecondaryWindow::SecondaryWindow(QWidget& window, const QString& name)
    : QObject(&window), window_(window), key_(QStringLiteral("windows/") + name) {
    auto* close = new QAction(&window);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))});
    close->setShortcutContext(Qt::WindowShortcut);
    window.addAction(close);
    connect(close, &QAction::triggered, &window, &QWidget::close);
    window.installEventFilter(this);
}

bool SecondaryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ShowToParent:
        // After the window's own showing, which may place it beside its parent.
        if (!placed_) {
            placed_ = true;
            const QByteArray stored = QSettings().value(key_).toByteArray();
            if (!stored.isEmpty()) {
                window_.restoreGeometry(stored);
            }
            fit_on_screen(window_);
        }
        break;
    case QEvent::Close:
    case QEvent::Hide:
        remember();
        break;
    default:
        break;
    }
    return false;
}

void SecondaryWindow::remember() {
    if (placed_) {
        QSettings().setValue(key_, window_.saveGeometry());
    }
}

void bring_to_front(QWidget& window) {
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
    window.activateWindow();
}

} // namespace tonvale
