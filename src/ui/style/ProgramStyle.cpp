/*
 * A proxy style that passes its work to the base style except in three places: it puts off loading
 * the toolbar overflow icons, remembers the places of group box parts, and draws Fusion's group
 * box frame from an image it loads once. The remembered places and the image are filled from const
 * methods during layout and painting, without a lock, so the style belongs to the GUI thread.
 */
#include "ui/style/ProgramStyle.h"

#include <qdrawutil.h>
#include <QGroupBox>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>
#include <optional>

namespace minzaro::ui {

namespace {

// Stands for the style's icon and asks the style for it at the first use.
class DeferredIconEngine : public QIconEngine {
public:
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(style), which_(which), widget_(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    [[nodiscard]] QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    [[nodiscard]] QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                       qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    [[nodiscard]] QSize actualSize(const QSize& size, QIcon::Mode mode,
                                   QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    [[nodiscard]] QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // Answered without loading the icon, since asking the style here would undo the delay.
    [[nodiscard]] bool isNull() override { return false; }
    [[nodiscard]] QString key() const override { return QStringLiteral("minzaro-deferred"); }
    // A copy made after the first use takes the loaded icon along; one made earlier asks the style
    // for itself.
    [[nodiscard]] QIconEngine* clone() const override {
        auto* copy = new DeferredIconEngine(style_, which_, widget_);
        copy->icon_ = icon_;
        return copy;
    }

private:
    // Both pointers turn null when their object is destroyed. If the style is gone before the
    // first use, an empty icon is kept and nothing is drawn.
    [[nodiscard]] const QIcon& icon() {
        if (!icon_) icon_ = style_ ? style_->standardIcon(which_, nullptr, widget_) : QIcon();
        return *icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    std::optional<QIcon> icon_;
};

}  // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    const bool overflowArrow =
        icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton;
    // A style option need not outlive the call, so only requests without one can be put off. The
    // engine gets the base style, not this one: asking this one would return another deferred
    // icon, and painting would never reach a real one.
    if (!overflowArrow || option != nullptr) return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new DeferredIconEngine(baseStyle(), icon, widget));
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameGroupBox && drawFusionGroupBoxFrame(option, painter, widget)) return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QRect ProgramStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl part, const QWidget* widget) const {
    const auto* box =
        control == CC_GroupBox ? qstyleoption_cast<const QStyleOptionGroupBox*>(option) : nullptr;
    if (box == nullptr) return QProxyStyle::subControlRect(control, option, part, widget);
    // The same option can give another place on a screen with a different scale, so the ratio is
    // part of the key. Whatever can change the base style's answer must be compared here, or a
    // stale place is returned. The widget itself is not compared, so boxes with equal options
    // share an entry.
    const qreal pixelRatio = widget != nullptr ? widget->devicePixelRatioF() : 1.0;
    for (const GroupBoxPart& kept : groupBoxParts_) {
        if (kept.part == part && kept.rect == box->rect && kept.title == box->text &&
            kept.font == box->fontMetrics && kept.features == box->features &&
            kept.parts == box->subControls && kept.state == box->state &&
            kept.direction == box->direction && kept.alignment == box->textAlignment &&
            kept.lineWidth == box->lineWidth && kept.midLineWidth == box->midLineWidth &&
            kept.pixelRatio == pixelRatio)
            return kept.place;
    }
    const QRect place = QProxyStyle::subControlRect(control, option, part, widget);
    // The oldest entry makes room once the limit is reached, which bounds both memory and the
    // search above.
    if (groupBoxParts_.size() == kGroupBoxPartsKept) groupBoxParts_.erase(groupBoxParts_.begin());
    groupBoxParts_.push_back({part, box->rect, box->text, box->fontMetrics, box->features,
                              box->subControls, box->state, box->direction, box->textAlignment,
                              box->lineWidth, box->midLineWidth, pixelRatio, place});
    return place;
}

// As Fusion draws it, from the same image.
bool ProgramStyle::drawFusionGroupBoxFrame(const QStyleOption* option, QPainter* painter,
                                           const QWidget* widget) const {
    if (baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return false;
    // A failed load leaves the pixmap null, so the base style draws this frame and the next call
    // tries again.
    if (groupBoxFrame_.isNull()) {
        QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/"
                                           "fusion_groupbox.png"),
                            "png");
        reader.setAutoDetectImageFormat(false);
        groupBoxFrame_ = QPixmap::fromImage(reader.read());
        if (groupBoxFrame_.isNull()) return false;
    }
    constexpr int kTopMargin = 3;
    const auto* box = qobject_cast<const QGroupBox*>(widget);
    // The frame starts below the title's line. An untitled box without a check mark needs only the
    // margin of 3; with an indicator of 14 and a font height of 17 it is 17 + 3 = 20. Without a
    // QGroupBox to ask, room for a title is kept.
    const int top =
        box != nullptr && !box->isCheckable() && box->title().isEmpty()
            ? kTopMargin
            : qMax(pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height()) +
                  kTopMargin;
    // The 6-pixel corners keep their size while the edges and the middle stretch to the box.
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6),
                      groupBoxFrame_);
    return true;
}

}  // namespace minzaro::ui
