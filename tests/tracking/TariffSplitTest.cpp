#include <gtest/gtest.h>

#include "fakes/Rig.h"
#include "tariffs/DialogRows.h"

namespace minzaro::test {
namespace {

// Fields 2 and 3 of a log line: start and end.
std::pair<std::string, std::string> startAndEnd(const std::string& line) {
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
        fillRow(rig.program.AboutBox2, 0, true, kWorkdays, "08:00", "18:00", "2.5");
        rig.clock.advance(1);
        rig.goOnline();
        for (int i = 0; i < 50 * 60; ++i)
            rig.second();
        rig.goOffline();
    }
    Rig rig;
};

TEST_F(TariffSplit, SplitsAtTheEndOfTheRowOnAWeekday) {
    connect("16.12.2026");  // a Wednesday
    ASSERT_EQ(rig.form.Memo1.size(), 2u);
    EXPECT_EQ(startAndEnd(rig.form.Memo1.at(0)),
              std::make_pair(std::string("17:30:00"), std::string("18:00:00")));
    EXPECT_EQ(startAndEnd(rig.form.Memo1.at(1)),
              std::make_pair(std::string("18:00:00"), std::string("18:20:00")));
    EXPECT_EQ(rig.form.ListView1.size(), 2u);
}

TEST_F(TariffSplit, DoesNotSplitOnASaturday) {
    connect("19.12.2026");
    ASSERT_EQ(rig.form.Memo1.size(), 1u);
    EXPECT_EQ(startAndEnd(rig.form.Memo1.at(0)),
              std::make_pair(std::string("17:30:00"), std::string("18:20:00")));
}

}  // namespace
}  // namespace minzaro::test
