// Draws the program's small pictures into an assets folder:
//   make_assets OUTPUT_DIR
// writes OUTPUT_DIR/title.png, OUTPUT_DIR/images/settings_title.png,
// OUTPUT_DIR/images/info_button.png and OUTPUT_DIR/images/1.png .. 12.png.
// The program works without any of them (it falls back to text), so the pictures are
// plain: the build draws them rather than keeping binary files in the repository.

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

QFont face(int pixel_size, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

bool save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "make_assets: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The program's name beside a rising line of note heads, white on black.
QImage title_image() {
    QImage image(420, 96, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor("#666666"), 1));
    for (int line = 0; line < 5; ++line) {
        painter.drawLine(12, 24 + 10 * line, 132, 24 + 10 * line);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const std::array<int, 5> heights = {64, 54, 44, 34, 24};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        painter.drawEllipse(QPointF(26 + 24.0 * i, heights[i]), 6.5, 5.0);
    }
    painter.setPen(Qt::white);
    painter.setFont(face(44, true));
    painter.drawText(QRect(150, 0, 270, 96), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("Tonvale"));
    return image;
}

QImage settings_title_image() {
    QImage image(280, 40, QImage::Format_ARGB32);
    image.fill(QColor("#f5f5f5"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor("#1f4788"));
    painter.setFont(face(22, true));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Analysis Settings"));
    return image;
}

QImage info_button_image() {
    QImage image(18, 18, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#1f4788"));
    painter.drawEllipse(QRectF(0.5, 0.5, 17, 17));
    painter.setPen(Qt::white);
    painter.setFont(face(12, true));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("i"));
    return image;
}

// Row label N names the root of grid row 12 - N (rows run F# B E A D G C F Bb Eb Ab Db),
// both names of the four the exports name twice; the image is as wide as its name.
QImage row_label_image(const QString& root) {
    const int width = std::max(48, QFontMetrics(face(18, true)).horizontalAdvance(root) + 8);
    QImage image(width, 28, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setFont(face(18, true));
    painter.drawText(image.rect(), Qt::AlignCenter, root);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets OUTPUT_DIR\n");
        return 2;
    }
    QDir output(QString::fromLocal8Bit(argv[1]));
    if (!output.mkpath(QStringLiteral("images"))) {
        std::fprintf(stderr, "make_assets: cannot create %s\n", argv[1]);
        return 1;
    }
    const std::array<QString, 12> roots_by_number = {
        QStringLiteral("D♭/C♯"), QStringLiteral("A♭/G♯"), QStringLiteral("E♭/D♯"),
        QStringLiteral("B♭"),    QStringLiteral("F"),     QStringLiteral("C"),
        QStringLiteral("G"),     QStringLiteral("D"),     QStringLiteral("A"),
        QStringLiteral("E"),     QStringLiteral("B"),     QStringLiteral("F♯/G♭")};
    bool ok = save(title_image(), output.filePath(QStringLiteral("title.png"))) &&
              save(settings_title_image(),
                   output.filePath(QStringLiteral("images/settings_title.png"))) &&
              save(info_button_image(), output.filePath(QStringLiteral("images/info_button.png")));
    for (std::size_t i = 0; ok && i < roots_by_number.size(); ++i) {
        ok = save(row_label_image(roots_by_number[i]),
                  output.filePath(QStringLiteral("images/%1.png").arg(i + 1)));
    }
    return ok ? 0 : 1;
}
