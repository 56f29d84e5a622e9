#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>

#include "fakes/ScopedFileSizeLimit.h"
#include "fakes/SettingsFolder.h"
#include "log/FileBytes.h"
#include "ui/LiveProgram.h"
#include "ui/WiredProgram.h"

namespace minzaro::test {
namespace {

using namespace std::chrono_literals;

// Chooses a menu item as a user does: its handler runs from the event loop, not from
// inside the step that chose it.
void choose(ui::MainWindow& window, const QString& item) {
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* action : menu->menu() ? menu->menu()->actions() : QList<QAction*>())
            if (action->text() == item) QTimer::singleShot(0, action, &QAction::trigger);
}

long count(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}

QDialog* openDialog(const char* name) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->objectName() == QLatin1String(name) ? dialog : nullptr;
}

// The user confirms a new time limit while the settings file cannot be written. The
// limit holds at once and the dialog says so; the file's problem is told once, while
// that box is still open; nothing is lost: the values reach the file once it can be
// written, and nothing more is told.
TEST(SettingsProblemReport, a_time_limit_confirmed_while_the_file_is_full_is_told_once_and_kept) {
    const std::string before = "[General]\nstunden=3\nschalter1=0\nschalter2=0\n";
    const SettingsFolder folder(before);
    const std::string& file = folder.path;
    WiredProgram p(file);
    const std::string activated = "Zeitfunktion ist jetz Aktiv.";
    std::string problem;
    std::string fileWhileFull;
    std::optional<ScopedFileSizeLimit> full;
    full.emplace(8);  // stops the write even for root

    UserScript user;
    user.then([] { return true; },
              [&] { choose(p.window, QStringLiteral("&Zeitlimit Einstellungen")); })
        .then([] { return openDialog("AboutBox1") != nullptr; },
              [] {
                  QDialog* dialog = openDialog("AboutBox1");
                  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
                  edit->setText(QStringLiteral("8"));
                  dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
                  dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
              })
        .then([&] { return p.ui.texts.size() >= 2; },
              [&] {
                  for (const std::string& text : p.ui.texts)
                      if (text != activated) problem = text;
                  fileWhileFull = readBytes(file);
                  full.reset();
                  answerTopBox();  // the problem, shown over the dialog's box
              })
        .then([] { return openBoxes().size() == 1; }, answerTopBox)
        .then([&] { return readBytes(file) != before; });
    ASSERT_TRUE(user.run(10s)) << testing::PrintToString(p.ui.texts);
    runEventLoopFor(1500ms);  // more ticks, with the file written

    EXPECT_EQ(p.ui.texts.size(), 2u) << testing::PrintToString(p.ui.texts);
    EXPECT_EQ(count(p.ui.texts, activated), 1);
    EXPECT_EQ(count(p.ui.texts, problem), 1);
    EXPECT_NE(problem.find(file), std::string::npos) << problem;
    EXPECT_EQ(fileWhileFull, before);
    EXPECT_EQ(p.program.tracker.watch.limits().time.on, 1);
    EXPECT_EQ(p.program.timeLimitDialog.limit().value, 8);
    EXPECT_EQ(readBytes(file), "[General]\nstunden=8\nschalter1=1\nschalter2=0\nzeit-aktiv=1\n");
}

// The dialog's message is open, and the settings file's problem over it: the program
// goes on ticking once a second under both, as it does under one.
TEST(SettingsProblemReport, ticks_go_on_under_the_dialogs_message_and_the_problem_over_it) {
    const SettingsFolder folder("[General]\nstunden=3\nschalter1=0\nschalter2=0\n");
    WiredProgram p(folder.path);
    const ScopedFileSizeLimit full(8);
    unsigned ticksWithBothOpen = 0;
    std::size_t boxesWhileTicking = 0;

    UserScript user;
    user.then([] { return true; },
              [&] { choose(p.window, QStringLiteral("&Zeitlimit Einstellungen")); })
        .then([] { return openDialog("AboutBox1") != nullptr; },
              [] {
                  QDialog* dialog = openDialog("AboutBox1");
                  dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))
                      ->setText(QStringLiteral("8"));
                  dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->click();
                  dialog->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
              })
        .then([&] { return p.ui.texts.size() == 2 && openBoxes().size() == 2; },
              [&] { ticksWithBothOpen = p.ticks(); })
        .then([&] { return p.ticks() >= ticksWithBothOpen + 2; },
              [&] {
                  boxesWhileTicking = openBoxes().size();
                  answerTopBox();
              })
        // The script's own steps run under the boxes too; they end when the boxes do.
        .then([] { return openBoxes().size() == 1; }, answerTopBox);
    EXPECT_TRUE(user.run(10s)) << "ticks under both boxes: " << p.ticks() - ticksWithBothOpen;
    EXPECT_EQ(boxesWhileTicking, 2u);
}

}  // namespace
}  // namespace minzaro::test
