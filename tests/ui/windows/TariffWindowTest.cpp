/*
 * Shows a real TariffWindow and checks that its boxes, the dialog's model and the settings agree
 * afterwards. A test that needs a user queues steps in a ModalScript, starts it and then calls
 * showTariffDialog, which blocks while timer polls hand each modal window to the next step. The
 * script therefore has to be started before that call, and its finished() is checked after it. The
 * fixture gives each test its own settings, model and window, with one row already stored.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <functional>

#include "fakes/FakeSettings.h"
#include "ui/windows/QtUserInterface.h"
#include "ui/windows/TariffWindow.h"

namespace minzaro::test {
namespace {

// Plays the user at the modal windows: each step waits for a modal window of its
// kind to be on top, then acts on it. Polls with single shots, so that it goes on
// inside the nested event loops that the steps' own clicks start.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;

    void onDialog(Step step) { steps_.push_back({false, std::move(step)}); }
    void onMessageBox(Step step) { steps_.push_back({true, std::move(step)}); }

    void start() {
        clock_.start();
        schedule();
    }
    // Turns true when the last step is taken off the queue, which is before that step runs. A
    // timeout empties the queue too, but then a failure has been recorded.
    [[nodiscard]] bool finished() const { return steps_.empty(); }

private:
    struct Entry {
        // A QMessageBox is a QDialog as well, so the two kinds are told apart only by whether the
        // cast to QMessageBox succeeds.
        bool messageBox;
        Step step;
    };

    void schedule() {
        QTimer::singleShot(10, &context_, [this] { poll(); });
    }

    void poll() {
        if (steps_.empty()) return;
        QWidget* top = QApplication::activeModalWidget();
        const bool isBox = qobject_cast<QMessageBox*>(top) != nullptr;
        // Ten seconds after start() the remaining steps are dropped and the top window is closed,
        // so that the event loop waiting on it can end. With no modal window up there is nothing
        // to close, and the polling goes on.
        if (clock_.elapsed() > 10000 && top) {
            ADD_FAILURE() << "the script waited in vain for a modal window";
            steps_.clear();
            top->close();
            return;
        }
        // A window of the other kind is waited out: while a message box covers the dialog, a step
        // meant for a dialog stays at the front of the queue.
        if (top == nullptr || !top->isVisible() || isBox != steps_.front().messageBox) {
            schedule();
            return;
        }
        // The step leaves the queue before it runs, because polls inside a nested event loop
        // already look at the front for the step after it.
        Step step = std::move(steps_.front().step);
        steps_.pop_front();
        // Has to come before the step: a click on OK may open a message box and not return until
        // that box is closed, and only a poll already pending can reach it.
        schedule();
        step(top);
    }

    std::deque<Entry> steps_;
    QElapsedTimer clock_;
    QObject context_;  // pending polls end with the script
};

// Typing into a box as the keyboard does, so that the box reports a user's edit.
void type(QWidget* dialog, const char* editName, const QString& text) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(editName));
    // A failed ASSERT leaves only this helper; the step that called it carries on with its next
    // line.
    ASSERT_NE(edit, nullptr) << editName;
    edit->setFocus();
    // With the whole text selected, one Backspace empties the box, so the typed text replaces the
    // old one instead of being added to it.
    edit->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &erase);
    for (const QChar ch : text) {
        // QLineEdit inserts the text an event carries, so key code 0 will do for digits, commas
        // and colons alike.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

QString textOf(QWidget* dialog, const char* editName) {
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(editName));
    // The marker turns a missing box into a readable mismatch in the caller's comparison instead
    // of a null dereference.
    return edit ? edit->text() : QStringLiteral("<none>");
}

void click(QWidget* dialog, const char* name) {
    // Searching for the base class lets the same helper press push buttons and check boxes.
    auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
}

class ShownTariffWindow : public ::testing::Test {
protected:
    ShownTariffWindow() {
        // showTariffDialog gets only the model and ui, so the window is made known to ui here.
        ui.registerDialog(model, &window);
        settings.values = {
            {"aktiv1", "1"}, {"zeit_von1", "08:00"}, {"zeit_bis1", "18:00"}, {"preis1", "2.5"}};
        // Writes wt1-1 to wt1-7, the seven weekdays of the first row.
        for (int c = 1; c <= 7; ++c)
            settings.values["wt1-" + std::to_string(c)] = "1";
        // The settings have to be filled before this step, which carries them into the model and
        // so into the window's boxes.
        model.timerStep();
    }

    // The order of these members matters: each is built from ones above it, and destruction runs
    // in reverse, so the window goes before the guard, model and ui it was given.
    FakeSettings settings;
    ui::QtUserInterface ui;
    HandlerGuard guard{ui};
    TariffDialog model{settings, ui};
    ui::TariffWindow window{model, guard};
    ModalScript script;
};

TEST_F(ShownTariffWindow, shows_the_stored_rows_and_fits_its_captions) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Preis Einstellungen"));
    EXPECT_GE(window.width(), 506);
    EXPECT_GE(window.height(), 144);
    EXPECT_EQ(textOf(&window, "Edit1"), QStringLiteral("08:00"));
    EXPECT_EQ(textOf(&window, "Edit7"), QStringLiteral("2.5"));
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_TRUE(window.findChild<QCheckBox*>(QStringLiteral("CheckBox10"))->isChecked());
    EXPECT_FALSE(window.findChild<QCheckBox*>(QStringLiteral("CheckBox24"))->isChecked());

    QStringList captions;
    const QRect client = window.rect();
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) {
            // A label or button narrower than its size hint would have its caption cut.
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_TRUE(client.contains(w->geometry())) << w->objectName().toStdString();
        }
        if (auto* label = qobject_cast<QLabel*>(w)) captions << label->text();
    }
    // The lists are compared whole, so an extra, missing or reordered label fails too.
    EXPECT_EQ(captions, (QStringList{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So",
                                     "Zeit Von:", "Zeit Bis:", "Preis pro Minute:"}));
}

TEST_F(ShownTariffWindow, a_refused_ok_reopens_with_the_input_and_the_close_box_restores) {
    QString message;
    QString priceShownAgain;
    script.onDialog([](QWidget* dialog) {
        type(dialog, "Edit7", QStringLiteral("0,05"));
        click(dialog, "OKButton");
    });
    script.onMessageBox([&](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text();
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    script.onDialog([&](QWidget* dialog) {
        priceShownAgain = textOf(dialog, "Edit7");
        dialog->close();
    });
    // This only arms the first poll; no step runs until showTariffDialog enters an event loop.
    script.start();

    showTariffDialog(model, ui);

    EXPECT_TRUE(script.finished());
    EXPECT_EQ(message.toStdString(), "Geben den \"Preis pro Minute\" ein.");
    EXPECT_EQ(priceShownAgain, QStringLiteral("0,05"));
    EXPECT_FALSE(window.isVisible());
    // Closing has to undo the edit in both places: the typed 0,05 gives way to 2.5 in the box and
    // in the model's row.
    EXPECT_EQ(textOf(&window, "Edit7"), QStringLiteral("2.5"));
    EXPECT_EQ(model.table().rows[0].PriceText, "2.5");
    EXPECT_EQ(settings.accesses, 0);
}

TEST_F(ShownTariffWindow, an_accepted_ok_saves_the_rewritten_times_and_closes) {
    script.onDialog([](QWidget* dialog) {
        // The short form 8:0 has to come out as 08:00 in the stored setting, the box and the
        // model's row.
        type(dialog, "Edit1", QStringLiteral("8:0"));
        click(dialog, "OKButton");
    });
    script.start();

    showTariffDialog(model, ui);

    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(settings.value("zeit_von1"), "08:00");
    EXPECT_EQ(textOf(&window, "Edit1"), QStringLiteral("08:00"));
    EXPECT_EQ(model.table().rows[0].FromText, "08:00");
}

// A screen reader ticks boxes through their toggle action and sets texts through their
// accessible value; the dialog's model follows as it follows clicks and typing.
TEST_F(ShownTariffWindow, boxes_ticked_and_texts_set_through_accessibility_are_accepted_by_ok) {
    // Day indexes count from 0: (0, 5) and (0, 6) are the days stored as wt1-6 and wt1-7 and shown
    // as CheckBox9 and CheckBox10. They are cleared first because the toggle action flips a box,
    // so a ticked one would end up unticked.
    model.weekdayBox(0, 5).setChecked(false);
    model.weekdayBox(0, 6).setChecked(false);
    script.onDialog([](QWidget* dialog) {
        for (const char* name : {"CheckBox9", "CheckBox10"}) {
            auto* box = dialog->findChild<QCheckBox*>(QString::fromLatin1(name));
            QAccessible::queryAccessibleInterface(box)->actionInterface()->doAction(
                QAccessibleActionInterface::toggleAction());
            EXPECT_TRUE(box->isChecked()) << name;
        }
        auto* price = dialog->findChild<QLineEdit*>(QStringLiteral("Edit7"));
        // Replaces the whole text in one go and sends no key events, unlike type().
        QAccessible::queryAccessibleInterface(price)->setText(QAccessible::Value,
                                                              QStringLiteral("3.5"));
        click(dialog, "OKButton");
    });
    script.start();
    // Should OK refuse, the dialog comes back; this ends the showing that follows.
    QTimer rescue;
    QObject::connect(&rescue, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    // The timer repeats, so a message box and the dialog reopened behind it are closed one after
    // the other. Three seconds also stay well below the script's own limit of ten.
    rescue.start(3000);

    showTariffDialog(model, ui);

    EXPECT_TRUE(script.finished());
    EXPECT_EQ(settings.value("wt1-6"), "1");
    EXPECT_EQ(settings.value("wt1-7"), "1");
    EXPECT_EQ(settings.value("preis1"), "3.5");
    EXPECT_FALSE(model.reshow()) << "accepted at the first OK";
}

}  // namespace
}  // namespace minzaro::test
