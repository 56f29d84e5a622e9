#pragma once

#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>
#include <vector>

namespace minzaro::ui {

// The desktop's own style, looking the same, but without loading Qt's image-format
// plugins at rest: Qt loads all of them at the first image it reads, to ask each
// whether it reads that image, and keeps them: half a megabyte held for nothing. Two
// images are read without a need for them: the menu bar's overflow arrow, asked for
// when the menu bar is made although it is seldom shown, now read when first painted;
// and Fusion's group-box frame, now read as the PNG it is without asking the plugins.
//
// The clock's label repaints its group box each second; the box's parts are measured
// from its title's text, which costs more than all the rest of the paint, so their
// places are kept for as long as nothing they depend on changes.
class ProgramStyle : public QProxyStyle {
public:
    ProgramStyle() = default;

    [[nodiscard]] QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl part,
                                       const QWidget* widget = nullptr) const override;

private:
    // What a group box's parts' places depend on, and the place found.
    struct GroupBoxPart {
        SubControl part;
        QRect rect;
        QString title;
        QFontMetrics font;
        QStyleOptionFrame::FrameFeatures features;
        SubControls parts;
        State state;
        Qt::LayoutDirection direction;
        Qt::Alignment alignment;
        int lineWidth;
        int midLineWidth;
        qreal pixelRatio;
        QRect place;
    };
    static constexpr std::size_t kGroupBoxPartsKept = 32;

    [[nodiscard]] bool drawFusionGroupBoxFrame(const QStyleOption* option, QPainter* painter,
                                               const QWidget* widget) const;

    mutable QPixmap groupBoxFrame_;
    mutable std::vector<GroupBoxPart> groupBoxParts_;
};

}  // namespace minzaro::ui
