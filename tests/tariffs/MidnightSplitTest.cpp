#include <gtest/gtest.h>

#include "fakes/Rig.h"
#include "tariffs/DialogRows.h"

namespace minzaro::test {

// A connection from Friday 23:58 to Saturday 0:02 under an evening row that ends
// at 24:00 on Fridays: the log gets the Friday part and the Saturday part.
TEST(MidnightSplit, a_row_ending_24_00_splits_a_connection_at_midnight) {
    const struct {
        const char* days;
        std::size_t entries;
    } cases[] = {
        {"Fr", 2},     // the midnight closes one of its days
        {"Sa", 1},     // it opens one: the row's end is the next midnight
        {"Mo Di", 1},  // neither
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        Rig rig;
        rig.clock.set("18.12.2026", "23:57:59");
        rig.tick();
        fillRow(rig.program.tariffDialog, 0, true, c.days, "18:00", "24:00", "2");
        rig.clock.advance(1);
        rig.goOnline();
        for (int i = 0; i < 4 * 60; ++i)
            rig.second();
        rig.goOffline();
        ASSERT_EQ(rig.form.logLines.size(), c.entries);
        if (c.entries == 2) {
            EXPECT_EQ(rig.form.logLines.at(0).substr(0, 32), "18.12.2026   23:58:00   00:00:00");
            EXPECT_EQ(rig.form.logLines.at(1).substr(0, 32), "19.12.2026   00:00:00   00:02:00");
        }
    }
}

}  // namespace minzaro::test
