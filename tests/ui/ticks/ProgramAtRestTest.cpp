#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "platform/RunningProgram.h"
#include "ui/statistik/UsageModule.h"

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;

std::string mappedFiles(pid_t pid) {
    std::ostringstream maps;
    maps << std::ifstream("/proc/" + std::to_string(pid) + "/maps").rdbuf();
    return maps.str();
}

// A library once loaded stays for the program's life, so at rest the program holds
// only what its main window needs: the "Statistik" window's module and Qt Charts come
// when that window is opened, Qt's image-format plugins never for the main window,
// and the desktop's proxy setting is read by the desktop's own tool, not by gio here.
TEST(ProgramAtRest, holds_no_module_charts_image_plugins_or_gio) {
    TempDir home;
    const fs::path messages = home.path() / "messages";
    RunningProgram program(home.path(), std::nullopt, {}, messages);
    // The window is shown and the event loop runs its first tick.
    ASSERT_TRUE(waitFor([&] {
        std::ostringstream text;
        text << std::ifstream(messages).rdbuf();
        return text.str().find("shown ") != std::string::npos;
    })) << "the window was not shown";
    ASSERT_NE(mappedFiles(program.pid()).find("libQt6Widgets"), std::string::npos);

    const std::string unneeded[] = {ui::UsageModule::fileName().toStdString(), "libQt6Charts",
                                    "/imageformats/", "libgio", "libgobject"};
    // Two seconds more: the ticks, paints and readings that would load them have run.
    const bool loaded = waitFor(
        [&] {
            const std::string maps = mappedFiles(program.pid());
            for (const std::string& name : unneeded)
                if (maps.find(name) != std::string::npos) return true;
            return false;
        },
        std::chrono::seconds(2));
    EXPECT_FALSE(loaded) << mappedFiles(program.pid());
    EXPECT_TRUE(program.running());
}

}  // namespace
}  // namespace minzaro::test
