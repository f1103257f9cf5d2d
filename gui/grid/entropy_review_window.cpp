#include "gui/grid/entropy_review_window.hpp"

#include "base/atomic_file.hpp"
#include "gui/widgets/colour_marks.hpp"
#include "gui/widgets/dialogs.hpp"
#include "gui/widgets/look.hpp"
#include "gui/widgets/session_controller.hpp"
#include "gui/widgets/window_naming.hpp"
#include "gui/widgets/window_place.hpp"
#include "render/grid_screen.hpp"

#include <QFont>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tonvale {

namespace {

QFont review_font() {
#if defined(Q_OS_MACOS)
    QFont font(QStringLiteral("Monaco"), 10);
#elif defined(Q_OS_WIN)
    QFont font(QStringLiteral("Consolas"), 10);
#else
    QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
#endif
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

QString entropy_review_of(const AnalysisSession& session) {
    if (!session.entropy_review_text()) {
        return QStringLiteral("Entropy review information not available.");
    }
    return QString::fromStdString(*session.entropy_review_text());
}

EntropyReviewWindow::EntropyReviewWindow(const QString& text, const SessionController& controller,
                                         Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(controller.session()), dialogs_(dialogs) {
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("EntropyReviewWindow { background: white; }"));

    text_area = new QPlainTextEdit(this);
    text_area->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_area->setFont(review_font());
    text_area->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    text_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_area->setReadOnly(true);
    show_text(text);

    save_btn = new QPushButton(QStringLiteral("Save"), this);
    if (!running_on_macos()) {
        save_btn->setStyleSheet(
            QStringLiteral("QPushButton { background: #ff00ff; color: #fff; }"));
        save_btn->setFont(ui_font(10, true));
    }
    connect(save_btn, &QPushButton::clicked, this, &EntropyReviewWindow::save);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(text_area, 1);
    layout->addWidget(save_btn, 0, Qt::AlignHCenter);

    const WindowSize size = review_window_size(text.toStdString(), running_on_macos() ? 7 : 8);
    resize(size.width, size.height);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - size.width) / 2, (area.height() - size.height) / 2);
    }
    connect(&controller.notifier(), &SessionNotifier::analysis_changed, this,
            &EntropyReviewWindow::follow_analysis);
    new SecondaryWindow(*this, QStringLiteral("entropy-review"));
}

void EntropyReviewWindow::show_text(const QString& text) {
    text_ = text;
    setWindowTitle(
        titled(QStringLiteral("Entropy Review"), QString::fromStdString(session_.input_name())));
    text_area->setPlainText(text);
    colour_check_marks(text_area->document());
}

// In place, keeping the size and place the window has been given.
void EntropyReviewWindow::follow_analysis() {
    show_text(entropy_review_of(session_));
}

void EntropyReviewWindow::save() {
    const auto path = dialogs_.save_file(
        this, QStringLiteral("Save Entropy Info"), {QStringLiteral("Text files (*.txt)")},
        QStringLiteral("txt"),
        proposed_name(QString::fromStdString(session_.suggested_stem()), "-review.txt"));
    if (!path) {
        return;
    }
    try {
        write_file_atomically(path->toStdString(), text_.toStdString());
    } catch (const std::exception& error) {
        // A failed save must not pass unnoticed: the user would believe the text kept.
        dialogs_.show_message(this, MessageKind::Error, QStringLiteral("Error"),
                              QStringLiteral("Failed to save entropy info:\n%1")
                                  .arg(QString::fromStdString(error.what())));
        return;
    }
    dialogs_.show_message(this, MessageKind::Information, QStringLiteral("Saved"),
                          QStringLiteral("Entropy review saved to %1").arg(*path));
}

} // namespace tonvale
