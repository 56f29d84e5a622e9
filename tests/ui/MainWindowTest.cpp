/*
 * Builds the real main window over a rig that stands in for its surroundings, then checks it from
 * both sides. State set through the rig must show in the labels, and keys, close events and icon
 * clicks sent to the widgets must reach the model or change the window. Each test makes its own
 * rig, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>

#include "fakes/Rig.h"
#include "ui/unit1.h"

namespace minzaro::test {
namespace {

// The order of the members matters: the guard takes the rig's ui and the window takes both, so
// they are built after it and destroyed before it.
struct MainWindowRig {
    Rig rig;
    HandlerGuard guard{rig.ui};
    ui::MainWindow window{rig.program, guard};
};

std::vector<std::string> labelTexts(QWidget& window) {
    std::vector<std::string> texts;
    for (auto* label : window.findChildren<QLabel*>())
        texts.push_back(label->text().toStdString());
    return texts;
}

TEST(MainWindow, ShowsTheCaptionsMenuAndStatusBar) {
    MainWindowRig m;
    EXPECT_EQ(m.window.windowTitle().toStdString(), "Minzaro  V 1.3");
    std::vector<std::string> menus;
    for (auto* action : m.window.menuBar()->actions())
        menus.push_back(action->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"&Datei", "&Optionen", "&Help"}));
    const auto texts = labelTexts(m.window);
    for (const char* expected :
         {"Datum:", "Zeit von:", "Status:", "Offline", "Online Zeit:", "0 KByte", "0.00 KByte/s",
          "Verzögerung:", "Sek", "Durchschnit (h):", "(0.00)", "0.00 Kbyte", "Zeitfunktion ist Aus",
          "Traffic-Funktion ist Aus"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
}

// The labels are read straight after goOnline(), with no wait in the test for a timer to refresh
// them.
TEST(MainWindow, LabelsFollowTheModelAndTypingRunsTheChangeHandler) {
    MainWindowRig m;
    m.rig.goOnline();
    const auto texts = labelTexts(m.window);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Online"), texts.end());

    auto* edit1 = m.window.findChild<QLineEdit*>("Edit1");
    ASSERT_NE(edit1, nullptr);
    QTest::keyClicks(edit1, "log.txt");
    EXPECT_EQ(m.rig.state.LogFileName, "log.txt");
    EXPECT_EQ(m.rig.state.SettingsDirty, 1);

    auto* edit4 = m.window.findChild<QLineEdit*>("Edit4");
    edit4->clear();
    m.rig.form.Edit4.setText("5");
    QTest::keyClicks(edit4, "123");
    // The length alone is checked: with "5" in the field, "1" fills it and "2" and "3" are
    // dropped.
    EXPECT_EQ(m.rig.form.Edit4.text().size(), 2u) << "typing stops after two characters";
}

TEST(MainWindow, RefusesToCloseWhileOnline) {
    MainWindowRig m;
    m.rig.goOnline();
    // A QCloseEvent starts out accepted, so a refusal can come only from the window's own
    // handling.
    QCloseEvent refused;
    QApplication::sendEvent(&m.window, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(m.rig.ui.texts().back(), "Treenen Sie zuerst die Verbindung");
}

TEST(MainWindow, OnlyALeftClickOnTheIconBringsTheWindowBack) {
    MainWindowRig m;
    m.window.show();
    m.window.hide();
    m.window.trayIcon().show();
    // Context is the right click and must change nothing; Trigger is the left click.
    m.window.restoreFromTray(QSystemTrayIcon::Context);
    EXPECT_FALSE(m.window.isVisible());
    m.window.restoreFromTray(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(m.window.isVisible());
    EXPECT_FALSE(m.window.trayIcon().isVisible());
}

TEST(MainWindow, WithoutANotificationAreaMinimizingKeepsTheWindowReachable) {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a notification area";
    MainWindowRig m;
    m.window.show();
    m.window.minimizeToTray();
    EXPECT_TRUE(m.window.isVisible()) << "never hidden without an icon to bring it back";
    EXPECT_FALSE(m.window.trayIcon().isVisible());
}

}  // namespace
}  // namespace minzaro::test
