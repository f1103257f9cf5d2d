#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>

class QWidget;

namespace tonvale {

// Where a window of `wanted` geometry (its client area) goes on a screen whose free area
// is `available`, with `frame` the window manager's margins around it: as large as it
// wants but no larger than the area, moved inside it as little as it must.
QRect fitted_geometry(const QRect& wanted, const QMargins& frame, const QRect& available);

// Gives `window` a geometry that fits the free area of the screen it is on.
void fit_on_screen(QWidget& window);

// What every secondary window does: Esc and Ctrl+W close it; it opens where it was last
// closed and with that size (remembered under `name` between runs) or else where its
// builder put it, and always within the screen it opens on. It lives as the window's child.
class SecondaryWindow : public QObject {
    Q_OBJECT
public:
    SecondaryWindow(QWidget& window, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void remember();

    QWidget& window_;
    QString key_;
    bool placed_ = false;
};

// Shows `window` in front of the others, restored when it was minimised.
void bring_to_front(QWidget& window);

} // namespace tonvale
