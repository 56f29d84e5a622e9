/*
 * Triggers the start-at-login menu item and checks it against the autostart entry on disk.
 * XDG_CONFIG_HOME points into a temporary directory before the item is made, so the user's own
 * entries stay untouched. Errors go through the guard to a recording user interface, where the
 * tests look for them.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <filesystem>
#include <fstream>

#include "fakes/FakeUserInterface.h"
#include "fakes/ScopedEnv.h"
#include "fakes/TempDir.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/StartAtLogin.h"

namespace minzaro::test {

namespace fs = std::filesystem;

TEST(StartAtLogin, the_menu_item_writes_and_removes_the_autostart_entry) {
    TempDir dir{TempDir::asWorkingDirectory};
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    const fs::path entry = dir.path() / "autostart" / "de.traskel.Minzaro.desktop";
    FakeUserInterface ui;
    HandlerGuard guard(ui);
    QMenu menu;
    QAction* item = ui::addStartAtLogin(menu, guard);
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(fs::exists(entry));

    // Switched off in the desktop's own settings: the menu shows it when opened.
    std::ofstream(entry, std::ios::app) << "Hidden=true\n";
    // Emitted by hand, because the menu is never opened here; the tick is expected to follow the
    // file only from this moment.
    emit menu.aboutToShow();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked()) << "switching on again rewrites the entry";

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(StartAtLogin, an_entry_that_cannot_be_written_is_reported_and_stays_off) {
    TempDir dir{TempDir::asWorkingDirectory};
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    // A plain file takes the folder's name, so no entry can be created beneath it, whatever rights
    // the test runs with.
    std::ofstream(dir.path() / "autostart") << "a file where the folder belongs";
    FakeUserInterface ui;
    HandlerGuard guard(ui);
    QMenu menu;
    QAction* item = ui::addStartAtLogin(menu, guard);

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].kind, "error");
    EXPECT_NE(ui.boxes[0].text.find("autostart"), std::string::npos) << ui.boxes[0].text;
}

}  // namespace minzaro::test
