/*
 * Runs the billing dialog twice over one model and one window, left first by Button1 and then by
 * OKButton, and checks that the ticked box reaches the settings only in the second round.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/Unit7.h"

namespace minzaro::test {

// The exact count is the user's choice in "Abrechnung": ticked and confirmed it is
// stored, and "Abrechen" puts back what was stored.
TEST(Unit7, the_exact_count_box_stores_genau_only_once_ticked_and_confirmed) {
    FakeSettings settings;
    FakeUserInterface ui;
    TrackerState state;
    BillingDialog model(settings, ui, state);
    model.Timer1Timer();
    HandlerGuard guard(ui);
    ui::Unit7 dialog(model, guard);
    auto* exact = dialog.findChild<QCheckBox*>(QStringLiteral("ExactCount"));
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->text(), QStringLiteral("Traffic genau zählen (1 KByte = 1024 Bytes)"));
    EXPECT_FALSE(exact->isChecked());

    // The order matters: click() toggles the box, so the second round ends with it ticked only if
    // Button1 has unticked it again in the first.
    const struct {
        const char* button;
        const char* stored;  // "genau" afterwards; nullptr: not written
    } steps[] = {{"Button1", nullptr}, {"OKButton", "1"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        // Queued before exec() blocks and run inside its event loop; the second click closes the
        // dialog, so exec() returns.
        QTimer::singleShot(0, [&] {
            exact->click();
            dialog.findChild<QPushButton*>(QString::fromLatin1(step.button))->click();
        });
        dialog.exec();
        if (step.stored) {
            EXPECT_EQ(settings.value("genau"), step.stored);
            EXPECT_TRUE(exact->isChecked());
        } else {
            // Asks whether the key is there at all, since an empty or "0" entry would also mean
            // that something was written.
            EXPECT_FALSE(settings.values.contains("genau"));
            EXPECT_FALSE(exact->isChecked()) << "Abrechen put the stored value back";
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

}  // namespace minzaro::test
