/*
 * Renders group boxes and the two tool bar extension arrows with both ProgramStyle and Qt's Fusion
 * style, and expects the resulting images to be equal pixel for pixel.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>
#include <memory>

#include "ui/style/ProgramStyle.h"

namespace minzaro::test {
namespace {

QImage rendered(QStyle* style, const QString& title, bool checkable) {
    QGroupBox box(title);
    // setStyle takes no ownership: the style must outlive the box, which ends with this call.
    box.setStyle(style);
    box.setCheckable(checkable);
    // One fixed size for both styles, since images of different dimensions never compare equal.
    box.resize(160, 90);
    return box.grab().toImage();
}

TEST(ProgramStyle, draws_group_boxes_and_the_menu_bar_arrow_as_fusion_does) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const auto program = std::make_unique<ui::ProgramStyle>();
    ASSERT_EQ(program->baseStyle()->name().toLower(), QStringLiteral("fusion"));

    struct Case {
        const char* title;
        bool checkable;
    };
    // One style for all: what it keeps of one box must not show in another.
    for (const Case& c : {Case{"", false}, Case{"Tarif", false}, Case{"Online-Status", false},
                          Case{"", true}, Case{"Tarif", true}}) {
        EXPECT_EQ(rendered(program.get(), QString::fromUtf8(c.title), c.checkable),
                  rendered(fusion.get(), QString::fromUtf8(c.title), c.checkable))
            << "title \"" << c.title << "\", checkable " << c.checkable;
    }
    for (const auto arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon ours = program->standardIcon(arrow);
        // Two null icons would yield equal empty images, so the comparison below could pass with
        // no arrow drawn.
        EXPECT_FALSE(ours.isNull());
        EXPECT_EQ(ours.pixmap(16).toImage(), fusion->standardIcon(arrow).pixmap(16).toImage());
    }
}

}  // namespace
}  // namespace minzaro::test
