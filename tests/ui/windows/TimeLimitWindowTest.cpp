/*
 * Checks the layout of the time limit and traffic limit dialogs, and what OK, Button2 and reject()
 * leave behind in the models and settings. The modal tests go through execWith, which queues the
 * user's actions before exec() blocks and hands back the dialog's result code. Both windows name
 * their edit box Edit1 and their switch CheckBox1, so one set of helpers serves both. Stored
 * values have to pass through the model's timerStep() before a window can show them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "ui/windows/TimeLimitWindow.h"
#include "ui/windows/TrafficLimitWindow.h"

namespace minzaro::test {

namespace {

// Runs the dialog modally and acts on it from inside its event loop, as a user would.
int execWith(QDialog& dialog, const std::function<void(QDialog&)>& act) {
    // The zero timer fires once exec() runs its event loop, so the dialog is already modal when
    // act gets it.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // If another window or none is modal, act is skipped and exec() ends with -1. That is
        // neither Accepted (1) nor Rejected (0), so the caller's comparison fails.
        if (shown != &dialog) return dialog.done(-1);
        // act has to close the dialog itself, or exec() below does not return.
        act(*shown);
    });
    return dialog.exec();
}

void type(QDialog& dialog, const char* text) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    edit->setText(QString::fromUtf8(text));
    // setText() emits textChanged but not textEdited, which Qt keeps for edits by the user, so
    // that signal is sent by hand.
    emit edit->textEdited(edit->text());
}

void press(QDialog& dialog, const char* button) {
    dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// Every caption whole, inside the window, and no control over another.
void expectNothingCutOrCovered(const QDialog& dialog) {
    QList<const QWidget*> visible;
    // geometry() is relative to the parent, so only direct children can be compared with the
    // dialog's rectangle and with one another.
    for (const auto* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden() picks out widgets hidden on their own account; isVisible() would be false for
        // every child as long as the dialog itself is not shown.
        if (w->isHidden()) continue;
        SCOPED_TRACE(w->objectName().toStdString());
        // An edit box holds a few digits: narrower than Qt's default is intended.
        if (!qobject_cast<const QLineEdit*>(w)) {
            EXPECT_GE(w->width(), w->sizeHint().width());
        }
        EXPECT_TRUE(dialog.rect().contains(w->geometry()));
        // Each widget is compared only with those before it, so every pair is checked once: the
        // third against the first and second, the first against none.
        for (const auto* other : visible) {
            EXPECT_FALSE(w->geometry().intersects(other->geometry()))
                << "overlaps " << other->objectName().toStdString();
        }
        visible << w;
    }
}

}  // namespace

class ShownTimeLimitWindow : public ::testing::Test {
protected:
    // The models and guard hold on to what stands above them; the windows are locals of the tests
    // and so are gone before any of these.
    FakeSettings settings;
    FakeUserInterface ui;
    HandlerGuard guard{ui};
    TimeLimitDialog time{settings, ui};
    TrafficLimitDialog traffic{settings, ui};
};

TEST_F(ShownTimeLimitWindow, both_limit_dialogs_fit_their_captions_and_hide_the_hang_up_box) {
    ui::TimeLimitWindow timeView(time, guard);
    ui::TrafficLimitWindow trafficView(traffic, guard);
    EXPECT_EQ(timeView.windowTitle(), "Zeit Einstellungen");
    EXPECT_EQ(trafficView.windowTitle(), "Traffic-Function");
    for (const QDialog* view :
         {static_cast<QDialog*>(&timeView), static_cast<QDialog*>(&trafficView)}) {
        SCOPED_TRACE(view->windowTitle().toStdString());
        const auto* hangUp = view->findChild<QCheckBox*>(QStringLiteral("CheckBox2"));
        EXPECT_EQ(hangUp->text(), "Verbindung Trennen?");
        EXPECT_TRUE(hangUp->isHidden());
        EXPECT_EQ(view->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->text(),
                  "Funktion anschalten");
        expectNothingCutOrCovered(*view);
    }
    EXPECT_EQ(timeView.findChild<QLabel*>(QStringLiteral("Label3"))->text(),
              "5 Minuten vor abgelaufener Zeit,");
    EXPECT_EQ(trafficView.findChild<QLabel*>(QStringLiteral("Label4"))->text(), "MByte");
}

TEST_F(ShownTimeLimitWindow, ok_runs_the_check_on_what_was_typed_and_closes) {
    ui::TimeLimitWindow view(time, guard);
    const int result = execWith(view, [](QDialog& d) {
        type(d, "8");
        // Nothing is stored, so the box starts unticked and a single click leaves it ticked, which
        // OK stores as "1".
        d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
        press(d, "OKButton");
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(time.confirmed, 1);
    // The typed text has to arrive twice: as the number 8 in the model and as the text "8" in the
    // settings.
    EXPECT_EQ(time.limit().value, 8);
    EXPECT_EQ(settings.value("stunden"), "8");
    EXPECT_EQ(settings.value("schalter1"), "1");
}

TEST_F(ShownTimeLimitWindow, abrechen_and_escape_bring_back_the_stored_values) {
    // Settings first, then the timer step, then the window: the box must show 40 before the edits,
    // or its return to 40 would prove nothing.
    settings.values = {{"stunden2", "40"}, {"schalter1a", "1"}};
    traffic.timerStep();
    ui::TrafficLimitWindow view(traffic, guard);
    const auto* edit = view.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    EXPECT_EQ(edit->text(), "40");

    EXPECT_EQ(execWith(view,
                       [](QDialog& d) {
                           type(d, "999");
                           press(d, "Button2");
                       }),
              QDialog::Rejected);
    EXPECT_EQ(edit->text(), "40");
    // The model's box is checked apart from the widget, since an edit could be undone in one and
    // linger in the other.
    EXPECT_EQ(traffic.limitBox.text(), "40");

    // The same window is shown a second time, so this also checks that the first cancel left it
    // usable.
    EXPECT_EQ(execWith(view,
                       [](QDialog& d) {
                           type(d, "7");
                           d.reject();  // what Escape does
                       }),
              QDialog::Rejected);
    EXPECT_EQ(traffic.limitBox.text(), "40");
}

}  // namespace minzaro::test
