#include "ui/tray/ProgramIcon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "ui/tray/DrawnIcon.h"

namespace minzaro::ui {

namespace {

// The sizes a desktop asks for in menus, title bars, panels and task switchers.
const QList<QSize> kSizes = {{16, 16}, {22, 22}, {24, 24},   {32, 32},
                             {48, 48}, {64, 64}, {128, 128}, {256, 256}};

const QColor kBlue(0x1f, 0x6f, 0xb5);
const QColor kOrange(0xf0, 0xa0, 0x20);
const QColor kGreen(0x2e, 0xa0, 0x43);

// The stopwatch of data/minzaro.svg, drawn in its 64-unit square. Painting it here
// rather than rendering the file keeps the SVG module and the pictures of every size
// out of the running program; a test holds the two pictures together.
void paintStopwatch(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawEllipse(QPointF(32, 32), 31, 31);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(27, 5, 10, 7), 2, 2);
    painter.drawRect(QRectF(30, 10, 4, 6));
    painter.drawEllipse(QPointF(32, 35), 20, 20);

    // The elapsed part of the dial: from twelve o'clock clockwise to (47.2, 30.1).
    QPainterPath elapsed(QPointF(32, 35));
    elapsed.arcTo(QRectF(16, 19, 32, 32), 90, -(90 - 17.86));
    elapsed.closeSubpath();
    painter.setBrush(kOrange);
    painter.drawPath(elapsed);

    painter.setPen(QPen(kBlue, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(32, 35), QPointF(32, 21));
    painter.drawLine(QPointF(32, 35), QPointF(41, 41));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    painter.drawEllipse(QPointF(32, 35), 3.5, 3.5);
}

QImage picture(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    paintStopwatch(painter);
    return image;
}

QImage withOnlineMark(QImage image) {
    const int size = image.width();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal diameter = size * 0.5;
    const QRectF mark(size - diameter, size - diameter, diameter, diameter);
    painter.setBrush(kGreen);
    painter.setPen(QPen(Qt::white, std::max(1.0, size / 16.0)));
    painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
    return image;
}

enum class Look { Program, Online, Offline };

QImage drawn(Look look, int size) {
    switch (look) {
        case Look::Online:
            return withOnlineMark(picture(size));
        case Look::Offline:
            return inGrey(picture(size));
        case Look::Program:
            break;
    }
    return picture(size);
}

}  // namespace

QIcon programIcon() {
    return drawnIcon([](int size) { return drawn(Look::Program, size); }, kSizes);
}

QIcon connectionIcon(bool online) {
    const Look look = online ? Look::Online : Look::Offline;
    return drawnIcon([look](int size) { return drawn(look, size); }, kSizes);
}

}  // namespace minzaro::ui
