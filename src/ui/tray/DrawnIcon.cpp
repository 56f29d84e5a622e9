/*
 * Wraps a drawing function in an icon engine that draws a fresh square picture for each pixmap
 * asked of it. Painting goes through the same pixmap method, so the grey of the Disabled mode
 * applies there too. The engine holds only the function and the list of sizes, no pictures.
 */
#include "ui/tray/DrawnIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <utility>

namespace minzaro::ui {

namespace {

class DrawnIconEngine : public QIconEngine {
public:
    DrawnIconEngine(std::function<QImage(int)> draw, QList<QSize> sizes)
        : draw_(std::move(draw)), sizes_(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        // The shorter edge counts, and at least 1: 24 by 16 gives 16, an empty size gives 1.
        const int side = std::max(1, std::min(size.width(), size.height()));
        QImage image = draw_(side);
        if (mode == QIcon::Disabled) image = inGrey(std::move(image));
        return QPixmap::fromImage(std::move(image));
    }

    [[nodiscard]] QIconEngine* clone() const override { return new DrawnIconEngine(draw_, sizes_); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }

    [[nodiscard]] QString key() const override { return QStringLiteral("minzaro-drawn"); }

private:
    std::function<QImage(int)> draw_;
    QList<QSize> sizes_;
};

}  // namespace

QIcon drawnIcon(std::function<QImage(int side)> draw, QList<QSize> sizes) {
    // The icon takes ownership of the engine.
    return QIcon(new DrawnIconEngine(std::move(draw), std::move(sizes)));
}

QImage inGrey(QImage image) {
    // The loop reads each pixel as a QRgb with colours not multiplied by alpha; premultiplied ones
    // would turn out too dark where the picture is translucent.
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

}  // namespace minzaro::ui
