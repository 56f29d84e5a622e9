#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "fakes/FakeSettings.h"
#include "fakes/FakeUserInterface.h"
#include "fakes/Rig.h"
#include "tariffs/TariffDialog.h"
#include "ui/windows/Bind.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/TariffWindow.h"
#include "ui/windows/TimeLimitWindow.h"

namespace minzaro::test {

// A field outlives the widgets that show it: after they are gone, changing it must
// not reach them (a crash, or a sanitizer's report of freed memory).
TEST(FieldViews, a_widget_destroyed_before_its_field_is_no_longer_told) {
    FakeUserInterface ui;
    HandlerGuard guard{ui};
    const ui::Binding binding{guard, {}};
    TextField text{"a"};
    CheckField check;
    auto label = std::make_unique<QLabel>();
    auto edit = std::make_unique<QLineEdit>();
    auto box = std::make_unique<QCheckBox>();
    ui::bind(label.get(), text);
    ui::bind(edit.get(), text, binding, "Edit1Change");
    ui::bind(box.get(), check, binding, "CheckBox1Click");
    EXPECT_EQ(text.viewChanged.listenerCount(), 2u);

    label.reset();
    text.setText("b");
    EXPECT_EQ(edit->text(), "b") << "the edit box still follows once the label is gone";
    edit.reset();
    box.reset();
    text.setText("c");
    text.setEnabled(false);
    check.setChecked(true);
    check.setEnabled(false);
    EXPECT_EQ(text.viewChanged.listenerCount(), 0u);
    EXPECT_EQ(check.viewChanged.listenerCount(), 0u);
}

// The dialogs' models live as long as the program; a dialog is built for one showing.
TEST(FieldViews, a_closed_dialog_leaves_its_model_free_to_change) {
    FakeSettings settings;
    FakeUserInterface ui;
    HandlerGuard guard{ui};
    TimeLimitDialog time{settings, ui};
    TariffDialog tariffs{settings, ui};
    { const ui::TimeLimitWindow view(time, guard); }
    { const ui::TariffWindow view(tariffs, guard); }
    time.limitBox.setText("5");
    time.functionBox.setChecked(true);
    tariffs.fromEdit(0).setText("08:00");
    tariffs.weekdayBox(0, 0).setChecked(true);
    for (const CheckField* field : {&time.functionBox, &time.hangUpBox, &tariffs.weekdayBox(0, 0)})
        EXPECT_EQ(field->viewChanged.listenerCount(), 0u);
    for (const TextField* field : {&time.limitBox, &tariffs.fromEdit(0), &tariffs.priceEdit(2)})
        EXPECT_EQ(field->viewChanged.listenerCount(), 0u);
}

// The main window, its tray icon and its report list go; the program's ticks still
// change every field they showed.
TEST(FieldViews, the_tracker_runs_on_after_the_main_window_is_gone) {
    Rig rig;
    HandlerGuard guard{rig.ui};
    {
        const ui::MainWindow window{rig.program, guard};
        EXPECT_EQ(rig.form.connectionState.viewChanged.listenerCount(), 2u)
            << "its label and the tray";
    }
    rig.goOnline();
    rig.second();
    rig.goOffline();
    rig.form.startDelay.setText("120");
    rig.form.statusBar.setPanel(1, "Traffic-Funktion ist An");
    for (const TextField* field :
         {&rig.form.connectionState, &rig.form.onlineTime, &rig.form.trafficText,
          &rig.form.openEntry, &rig.form.startDelay})
        EXPECT_EQ(field->viewChanged.listenerCount(), 0u);
    EXPECT_EQ(rig.form.logRows.viewChanged.listenerCount(), 0u);
    EXPECT_EQ(rig.form.statusBar.viewChanged.listenerCount(), 0u);
}

// The delay box lets the user type two digits but shows a longer delay that the
// program sets whole: the limit has to be raised before the box takes the text.
TEST(FieldViews, the_delay_box_shows_a_long_delay_set_by_the_program_whole) {
    Rig rig;
    HandlerGuard guard{rig.ui};
    const ui::MainWindow window{rig.program, guard};
    auto* edit4 = window.findChild<QLineEdit*>(QStringLiteral("Edit4"));
    ASSERT_NE(edit4, nullptr);
    rig.form.startDelay.setText("120");
    EXPECT_EQ(edit4->text(), "120");
    rig.form.startDelay.setText("5");
    EXPECT_EQ(edit4->maxLength(), 2);
}

}  // namespace minzaro::test
