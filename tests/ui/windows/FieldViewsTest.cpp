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
#include "ui/windows/TimeLimitWindow.h"
#include "ui/windows/TariffWindow.h"
#include "ui/windows/MainWindow.h"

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
    TAboutBox1 time{settings, ui};
    TAboutBox2 tariffs{settings, ui};
    { const ui::Unit4 view(time, guard); }
    { const ui::Unit5 view(tariffs, guard); }
    time.Edit1.setText("5");
    time.CheckBox1.setChecked(true);
    tariffs.Edit1.setText("08:00");
    tariffs.CheckBox4.setChecked(true);
    for (const CheckField* field : {&time.CheckBox1, &time.CheckBox2, &tariffs.CheckBox4})
        EXPECT_EQ(field->viewChanged.listenerCount(), 0u);
    for (const TextField* field : {&time.Edit1, &tariffs.Edit1, &tariffs.Edit9})
        EXPECT_EQ(field->viewChanged.listenerCount(), 0u);
}

// The main window, its tray icon and its report list go; the program's ticks still
// change every field they showed.
TEST(FieldViews, the_tracker_runs_on_after_the_main_window_is_gone) {
    Rig rig;
    HandlerGuard guard{rig.ui};
    {
        const ui::MainWindow window{rig.program, guard};
        EXPECT_EQ(rig.form.Label1.viewChanged.listenerCount(), 2u) << "its label and the tray";
    }
    rig.goOnline();
    rig.second();
    rig.goOffline();
    rig.form.Edit4.setText("120");
    rig.form.StatusBar1.setPanel(1, "Traffic-Funktion ist An");
    for (const TextField* field :
         {&rig.form.Label1, &rig.form.Label20, &rig.form.Label26, &rig.form.Edit3, &rig.form.Edit4})
        EXPECT_EQ(field->viewChanged.listenerCount(), 0u);
    EXPECT_EQ(rig.form.ListView1.viewChanged.listenerCount(), 0u);
    EXPECT_EQ(rig.form.StatusBar1.viewChanged.listenerCount(), 0u);
}

// The delay box lets the user type two digits but shows a longer delay that the
// program sets whole: the limit has to be raised before the box takes the text.
TEST(FieldViews, the_delay_box_shows_a_long_delay_set_by_the_program_whole) {
    Rig rig;
    HandlerGuard guard{rig.ui};
    const ui::MainWindow window{rig.program, guard};
    auto* edit4 = window.findChild<QLineEdit*>(QStringLiteral("Edit4"));
    ASSERT_NE(edit4, nullptr);
    rig.form.Edit4.setText("120");
    EXPECT_EQ(edit4->text(), "120");
    rig.form.Edit4.setText("5");
    EXPECT_EQ(edit4->maxLength(), 2);
}

}  // namespace minzaro::test
