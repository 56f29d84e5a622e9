#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <map>
#include <stdexcept>

#include "fakes/Rig.h"
#include "ui/windows/unit1.h"

namespace minzaro::test {
namespace {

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

QImage rendered(QWidget& widget, QWidget::RenderFlags flags) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(widget.palette().window().color());
    widget.render(&image, QPoint(), QRegion(), flags);
    return image;
}

// The labels the program writes reach the group boxes' side frames; the frames' lines
// must show whole through them, whatever text they hold. (The captions' first row
// touches the top line, as the original's layout places it.)
TEST(MainWindow, the_labels_leave_the_group_box_frames_whole) {
    MainWindowRig m;
    m.rig.form.Label1.setText("Proxyserver");
    m.rig.form.Label28.setText("1234.56 KByte/s");
    m.window.show();
    const auto boxes = m.window.findChildren<QGroupBox*>();
    ASSERT_FALSE(boxes.empty());
    for (QGroupBox* box : boxes) {
        const QImage frame = rendered(*box, QWidget::DrawWindowBackground);
        const QImage whole = rendered(*box, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const int background = qGray(box->palette().window().color().rgb());
        int lineDots = 0;
        int covered = 0;
        const int w = frame.width();
        const int h = frame.height();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool side = x < 4 || x >= w - 4 || y >= h - 4;
                if (!side || qGray(frame.pixel(x, y)) > background - 15) continue;
                ++lineDots;
                if (whole.pixel(x, y) != frame.pixel(x, y)) ++covered;
            }
        }
        EXPECT_GT(lineDots, 0) << box->title().toStdString();
        EXPECT_EQ(covered, 0) << box->title().toStdString();
    }
}

// Counts the paints each widget gets.
struct PaintCount : QObject {
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[watched];
        return false;
    }
};

QLabel* labelShowing(QWidget& window, const QString& text) {
    for (auto* label : window.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

// The figures change each second while the window is open: each change repaints the
// figure alone, not the window and the group box with its frame beneath it, and looks
// as the label drawn over them would.
TEST(MainWindow, a_changed_figure_repaints_itself_alone_and_looks_the_same) {
    MainWindowRig m;
    m.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.window));
    QTest::qWait(100);
    QGroupBox* online = nullptr;
    for (QGroupBox* box : m.window.findChildren<QGroupBox*>())
        if (box->title() == "Online-Status") online = box;
    ASSERT_NE(online, nullptr);

    PaintCount count;
    for (QWidget* widget : m.window.findChildren<QWidget*>())
        widget->installEventFilter(&count);
    m.rig.form.Label20.setText("01:02:03");
    m.rig.form.Label15.setText("12:34:56");
    QTest::qWait(100);
    QLabel* clock = labelShowing(m.window, "01:02:03");
    ASSERT_NE(clock, nullptr);
    EXPECT_GE(count.paints[clock], 1);
    EXPECT_EQ(count.paints[online], 0);
    EXPECT_EQ(count.paints[m.window.centralWidget()], 0);
    for (QWidget* widget : m.window.findChildren<QWidget*>())
        widget->removeEventFilter(&count);

    // A window never shown draws its labels transparent over what lies beneath them.
    MainWindowRig fresh;
    fresh.rig.form.Label14.setText(m.rig.form.Label14.text());
    fresh.rig.form.Label15.setText("12:34:56");
    fresh.rig.form.Label20.setText("01:02:03");
    const auto flags = QWidget::DrawWindowBackground | QWidget::DrawChildren;
    for (const QString& title : {QStringLiteral("Online-Status"), QStringLiteral("Zeit")}) {
        QGroupBox* shown = nullptr;
        QGroupBox* drawnFresh = nullptr;
        for (QGroupBox* box : m.window.findChildren<QGroupBox*>())
            if (box->title() == title) shown = box;
        for (QGroupBox* box : fresh.window.findChildren<QGroupBox*>())
            if (box->title() == title) drawnFresh = box;
        ASSERT_TRUE(shown != nullptr && drawnFresh != nullptr) << title.toStdString();
        EXPECT_EQ(rendered(*shown, flags), rendered(*drawnFresh, flags)) << title.toStdString();
    }
}

TEST(MainWindow, shows_the_captions_menu_and_status_bar) {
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

TEST(MainWindow, labels_follow_the_model_and_typing_runs_the_change_handler) {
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
    EXPECT_EQ(m.rig.form.Edit4.text().size(), 2u) << "typing stops after two characters";
}

TEST(MainWindow, refuses_to_close_while_online) {
    MainWindowRig m;
    m.rig.goOnline();
    QCloseEvent refused;
    QApplication::sendEvent(&m.window, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(m.rig.ui.texts().back(), "Treenen Sie zuerst die Verbindung");
}

TEST(MainWindow, only_a_left_click_on_the_icon_brings_the_window_back) {
    MainWindowRig m;
    m.window.show();
    m.window.hide();
    m.window.trayIcon().show();
    m.window.restoreFromTray(QSystemTrayIcon::Context);
    EXPECT_FALSE(m.window.isVisible());
    m.window.restoreFromTray(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(m.window.isVisible());
    EXPECT_FALSE(m.window.trayIcon().isVisible());
}

TEST(MainWindow, without_a_notification_area_minimizing_keeps_the_window_reachable) {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "this desktop has a notification area";
    MainWindowRig m;
    m.window.show();
    m.window.minimizeToTray();
    EXPECT_TRUE(m.window.isVisible()) << "never hidden without an icon to bring it back";
    EXPECT_FALSE(m.window.trayIcon().isVisible());
}

// As a screen reader does: the box is ticked through its toggle action, not clicked.
TEST(MainWindow, a_box_ticked_through_its_toggle_action_reaches_the_model) {
    MainWindowRig m;
    m.rig.form.Edit1.setText("monat.log");
    m.rig.tick();  // a file name enables the box
    m.rig.state.SettingsDirty = 0;
    auto* box = m.window.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    ASSERT_NE(box, nullptr);
    QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(m.rig.form.CheckBox1.checked());
    EXPECT_EQ(m.rig.state.SettingsDirty, 1) << "CheckBox1Click ran";

    m.rig.form.CheckBox1.setChecked(false);
    EXPECT_FALSE(box->isChecked()) << "a change from code shows in the box";
}

// A change handler that fails under a widget's edit is shown by the standard error
// display; the exception never reaches Qt.
TEST(MainWindow, a_failing_change_handler_under_an_edit_is_shown_not_thrown) {
    MainWindowRig m;
    m.rig.form.Edit1.setText("monat.log");
    m.rig.form.Edit4.onChange = [] { throw std::runtime_error("Verzögerung kaputt"); };
    auto* edit4 = m.window.findChild<QLineEdit*>("Edit4");
    edit4->selectAll();
    QTest::keyClicks(edit4, "45");
    EXPECT_EQ(m.rig.ui.texts(), std::vector<std::string>{"Verzögerung kaputt"});
    EXPECT_EQ(m.rig.form.Edit4.text(), "45") << "the field takes the text before its handler";
}

TEST(MainWindow, the_average_in_brackets_is_shown_whole) {
    MainWindowRig m;
    m.rig.form.Label8.setText("(10.25)");
    auto* label = m.window.findChild<QLabel*>(QStringLiteral("Label8"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_LE(label->geometry().right(), label->parentWidget()->contentsRect().right());
}

}  // namespace
}  // namespace minzaro::test
