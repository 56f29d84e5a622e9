#include <gtest/gtest.h>

#include <functional>

#include <filesystem>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "model/FieldArray.h"
#include "tariffs/DialogRows.h"
#include "tracking/HandlerGuard.h"

namespace minzaro::test {
namespace {

// Fields 2 and 3 of a log line: start and end.
std::pair<std::string, std::string> startAndEnd(std::string_view line) {
    FieldArray fields;
    SplitFields(line, ' ', fields);
    return {fields.field(2), fields.field(3)};
}

class TariffSplit : public ::testing::Test {
protected:
    // A connection from 17:30 to 18:20 on the given day, with row 1 ending at 18:00
    // from Monday to Friday, set in the tariff dialog before it is confirmed.
    void connect(const std::string& date) {
        rig.clock.set(date, "17:29:59");
        rig.tick();  // the dialog's first tick loads what is stored: nothing
        fillRow(rig.program.tariffDialog, 0, true, kWorkdays, "08:00", "18:00", "2.5");
        rig.clock.advance(1);
        rig.goOnline();
        for (int i = 0; i < 50 * 60; ++i)
            rig.second();
        rig.goOffline();
    }
    Rig rig;
};

TEST_F(TariffSplit, splits_at_the_end_of_the_row_on_a_weekday) {
    connect("16.12.2026");  // a Wednesday
    ASSERT_EQ(rig.form.logLines.size(), 2u);
    EXPECT_EQ(startAndEnd(rig.form.logLines.at(0)),
              std::make_pair(std::string("17:30:00"), std::string("18:00:00")));
    EXPECT_EQ(startAndEnd(rig.form.logLines.at(1)),
              std::make_pair(std::string("18:00:00"), std::string("18:20:00")));
    EXPECT_EQ(rig.form.logRows.size(), 2u);
}

TEST_F(TariffSplit, does_not_split_on_a_saturday) {
    connect("19.12.2026");
    ASSERT_EQ(rig.form.logLines.size(), 1u);
    EXPECT_EQ(startAndEnd(rig.form.logLines.at(0)),
              std::make_pair(std::string("17:30:00"), std::string("18:20:00")));
}

// The split still falls at the end of the day rate; "&Berechnen" then charges the
// part from 18:00:00 at the evening rate that begins there.
TEST_F(TariffSplit, the_part_after_the_split_is_charged_by_the_row_that_begins_there) {
    rig.clock.set("14.12.2026", "17:55:18");  // a Monday
    rig.tick();
    fillRow(rig.program.tariffDialog, 0, true, kWorkdays, "08:00", "18:00", "3.9");
    fillRow(rig.program.tariffDialog, 1, true, kWorkdays, "18:00", "08:00", "1.5");
    rig.clock.advance(1);
    rig.goOnline();
    while (rig.clock.timeText() != "18:02:19")
        rig.second();
    rig.goOffline();
    ASSERT_EQ(rig.form.logLines.size(), 2u);
    EXPECT_EQ(startAndEnd(rig.form.logLines.at(0)),
              std::make_pair(std::string("17:55:19"), std::string("18:00:00")));
    EXPECT_EQ(startAndEnd(rig.form.logLines.at(1)),
              std::make_pair(std::string("18:00:00"), std::string("18:02:19")));

    rig.tracker.showCostFigures();
    // 5 begun minutes at 3.9 and 3 at 1.5; at the day rate alone it was 0.31.
    EXPECT_EQ(rig.form.totalCost.text(), "0.24")
        << rig.form.logLines.at(0) << " / " << rig.form.logLines.at(1);
}

// Whatever the split's completion meets, the connection goes on in a new entry,
// and every line that reaches the log is a whole entry.
TEST_F(TariffSplit, a_split_whose_save_or_journal_fails_still_opens_the_new_entry) {
    struct Failure {
        const char* what;
        std::function<void(Rig&)> arrange;
        std::size_t boxes;
    };
    const Failure failures[] = {
        {"the automatic save fails",
         [](Rig& r) {
             std::filesystem::create_directory("ordner");
             r.form.logFileName.setText("ordner");  // a directory: no save can replace it
             r.tick();
             r.form.autoSave.setChecked(true);
         },
         1},
        {"the settings file cannot be written", [](Rig& r) { r.settings.writable = false; }, 0},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        TempDir dir{TempDir::asWorkingDirectory};
        Rig r;
        HandlerGuard guard(r.ui);
        r.clock.set("16.12.2026", "17:29:59");
        r.tick();
        failure.arrange(r);
        fillRow(r.program.tariffDialog, 0, true, kWorkdays, "08:00", "18:00", "2.5");
        r.clock.advance(1);
        r.connection.dialConnections = 1;
        guard.run("Timer1Timer", [&] { r.tick(); });
        while (r.clock.timeText() != "18:00:05")
            guard.run("Timer1Timer", [&] { r.second(); });
        EXPECT_EQ(r.state.entryOpen, 1);
        EXPECT_EQ(r.form.openEntry.text(), "16.12.2026   18:00:00");
        r.settings.writable = true;
        for (int i = 0; i < 60; ++i)
            guard.run("Timer1Timer", [&] { r.second(); });
        r.connection.dialConnections = 0;
        guard.run("Timer1Timer", [&] { r.second(); });

        ASSERT_EQ(r.form.logLines.size(), 2u);
        EXPECT_EQ(startAndEnd(r.form.logLines.at(0)),
                  std::make_pair(std::string("17:30:00"), std::string("18:00:00")));
        EXPECT_EQ(startAndEnd(r.form.logLines.at(1)),
                  std::make_pair(std::string("18:00:00"), std::string("18:01:06")));
        FieldArray fields;
        for (const auto& line : r.form.logLines.items())
            EXPECT_EQ(SplitFields(line, ' ', fields), 6) << line;
        EXPECT_EQ(r.ui.boxes.size(), failure.boxes);
    }
}

}  // namespace
}  // namespace minzaro::test
