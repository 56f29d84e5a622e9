#pragma once

#include <QPixmap>
#include <QProxyStyle>

namespace minzaro::ui {

// The desktop's own style, looking the same, but without loading Qt's image-format
// plugins at rest: Qt loads all of them at the first image it reads, to ask each
// whether it reads that image, and keeps them: half a megabyte held for nothing. Two
// images are read without a need for them: the menu bar's overflow arrow, asked for
// when the menu bar is made although it is seldom shown, now read when first painted;
// and Fusion's group-box frame, now read as the PNG it is without asking the plugins.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() = default;

    [[nodiscard]] QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    [[nodiscard]] bool drawFusionGroupBoxFrame(const QStyleOption* option, QPainter* painter,
                                               const QWidget* widget) const;

    mutable QPixmap groupBoxFrame_;
};

}  // namespace minzaro::ui
