/*
 * Drives the main window through Qt, with real key, mouse and close events, and checks what comes
 * out in its widgets, in the form model behind them and in the stored settings. Text set on a form
 * field has to reach its widget and an edit in a widget has to reach the model, so the tests write
 * at one end and read at the other. Most of them record message boxes; the quitting test opens
 * real ones and answers them by script. Layout and painting are judged by comparing rendered
 * pictures, counted paint events and measured text widths.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>
#include <QStatusBar>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTreeView>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "ui/LiveProgram.h"
#include "ui/windows/MainWindow.h"

namespace minzaro::test {
namespace {

// The order of the members matters: guard takes rig.ui, and window takes rig.program and guard, so
// each must be built after what it refers to. Destruction runs the other way round, so the window
// goes first.
struct MainWindowRig {
    Rig rig;
    HandlerGuard guard{rig.ui};
    ui::MainWindow window{rig.program, guard};
};

// The main window on the real boxes: a question waits for the scripted user's click.
struct LiveBoxesRig : FakeDevices<RecordingUserInterface> {
    FakeClock clock;
    FakeSettings settings;
    FakeConnection connection;
    Services services = servicesWith(clock, settings, connection);
    Program program{services};
    HandlerGuard guard{ui};
    // The inherited member ui does not hide the namespace ui here, because a name before :: is
    // looked up among namespaces and types only.
    ui::MainWindow window{program, guard};

    void tick() {
        program.dialogTimers();
        program.tracker.tick();
    }
    // A connection of a minute that ends in the list, with no file named.
    void connectionOfAMinute() {
        // One simulated second at a time: sixty passes take the clock from 10:00:00 to 10:01:00.
        // The ticks just after dialConnections goes to 1 and back to 0 are what let the tracker
        // see the connection begin and end.
        clock.set("14.12.2026", "10:00:00");
        tick();
        connection.dialConnections = 1;
        tick();
        for (int i = 0; i < 60; ++i) {
            clock.advance(1);
            tick();
            program.tracker.everySecond();
        }
        connection.dialConnections = 0;
        tick();
    }
};

// Takes the first button whose caption matches exactly. With no match the failure is recorded but
// not thrown, and the box stays open, so the calling script then runs into its time limit.
void press(QMessageBox& box, const QString& caption) {
    for (QAbstractButton* button : box.buttons())
        if (button->text() == caption) return button->click();
    ADD_FAILURE() << "no button " << caption.toStdString();
}

std::vector<std::string> labelTexts(QWidget& window) {
    std::vector<std::string> texts;
    for (auto* label : window.findChildren<QLabel*>())
        texts.push_back(label->text().toStdString());
    return texts;
}

QImage rendered(QWidget& widget, QWidget::RenderFlags flags) {
    // A QImage of a given size starts with undefined pixels. Filling it first keeps two pictures
    // of the same widget comparable even where nothing is painted.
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
    m.rig.form.connectionState.setText("Proxyserver");
    m.rig.form.speed.setText("1234.56 KByte/s");
    m.window.show();
    const auto boxes = m.window.findChildren<QGroupBox*>();
    ASSERT_FALSE(boxes.empty());
    for (QGroupBox* box : boxes) {
        // The two pictures differ only in whether the children are drawn, so a line dot that
        // changes between them has been painted over by a child.
        const QImage frame = rendered(*box, QWidget::DrawWindowBackground);
        const QImage whole = rendered(*box, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const int background = qGray(box->palette().window().color().rgb());
        int lineDots = 0;
        int covered = 0;
        const int w = frame.width();
        const int h = frame.height();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Looks at the outer four columns on the left and right and the lowest four rows;
                // in a box 200 wide those are x 0 to 3 and 196 to 199. The top is left out because
                // the captions may touch that line.
                const bool side = x < 4 || x >= w - 4 || y >= h - 4;
                // A dot belongs to the frame's line if it is at least 15 grey steps darker than
                // the background: against a grey of 240, a dot of 225 counts and one of 226 does
                // not.
                if (!side || qGray(frame.pixel(x, y)) > background - 15) continue;
                ++lineDots;
                if (whole.pixel(x, y) != frame.pixel(x, y)) ++covered;
            }
        }
        // Without this check a style that draws no frame would pass, with nothing covered because
        // nothing was looked at.
        EXPECT_GT(lineDots, 0) << box->title().toStdString();
        EXPECT_EQ(covered, 0) << box->title().toStdString();
    }
}

// Counts the paints each widget gets.
struct PaintCount : QObject {
    // Reading a widget that has no entry inserts a zero, so a widget never painted compares equal
    // to 0.
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[watched];
        // False hands the event on, so the watched widget still paints as usual.
        return false;
    }
};

// Finds a label by the exact text it shows at this moment and returns the first match, or nullptr.
// Once the text changes the same search no longer finds it, so callers keep the pointer.
QLabel* labelShowing(QWidget& window, const QString& text) {
    for (auto* label : window.findChildren<QLabel*>())
        if (label->text() == text) return label;
    return nullptr;
}

QGroupBox* groupTitled(QWidget& window, const QString& title) {
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
        if (box->title() == title) return box;
    return nullptr;
}

// The figures change each second while the window is open, and the start delay counts
// down in its box for a connection's first half minute: each change repaints the
// control alone, not the window and the group box with its frame beneath it, and looks
// as the control drawn over them would.
TEST(MainWindow, a_changed_figure_repaints_itself_alone_and_looks_the_same) {
    // The desktop's font as the tests have it, then the common ones that are installed.
    const QFont desktop = QApplication::font();
    const struct {
        const char* family;  // nullptr: the desktop's
        int points;
    } fonts[] = {{nullptr, 0}, {"Noto Sans", 10}, {"DejaVu Sans", 9}, {"Cantarell", 11}};
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.family ? font.family : "the desktop's font");
        if (font.family) {
            // A family that is not installed is passed over; the first row has no family and so
            // runs on every machine.
            if (!QFontDatabase::hasFamily(QString::fromLatin1(font.family))) continue;
            QApplication::setFont(QFont(QString::fromLatin1(font.family), font.points));
        }
        MainWindowRig m;
        // The program's own seconds rest: only the rows below change figures.
        for (QTimer* timer : m.window.timers().findChildren<QTimer*>())
            timer->blockSignals(true);
        m.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.window));
        // Lets the paints that belong to showing the window finish, so that they are not counted
        // against the first change.
        QTest::qWait(100);
        const struct {
            const char* group;
            // A pointer to member, because each row is applied to two forms: that of the shown
            // window and later that of the fresh one.
            TextField MainWindowFields::*field;
            const char* text;
        } changes[] = {
            {"Online-Status", &MainWindowFields::onlineTime, "01:02:03"},
            {"Online-Status", &MainWindowFields::trafficText, "1.50 MByte"},
            {"Online-Status", &MainWindowFields::speed, "97.66 KByte/s"},
            {"Zeit", &MainWindowFields::timeOfDay, "12:34:56"},
            {"Einstellungen", &MainWindowFields::startDelay, "29"},
        };
        for (const auto& change : changes) {
            SCOPED_TRACE(change.text);
            QGroupBox* box = groupTitled(m.window, QString::fromUtf8(change.group));
            ASSERT_NE(box, nullptr);
            // A new counter for each row, so every count starts at zero and holds only what this
            // one change caused.
            PaintCount count;
            for (QWidget* widget : m.window.findChildren<QWidget*>())
                widget->installEventFilter(&count);
            (m.rig.form.*change.field).setText(change.text);
            QTest::qWait(100);
            QWidget* shown = labelShowing(m.window, QString::fromUtf8(change.text));
            // The start delay is shown in a line edit, so no label carries "29" and the search
            // comes back empty; the edit is then the control to check.
            if (shown == nullptr) shown = m.window.findChild<QLineEdit*>(QStringLiteral("Edit4"));
            ASSERT_NE(shown, nullptr);
            // The control may be painted more than once, but the group box, the central widget and
            // the window beneath it must not be painted at all.
            EXPECT_GE(count.paints[shown], 1);
            EXPECT_EQ(count.paints[box], 0);
            EXPECT_EQ(count.paints[m.window.centralWidget()], 0);
            EXPECT_EQ(count.paints[&m.window], 0);
            for (QWidget* widget : m.window.findChildren<QWidget*>())
                widget->removeEventFilter(&count);
        }

        // A window never shown draws its controls as Qt does, over what lies beneath.
        MainWindowRig fresh;
        // No row sets the date, so it is copied over; otherwise the two pictures could differ in a
        // text that has nothing to do with the repainting.
        fresh.rig.form.date.setText(m.rig.form.date.text());
        for (const auto& change : changes)
            (fresh.rig.form.*change.field).setText(change.text);
        const auto flags = QWidget::DrawWindowBackground | QWidget::DrawChildren;
        for (const char* title : {"Online-Status", "Zeit", "Einstellungen"}) {
            QGroupBox* shown = groupTitled(m.window, QString::fromUtf8(title));
            QGroupBox* drawnFresh = groupTitled(fresh.window, QString::fromUtf8(title));
            ASSERT_TRUE(shown != nullptr && drawnFresh != nullptr) << title;
            // Comparing two QImages compares their pixels, so a single dot left over from the old
            // figure is enough to fail.
            EXPECT_EQ(rendered(*shown, flags), rendered(*drawnFresh, flags)) << title;
        }
    }
    // The application font is shared by the whole process and would otherwise carry over into the
    // tests that follow.
    QApplication::setFont(desktop);
}

// A second changes the online time in its own wake-up and asks for the tick, which
// changes the clock right after it: the display gets both in one picture, painted once
// the tick has run.
TEST(MainWindow, a_seconds_figures_are_painted_after_the_tick_it_asked_for) {
    MainWindowRig m;
    m.rig.form.onlineTime.setText("00:00:01");
    m.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m.window));
    QTest::qWait(100);
    QLabel* online = labelShowing(m.window, QStringLiteral("00:00:01"));
    ASSERT_NE(online, nullptr);

    bool tickRan = false;
    const Connection afterTick = m.window.timers().afterTick.connect([&] { tickRan = true; });
    // Holds a reference to the flag rather than a copy, so each paint notes whether the tick had
    // run by the moment of that paint.
    struct AfterTick : QObject {
        const bool& tickRan;
        std::vector<bool> paints;
        explicit AfterTick(const bool& ran) : tickRan(ran) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) paints.push_back(tickRan);
            return false;
        }
    } record{tickRan};
    online->installEventFilter(&record);
    // Started from the event loop, so that the new text and the request for a tick fall into one
    // wake-up and the paint has to wait for a later turn of the loop.
    QTimer::singleShot(0, &m.window, [&] {
        // A tick that ran during the wait above would have left the flag set, and a paint that
        // came too early would then look right.
        tickRan = false;
        m.rig.form.onlineTime.setText("00:00:02");
        m.window.timers().requestTick();
    });
    QTest::qWait(100);
    online->removeEventFilter(&record);
    // Has to stop the test here, because front() on an empty vector is undefined.
    ASSERT_FALSE(record.paints.empty());
    // Only the first paint decides: false followed by true means the new time was on the screen
    // before the tick and fails.
    EXPECT_TRUE(record.paints.front()) << "painted before the tick";
}

TEST(MainWindow, shows_the_captions_menu_and_status_bar) {
    MainWindowRig m;
    EXPECT_EQ(m.window.windowTitle().toStdString(), "Minzaro  V 1.3");
    std::vector<std::string> menus;
    // An action's text keeps the & that marks its access key, so the expected names carry it too.
    for (auto* action : m.window.menuBar()->actions())
        menus.push_back(action->text().toStdString());
    EXPECT_EQ(menus, (std::vector<std::string>{"&Datei", "&Optionen", "&Help"}));
    const auto texts = labelTexts(m.window);
    for (const char* expected :
         {"Datum:", "Zeit von:", "Status:", "Offline", "Online Zeit:", "0 KByte", "0.00 KByte/s",
          "Verzögerung:", "Sek", "Durchschnit (h):", "(0.00)", "0.00 Kbyte", "Zeitfunktion ist Aus",
          "Traffic-Funktion ist Aus"}) {
        // Each text is looked for on its own, so the order in which the labels are found does not
        // matter, and further labels do no harm.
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
    EXPECT_EQ(m.rig.state.logFileName, "log.txt");
    // Seven keys were typed, each changing the text, yet the value is 1: it works as a flag, not
    // as a count of changes.
    EXPECT_EQ(m.rig.state.settingsChanged, 1);

    auto* edit4 = m.window.findChild<QLineEdit*>("Edit4");
    edit4->clear();
    // One character is already in the field, so only one of the three typed keys still fits and
    // the other two are dropped.
    m.rig.form.startDelay.setText("5");
    QTest::keyClicks(edit4, "123");
    EXPECT_EQ(m.rig.form.startDelay.text().size(), 2u) << "typing stops after two characters";
}

TEST(MainWindow, refuses_to_close_while_online) {
    MainWindowRig m;
    m.rig.goOnline();
    // A QCloseEvent starts out accepted, so finding it not accepted afterwards shows that the
    // window itself refused. sendEvent returns only once the event is handled, which allows the
    // check right after it.
    QCloseEvent refused;
    QApplication::sendEvent(&m.window, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(m.rig.ui.texts().back(), "Treenen Sie zuerst die Verbindung");
}

// The first use as the user goes about it: a name, then the two boxes one after the
// other, a tick between each as the running program has them.
TEST(MainWindow, first_use_stores_the_name_and_both_boxes_at_the_next_offline_tick) {
    MainWindowRig m;
    m.window.show();
    m.rig.tick();
    QTest::keyClicks(m.window.findChild<QLineEdit*>(QStringLiteral("Edit1")), "monat.log");
    m.rig.tick();
    for (const char* name : {"CheckBox1", "CheckBox2"}) {
        auto* box = m.window.findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        // A click on a disabled box has no effect, so this tells a box that was not yet enabled
        // from one that ignored the click.
        ASSERT_TRUE(box->isEnabled()) << name;
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(box->isChecked()) << name;
        m.rig.tick();
    }
    EXPECT_EQ(m.rig.settings.values["datei-name"], "monat.log");
    EXPECT_EQ(m.rig.settings.values["a-speichern"], "1");
    EXPECT_EQ(m.rig.settings.values["a-laden"], "1");
}

// Quitting with a connection in the list that no file holds: "Abbrechen" stays,
// "Nein" quits without a file, "Ja" asks for the missing name and saves it there.
TEST(MainWindow, quitting_with_an_unsaved_connection_asks_whether_to_save_it) {
    const struct {
        const char* answer;
        const char* typedName;  // nullptr: no name is asked for
        bool closes;
        bool saved;
    } cases[] = {
        {"Abbrechen", nullptr, false, false},
        {"Nein", nullptr, true, false},
        {"Ja", "monat.log", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The name typed below is relative, so the temporary directory has to be the working
        // directory for the file to land in it. Each case gets its own, so no file is left over
        // from the case before.
        TempDir dir{TempDir::asWorkingDirectory};
        LiveBoxesRig r;
        r.connectionOfAMinute();
        ASSERT_EQ(r.program.tracker.form.logLines.size(), 1u);
        const std::string entry{r.program.tracker.form.logLines.at(0)};

        bool accepted = false;
        bool done = false;
        QStringList buttons;
        // The question runs its own event loop inside sendEvent, which returns only after the
        // answer. Sending the event from a timer lets the script below start and click while that
        // call is still waiting.
        QTimer::singleShot(0, &r.window, [&] {
            QCloseEvent close;
            QApplication::sendEvent(&r.window, &close);
            accepted = close.isAccepted();
            // Kept apart from accepted, which is also false while the question is still open; only
            // done tells a refused close from an unfinished one.
            done = true;
        });
        UserScript user;
        user.then([] { return !openBoxes().empty(); },
                  [&] {
                      QMessageBox* box = openBoxes().back();
                      for (QAbstractButton* button : box->buttons())
                          buttons << button->text();
                      press(*box, QString::fromUtf8(c.answer));
                  });
        if (c.typedName) {
            // The cast gives null for any other modal window, so this step waits until the message
            // box has given way to the input dialog.
            user.then([] { return qobject_cast<QInputDialog*>(QApplication::activeModalWidget()); },
                      [&] {
                          auto* ask =
                              qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                          ask->setTextValue(QString::fromUtf8(c.typedName));
                          ask->accept();
                      });
        }
        // A last step with no action: it holds the script until the close event has come back,
        // since accepted means nothing before that.
        user.then([&] { return done; });
        ASSERT_TRUE(user.run(std::chrono::seconds(10)));

        // The order of a message box's buttons depends on the desktop's style, so they are sorted
        // before the comparison.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"Abbrechen", "Ja", "Nein"}));
        EXPECT_EQ(accepted, c.closes);
        EXPECT_EQ(r.program.tracker.form.logLines.items(), std::vector<std::string>{entry});
        // The streamed part is evaluated only when the check fails, and then there is a first text
        // to show.
        EXPECT_TRUE(r.ui.texts.empty()) << r.ui.texts.front();
        const auto file = dir.path() / "monat.log";
        EXPECT_EQ(std::filesystem::exists(file), c.saved);
        if (!c.saved) continue;
        // Binary mode keeps the bytes as they are stored, including the carriage return expected
        // at the end of the entry.
        std::ifstream in(file, std::ios::binary);
        const std::string stored{std::istreambuf_iterator<char>(in), {}};
        // The key is made from the bare file name, without its directory. The plain text must be
        // the list's entry and one line end, nothing more.
        EXPECT_EQ(plainTextOf(stored, ScrambleKeyOf("monat.log")), entry + "\r\n");
        EXPECT_EQ(r.settings.values["datei-name"], "monat.log");
    }
}

// A logout asks nothing and refuses nothing: the unsaved connection waits in the
// settings, where the next start finds it.
TEST(MainWindow, a_session_end_keeps_unsaved_connections_waiting_without_a_question) {
    MainWindowRig m;
    m.rig.clock.set("14.12.2026", "10:00:00");
    m.rig.goOnline();
    m.rig.second();
    m.rig.goOffline();
    ASSERT_EQ(m.rig.form.logLines.size(), 1u);
    m.rig.goOnline();  // and a second connection is up when the session ends

    // Has to come before the close event: a connection is up, and without this call the window
    // would refuse to close, as an earlier test checks.
    m.window.sessionEnds();
    QCloseEvent close;
    QApplication::sendEvent(&m.window, &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_TRUE(m.rig.ui.boxes.empty()) << m.rig.ui.boxes.front().text;
    EXPECT_EQ(m.rig.settings.values["warten"], m.rig.form.logLines.at(0));
    EXPECT_NE(m.rig.settings.values["tz"], "-") << "the connection still up is in the journal";
    // disconnect returns true only if it found a connection to cut, which proves the wiring
    // without a real logout.
    EXPECT_TRUE(QObject::disconnect(qApp, &QGuiApplication::commitDataRequest, &m.window, nullptr))
        << "the desktop's request before a logout reaches the window";
}

TEST(MainWindow, only_a_left_click_on_the_icon_brings_the_window_back) {
    MainWindowRig m;
    m.window.show();
    // Hidden directly and the icon shown by hand, because minimizeToTray leaves the window visible
    // where there is no notification area.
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
    m.rig.form.logFileName.setText("monat.log");
    m.rig.tick();  // a file name enables the box
    // Setting the name and ticking may already have raised the flag, so it is lowered to make sure
    // that the toggle is what raises it.
    m.rig.state.settingsChanged = false;
    auto* box = m.window.findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
    ASSERT_NE(box, nullptr);
    // Toggling a Qt button emits toggled but not clicked, so a window that listened for clicks
    // alone would miss this change.
    QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(m.rig.form.autoSave.checked());
    EXPECT_EQ(m.rig.state.settingsChanged, 1) << "CheckBox1Click ran";

    m.rig.form.autoSave.setChecked(false);
    EXPECT_FALSE(box->isChecked()) << "a change from code shows in the box";
}

// A change handler that fails under a widget's edit is shown by the standard error
// display; the exception never reaches Qt.
TEST(MainWindow, a_failing_change_handler_under_an_edit_is_shown_not_thrown) {
    MainWindowRig m;
    m.rig.form.logFileName.setText("monat.log");
    m.rig.form.startDelay.onChange = [] { throw std::runtime_error("Verzögerung kaputt"); };
    auto* edit4 = m.window.findChild<QLineEdit*>("Edit4");
    // With everything selected the first key replaces the old text, so the field ends as "45"
    // whatever it held before.
    edit4->selectAll();
    QTest::keyClicks(edit4, "45");
    EXPECT_EQ(m.rig.ui.texts(), std::vector<std::string>{"Verzögerung kaputt"});
    EXPECT_EQ(m.rig.form.startDelay.text(), "45") << "the field takes the text before its handler";
}

// Where a line edit draws its text, as the edit itself reckons it.
int textRoom(const QLineEdit& edit) {
    // The edit's own way of filling the option is protected, so the parts the style needs are set
    // here by hand.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    constexpr int kHorizontalMargin = 2;  // QLineEdit's own, on either side of its text
    // With a contents rectangle 100 wide and no text margins, 96 remain for the text.
    return contents.width() - margins.left() - margins.right() - 2 * kHorizontalMargin;
}

// The right edge a child's text may reach: a group box's frame, or its parent's side.
int rightEdgeFor(const QWidget& child) {
    const QWidget* parent = child.parentWidget();
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to give the first one
    // outside, which compares directly with x plus width. Contents starting at 4 and 192 wide end
    // at 195, giving 196. The child must have a parent.
    if (const auto* box = qobject_cast<const QGroupBox*>(parent))
        return box->contentsRect().right() + 1;
    return parent->width();
}

// With each common desktop font, the widest text each place shows is drawn whole: no
// label, box, field or column cuts it, none runs over its group's frame or into its
// neighbour.
TEST(MainWindow, no_text_is_cut_with_the_common_desktop_fonts) {
    const struct {
        const char* family;
        int points;
    } fonts[] = {{"Noto Sans", 10}, {"DejaVu Sans", 9}, {"Cantarell", 11}};
    const QFont desktop = QApplication::font();
    // Counts the fonts really tested, so that a machine with none of them reports a skip instead
    // of a pass that checked nothing.
    int tried = 0;
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.family);
        if (!QFontDatabase::hasFamily(QString::fromLatin1(font.family))) {
            std::cerr << font.family << " is not installed (scripts/install-deps.sh test)\n";
            continue;
        }
        ++tried;
        QApplication::setFont(QFont(QString::fromLatin1(font.family), font.points));
        {
            // The inner braces destroy this window before the desktop's font is put back, so each
            // font gets a window built with it.
            MainWindowRig m;
            MainWindowFields& f = m.rig.form;
            f.connectionState.setText("Proxyserver");
            f.onlineTime.setText("23:59:59");
            f.trafficText.setText("1023.99 MByte");
            f.speed.setText("1023.99 KByte/s");
            f.date.setText("28.12.2026");
            f.timeOfDay.setText("23:59:59");
            f.averageHours.setText("10.25");
            f.averageToMonthEnd.setText("(10.25)");
            f.totalHours.setText("999.99");
            f.totalCost.setText("1234.56");
            f.totalTraffic.setText("1023.99 MByte");
            f.logFileName.setText("verbindungen.log");
            f.openEntry.setText("28.12.2026   23:59:59");
            // A list this long can bring up a vertical scroll bar, which takes its width from the
            // viewport that the last check measures.
            for (int i = 0; i < 40; ++i)
                f.logRows.add({"28.12.2026", "23:59:59", "23:59:59", "23:59", "1023.99 MByte"});
            f.statusBar.setPanel(1, "Traffic-Funktion ist Aus");
            m.window.show();
            QApplication::processEvents();

            std::vector<QWidget*> texts;
            for (QLabel* l : m.window.findChildren<QLabel*>())
                if (!l->text().isEmpty() && l->isVisible()) texts.push_back(l);
            for (QCheckBox* b : m.window.findChildren<QCheckBox*>())
                texts.push_back(b);
            for (QWidget* w : texts) {
                const auto* l = qobject_cast<QLabel*>(w);
                const std::string name =
                    l ? l->text().toStdString()
                      : qobject_cast<QAbstractButton*>(w)->text().toStdString();
                SCOPED_TRACE(name);
                // A label's text, not its widget, which may reach into the frame.
                const int needed =
                    l ? l->fontMetrics().horizontalAdvance(l->text()) : w->sizeHint().width();
                // For a check box the needed width is its size hint, which counts the tick square
                // and the gap as well as the text.
                EXPECT_GE(w->width(), needed) << "cut by its own width";
                EXPECT_LE(w->x() + needed, rightEdgeFor(*w)) << "over its group's side";
                for (QWidget* other : texts) {
                    // Positions are relative to the parent, so only widgets with the same parent
                    // can be compared.
                    if (other == w || other->parentWidget() != w->parentWidget()) continue;
                    // Two widgets share a row if their heights overlap: one from y 10 to 26 and
                    // another starting at 20 do, but one starting at 26 does not.
                    const bool sameRow =
                        other->y() < w->geometry().bottom() && w->y() < other->geometry().bottom();
                    // Only a neighbour that starts further right counts, so a pair is judged once,
                    // from its left member.
                    const bool after = other->x() > w->x();
                    if (sameRow && after) {
                        EXPECT_LE(w->x() + needed, other->x()) << "runs into the next";
                    }
                }
            }
            for (const char* name : {"Edit1", "Edit3"}) {
                const auto* edit = m.window.findChild<QLineEdit*>(QString::fromLatin1(name));
                ASSERT_NE(edit, nullptr) << name;
                EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), textRoom(*edit))
                    << name << ": " << edit->text().toStdString();
                EXPECT_LE(edit->x() + edit->width(), rightEdgeFor(*edit)) << name;
            }
            const auto* list = m.window.findChild<QTreeView*>(QStringLiteral("ListView1"));
            const QModelIndex first = list->model()->index(0, 0);
            // Qt's item views keep this margin on both sides of a cell's text: with a margin of 3,
            // a text 60 wide needs a column of 66.
            const int margin =
                list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
            // The forty rows are alike, so the five cells of the first row stand for all of them.
            for (int c = 0; c < 5; ++c) {
                const QString cell = list->model()->index(first.row(), c).data().toString();
                EXPECT_GE(list->header()->sectionSize(c),
                          list->fontMetrics().horizontalAdvance(cell) + 2 * margin)
                    << cell.toStdString();
            }
            EXPECT_LE(list->header()->length(), list->viewport()->width()) << "no sideways scroll";
        }
        QApplication::setFont(desktop);
    }
    if (tried == 0) GTEST_SKIP() << "none of the common desktop fonts is installed";
}

// scripts/screenshot-main-window.sh: the window with a loaded log, for the README.
TEST(MainWindow, DISABLED_screenshot) {
    // The DISABLED_ prefix keeps googletest from running this unless disabled tests are asked for,
    // and even then it needs a path in the environment.
    const QString path = qEnvironmentVariable("MINZARO_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "MINZARO_SCREENSHOT names no file";
    MainWindowRig m;
    m.rig.clock.set("17.12.2026", "03:30:00");
    m.rig.tick();
    m.rig.form.logFileName.setText("dezember.log");
    m.rig.form.startDelay.setText("30");
    m.rig.form.autoSave.setChecked(true);
    m.rig.form.autoLoad.setChecked(true);
    const std::vector<ListRow> rows = {
        {"01.12.2026", "19:02:11", "19:48:40", "00:47", "12.31 MByte"},
        {"03.12.2026", "08:15:02", "08:31:55", "00:17", "2.05 MByte"},
        {"03.12.2026", "20:10:40", "21:35:12", "01:25", "48.70 MByte"},
        {"07.12.2026", "17:30:05", "18:00:00", "00:30", "6.12 MByte"},
        {"07.12.2026", "18:00:00", "18:22:19", "00:23", "3.40 MByte"},
        {"11.12.2026", "09:00:31", "09:04:02", "00:04", "512.44 KByte"},
        {"14.12.2026", "21:12:00", "23:01:58", "01:50", "1.02 GByte"},
        {"16.12.2026", "07:45:10", "08:02:47", "00:18", "4.87 MByte"},
    };
    for (const auto& row : rows)
        m.rig.form.logRows.add(row);
    m.rig.tick();
    m.window.show();
    // Handling one event can post others, such as a repaint after a layout, so the queue is worked
    // through several times before the picture is taken.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    // grab() renders the widget itself rather than copying the screen. save() picks the image
    // format from the path's ending and returns false if it cannot write.
    ASSERT_TRUE(m.window.grab().save(path));
}

TEST(MainWindow, the_average_in_brackets_is_shown_whole) {
    MainWindowRig m;
    m.rig.form.averageToMonthEnd.setText("(10.25)");
    auto* label = m.window.findChild<QLabel*>(QStringLiteral("Label8"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), label->sizeHint().width());
    // Both edges are the last pixel inside and both are in the parent's coordinates, so they
    // compare without adding 1.
    EXPECT_LE(label->geometry().right(), label->parentWidget()->contentsRect().right());
}

}  // namespace
}  // namespace minzaro::test
