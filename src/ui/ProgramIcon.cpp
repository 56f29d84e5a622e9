#include "ui/ProgramIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace minzaro::ui {

namespace {

// The sizes a desktop asks for in menus, title bars, panels and task switchers.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage picture(int size) {
    // Drawn with Qt's own SVG renderer rather than an icon plugin, so the program
    // needs no plugin that may be missing at run time.
    QSvgRenderer renderer(QStringLiteral(":/icons/minzaro.svg"));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage withOnlineMark(QImage image) {
    const int size = image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal diameter = size * 0.5;
    const QRectF mark(size - diameter, size - diameter, diameter, diameter);
    painter.setBrush(QColor(0x2e, 0xa0, 0x43));
    painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
    return image;
}

QImage inGrey(QImage image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    return image;
}

QIcon iconOf(QImage (*draw)(int)) {
    QIcon icon;
    for (const int size : kSizes)
        icon.addPixmap(QPixmap::fromImage(draw(size)));
    return icon;
}

}  // namespace

QIcon programIcon() {
    return iconOf(&picture);
}

QIcon connectionIcon(bool online) {
    if (online) return iconOf([](int size) { return withOnlineMark(picture(size)); });
    return iconOf([](int size) { return inGrey(picture(size)); });
}

}  // namespace minzaro::ui
