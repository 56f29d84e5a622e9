/*
 * Drives the connections dialog as a user would, through the menu, the accessibility interface and
 * the keyboard, and checks what reaches the settings. A test fills a Rig, lets addConnectionsMenu
 * put the item into a window's menu and calls openAndAct, which opens the dialog and runs the
 * test's steps inside its modal loop. The steps find controls by role and name or by object name.
 * Once the dialog has closed, its result code and the stored values are compared.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "tracking/ConnectionChoice.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/ConnectionsDialog.h"

namespace minzaro::test {
namespace {

// Hands out a copy of whatever listed holds at the moment of the call, so a test can replace the
// links up to the time they are read.
struct ListedLinks : LinkCatalog {
    std::vector<LinkDescription> listed;
    std::vector<LinkDescription> links() override { return listed; }
};

// The member order is needed: choice is built from settings and catalog, and guard from ui, so
// each must come after what it is given.
struct Rig {
    Rig() {
        // This body runs after choice has been constructed, so the links and settings below are
        // not there yet while its constructor runs.
        catalog.listed = {{"eth0", "Ethernet", false, false, true},
                          {"wwan0", "Mobilfunk", false, true, true}};
        // The pattern matches neither listed link, so it has no row of its own to tick and must
        // survive an OK as text.
        settings.values = {{"dfue", "usb*"}};
    }
    FakeSettings settings;
    ListedLinks catalog;
    ConnectionChoice choice{settings, catalog};
    FakeUserInterface ui;
    HandlerGuard guard{ui};
};

// The accessible object of that role and name below root, as a screen reader finds it.
QAccessibleInterface* find(QAccessibleInterface* root, QAccessible::Role role,
                           const QString& name) {
    // A child may come back as null, and a dialog may have no accessible object; both end the
    // search here instead of crashing.
    if (root == nullptr) return nullptr;
    // The object itself is tested before its children, so the first match in depth-first order
    // wins when two share a role and name.
    if (root->role() == role && root->text(QAccessible::Name) == name) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (auto* found = find(root->child(i), role, name)) return found;
    return nullptr;
}

// A failed ASSERT leaves only this function. The caller's next steps still run, and openAndAct
// closes the dialog if they never do.
void act(QAccessibleInterface* control, const QString& action) {
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->actionInterface(), nullptr);
    ASSERT_TRUE(control->actionInterface()->actionNames().contains(action));
    control->actionInterface()->doAction(action);
}

// Opens the dialog through the menu, as a user does, and acts on it from inside its
// modal loop.
int openAndAct(QMainWindow& window, const std::function<void(QDialog&)>& actOn) {
    // The start value tells a dialog that never finished (-2) from one closed by force (-1),
    // Cancel (0) and OK (1).
    int result = -2;
    // Queued before the menu item is triggered, because the trigger does not return until the
    // dialog closes; the timer fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (shown == nullptr) return;
        // Connected before the steps run, or a dialog they close at once would finish unheard.
        QObject::connect(shown, &QDialog::finished, [&result](int r) { result = r; });
        actOn(*shown);
        // A press through the accessibility interface is an animated click: it lands a
        // moment later.
        static_cast<void>(QTest::qWaitFor([shown] { return !shown->isVisible(); }, 3000));
        // Ends the modal loop when the steps failed to close the dialog within three seconds, so
        // the test fails instead of hanging.
        if (shown->isVisible()) shown->done(-1);
    });
    QMenu* options = nullptr;
    for (QAction* action : window.menuBar()->actions())
        if (action->text() == QStringLiteral("&Optionen")) options = action->menu();
    EXPECT_NE(options, nullptr);
    if (options == nullptr) return result;
    const auto items = options->actions();
    EXPECT_EQ(items.last()->text(), QStringLiteral("&Verbindungen …"));
    items.last()->trigger();
    return result;
}

TEST(ConnectionsDialog, every_choice_is_made_through_the_accessibility_interface) {
    Rig r;
    QMainWindow window;
    // Gives the menu an earlier item, so that being last in it means the new item was added behind
    // the existing one.
    window.menuBar()->addMenu(QStringLiteral("&Optionen"))->addAction(QStringLiteral("&Statistik"));
    ui::addConnectionsMenu(window, r.choice, r.guard);

    const int result = openAndAct(window, [](QDialog& dialog) {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&dialog);
        act(find(root, QAccessible::CheckBox, QStringLiteral("wwan0")),
            QAccessibleActionInterface::toggleAction());
        act(find(root, QAccessible::RadioButton, QStringLiteral("eth0 messen")),
            QAccessibleActionInterface::toggleAction());
        act(find(root, QAccessible::Button, QStringLiteral("OK")),
            QAccessibleActionInterface::pressAction());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The ticked link is appended to the pattern, separated by a blank.
    EXPECT_EQ(r.settings.value("dfue"), "usb* wwan0");
    EXPECT_EQ(r.settings.value("messen"), "eth0");

    // Again: the pattern shows as such, and going back to automatic is one press.
    const int again = openAndAct(window, [](QDialog& dialog) {
        auto* patterns = dialog.findChild<QLabel*>(QStringLiteral("Patterns"));
        EXPECT_TRUE(patterns != nullptr && patterns->text().contains(QStringLiteral("usb*")));
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&dialog);
        act(find(root, QAccessible::RadioButton, QStringLiteral("Automatisch messen")),
            QAccessibleActionInterface::toggleAction());
        act(find(root, QAccessible::Button, QStringLiteral("OK")),
            QAccessibleActionInterface::pressAction());
    });
    EXPECT_EQ(again, QDialog::Accepted);
    EXPECT_EQ(r.settings.value("messen"), "");
    // This time only the measured link was changed, so the pattern and wwan0 have to come through
    // a second OK as they were.
    EXPECT_EQ(r.settings.value("dfue"), "usb* wwan0");
}

TEST(ConnectionsDialog, the_keyboard_reaches_every_control_and_escape_changes_nothing) {
    Rig r;
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Optionen"));
    ui::addConnectionsMenu(window, r.choice, r.guard);

    const int result = openAndAct(window, [](QDialog& dialog) {
        // Tab from control to control, round the dialog once.
        QStringList reached;
        dialog.activateWindow();
        // Without an active window there is no focus widget to start from, and key presses would
        // not move the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        QWidget* focus = first;
        // The body has to run once before the test, since focus starts out equal to first. The
        // limit of 20 stops a tab chain that never comes back to its start.
        do {
            reached << focus->objectName();
            // Ticks the box on the way past, so that Escape has a real change to discard.
            if (focus->objectName() == QStringLiteral("eth0"))
                QTest::keyClick(focus, Qt::Key_Space);
            QTest::keyClick(focus, Qt::Key_Tab);
            focus = QApplication::focusWidget();
        } while (focus != first && reached.size() < 20);
        for (const char* control : {"eth0", "wwan0", "OKButton", "CancelButton"})
            EXPECT_TRUE(reached.contains(QString::fromLatin1(control))) << control;
        // The choice of the measured link is one stop; the arrow keys move within it.
        const bool radio = std::any_of(reached.begin(), reached.end(), [](const QString& name) {
            return name.endsWith(QStringLiteral("messen"));
        });
        EXPECT_TRUE(radio);
        EXPECT_TRUE(dialog.findChild<QCheckBox*>(QStringLiteral("eth0"))->isChecked());
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Stricter than comparing values: even writing the old value back would count as a change
    // here.
    EXPECT_TRUE(r.settings.writes.empty());
    EXPECT_EQ(r.settings.value("dfue"), "usb*");
}

// Leaves a picture of the dialog where MINZARO_SCREENSHOT says, for the documentation:
// scripts/screenshot-verbindungen.sh runs it under Xvfb.
TEST(ConnectionsDialog, DISABLED_screenshot) {
    const QString path = qEnvironmentVariable("MINZARO_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "MINZARO_SCREENSHOT names no file";
    Rig r;
    r.catalog.listed = {{"eth0", "Ethernet", false, false, false},
                        {"wlan0", "WLAN", false, false, true},
                        {"wwan0", "Mobilfunk", false, true, true},
                        {"usb0", "Ethernet", false, false, false},
                        {"enx0a5b3c", "Ethernet", false, false, true}};
    r.settings.values = {{"dfue", "usb* enx0a5b3c"}, {"messen", ""}};
    ui::ConnectionsDialog dialog(r.choice, r.guard);
    // The dialog is built directly and not through the menu, so the rows are read by hand, after
    // the links and settings above are in place.
    r.choice.readRows();
    dialog.show();
    // No modal loop runs here; these rounds let layout and painting settle before the picture is
    // taken.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(dialog.grab().save(path));
}

}  // namespace
}  // namespace minzaro::test
