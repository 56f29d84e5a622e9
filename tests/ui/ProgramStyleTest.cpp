#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "fakes/SettingsFileValue.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "platform/RunningProgram.h"
#include "ui/ProgramStyle.h"

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;

QImage rendered(QStyle* style, const QString& title, bool checkable) {
    QGroupBox box(title);
    box.setStyle(style);
    box.setCheckable(checkable);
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
    for (const Case& c : {Case{"", false}, Case{"Tarif", false}, Case{"", true}}) {
        EXPECT_EQ(rendered(program.get(), QString::fromUtf8(c.title), c.checkable),
                  rendered(fusion.get(), QString::fromUtf8(c.title), c.checkable))
            << "title \"" << c.title << "\", checkable " << c.checkable;
    }
    for (const auto arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon ours = program->standardIcon(arrow);
        EXPECT_FALSE(ours.isNull());
        EXPECT_EQ(ours.pixmap(16).toImage(), fusion->standardIcon(arrow).pixmap(16).toImage());
    }
}

std::string mappedFiles(pid_t pid) {
    std::ostringstream maps;
    maps << std::ifstream("/proc/" + std::to_string(pid) + "/maps").rdbuf();
    return maps.str();
}

// Loaded once, a library stays for the program's life: what the main window needs
// at rest is all it should hold.
TEST(ProgramAtRest, holds_no_image_format_plugins) {
    TempDir home;
    RunningProgram program(home.path());
    const fs::path conf = home.path() / "traskel" / "minzaro.conf";
    // The first tick writes the warning marks, after the window's first paint.
    ASSERT_TRUE(waitFor([&] {
        return fs::exists(conf) && !settingsFileValue(conf, "warnung").empty();
    })) << "the program wrote no settings";
    ASSERT_NE(mappedFiles(program.pid()).find("libQt6Widgets"), std::string::npos);
    // Two seconds more: a paint or a tick that would load them has run by then.
    EXPECT_FALSE(waitFor(
        [&] { return mappedFiles(program.pid()).find("/imageformats/") != std::string::npos; },
        std::chrono::seconds(2)));
    EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace minzaro::test
