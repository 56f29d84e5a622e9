#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "limits/BillingDialog.h"
#include "limits/TimeLimitDialog.h"
#include "tracking/HandlerGuard.h"
#include "ui/LiveProgram.h"
#include "ui/windows/BillingWindow.h"
#include "ui/windows/QtUserInterface.h"

namespace minzaro::test {

// The exact count is the user's choice in "Abrechnung": ticked and confirmed it is
// stored, and "Abrechen" puts back what was stored.
TEST(BillingWindow, the_exact_count_box_stores_genau_only_once_ticked_and_confirmed) {
    FakeSettings settings;
    FakeUserInterface ui;
    TrackerState state;
    BillingDialog model(settings, ui, state);
    model.timerStep();
    HandlerGuard guard(ui);
    ui::BillingWindow dialog(model, guard);
    auto* exact = dialog.findChild<QCheckBox*>(QStringLiteral("ExactCount"));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->text(), QStringLiteral("Traffic genau zählen (1 KByte = 1024 Bytes)"));
    EXPECT_FALSE(exact->isChecked());

    const struct {
        const char* button;
        const char* stored;  // "genau" afterwards; nullptr: not written
    } steps[] = {{"Button1", nullptr}, {"OKButton", "1"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        QTimer::singleShot(0, [&] {
            exact->click();
            dialog.findChild<QPushButton*>(QString::fromLatin1(step.button))->click();
        });
        dialog.exec();
        if (step.stored) {
            EXPECT_EQ(settings.value("genau"), step.stored);
            EXPECT_TRUE(exact->isChecked());
        } else {
            EXPECT_FALSE(settings.values.contains("genau"));
            EXPECT_FALSE(exact->isChecked()) << "Abrechen put the stored value back";
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// A user opens "Abrechnung" from the menu, ticks the hang-up switch and presses OK; the
// limit watch's flag (read through the time dialog) follows at the next tick.
TEST(BillingWindow, the_hang_up_switch_reaches_the_limit_watch) {
    FakeSettings settings;
    settings.values = {{"stunden", "10"}, {"schalter1", "1"}};
    ui::QtUserInterface ui;
    HandlerGuard guard{ui};
    TrackerState state;
    BillingDialog model{settings, ui, state};
    ui::BillingWindow window{model, guard};
    ui.registerDialog(model, &window);
    TimeLimitDialog timeDialog{settings, ui};
    model.timerStep();
    timeDialog.timerStep();
    ASSERT_EQ(timeDialog.limits().hangUp, 0);

    auto* box = window.findChild<QCheckBox*>(QStringLiteral("HangUpAtLimit"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Bei Erreichen eines Limits die Verbindung trennen"));
    EXPECT_FALSE(box->isChecked());

    bool clicked = false;
    UserScript user;
    user.then([&] { return QApplication::activeModalWidget() == &window; },
              [&] {
                  box->click();
                  window.findChild<QAbstractButton*>(QStringLiteral("OKButton"))->click();
                  clicked = true;
              });
    QTimer::singleShot(0, [&] { showBillingDialog(model, ui); });
    ASSERT_TRUE(user.run(std::chrono::seconds(5)));
    ASSERT_TRUE(clicked);
    static_cast<void>(
        runEventLoopUntil([&] { return !window.isVisible(); }, std::chrono::seconds(2)));

    EXPECT_EQ(settings.value("schalter2"), "1");
    timeDialog.timerStep();
    EXPECT_EQ(timeDialog.limits().hangUp, 1);

    // A hand edit switches it off again: the dialog shows that when it opens next.
    settings.values["schalter2"] = "0";
    bool shownOff = false;
    UserScript again;
    again.then([&] { return QApplication::activeModalWidget() == &window; },
               [&] {
                   shownOff = !box->isChecked();
                   window.findChild<QAbstractButton*>(QStringLiteral("OKButton"))->click();
               });
    QTimer::singleShot(0, [&] { showBillingDialog(model, ui); });
    ASSERT_TRUE(again.run(std::chrono::seconds(5)));
    EXPECT_TRUE(shownOff);
    EXPECT_EQ(settings.value("schalter2"), "0");
}

// Leaves a picture of the dialog where MINZARO_SCREENSHOT says, for the documentation:
// scripts/screenshot-abrechnung.sh runs it under Xvfb.
TEST(BillingWindow, DISABLED_screenshot) {
    const QString path = qEnvironmentVariable("MINZARO_SCREENSHOT");
    if (path.isEmpty()) GTEST_SKIP() << "MINZARO_SCREENSHOT names no file";
    FakeSettings settings;
    settings.values = {{"abrechnungstag", "15"}, {"gesendet", "1"}, {"schalter2", "1"}};
    FakeUserInterface ui;
    TrackerState state;
    BillingDialog model(settings, ui, state);
    model.timerStep();
    HandlerGuard guard(ui);
    ui::BillingWindow dialog(model, guard);
    dialog.show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(dialog.grab().save(path));
}

}  // namespace minzaro::test
