#include <gtest/gtest.h>

#include "fakes/Rig.h"
#include "log/BillingPeriod.h"

namespace minzaro::test {
namespace {

// A billing day that does not read switches the periods off and is said once for
// each such value; a hand edit counts from the next tick, as the other settings do.
TEST(BillingDay, a_day_that_does_not_read_is_said_once_and_the_periods_stay_off) {
    for (const char* bad : {"0", "32", "-1", "abc", "15.", "99999999999"}) {
        SCOPED_TRACE(bad);
        Rig r;
        r.clock.set("16.12.2026", "10:00:00");
        r.settings.values["abrechnungstag"] = bad;
        for (int i = 0; i < 3; ++i)
            r.second();
        EXPECT_EQ(r.state.billingDay, 0);
        ASSERT_EQ(r.ui.texts().size(), 1u);
        EXPECT_NE(
            r.ui.texts()[0].find(std::string("\u201E") + bad + "\u201C von \u201Eabrechnungstag"),
            std::string::npos)
            << r.ui.texts()[0];

        r.settings.values["abrechnungstag"] = "15";
        r.second();
        EXPECT_EQ(r.state.billingDay, 15);
        r.settings.values["abrechnungstag"] = bad;  // the same text again is news again
        r.second();
        r.second();
        EXPECT_EQ(r.state.billingDay, 0);
        EXPECT_EQ(r.ui.texts().size(), 2u);
    }
}

// An always-on link across the billing day: the part before closes the old period at
// 00:00 of that day, the part after counts in the new one.
TEST(BillingDay, a_connection_across_the_first_midnight_of_a_period_is_split_there) {
    const struct {
        const char* billingDay;
        std::vector<std::string> starts;  // date and start of each entry logged
    } cases[] = {
        {"15", {"14.12.2026   23:58:00", "15.12.2026   00:00:00"}},
        {"16", {"14.12.2026   23:58:00"}},  // an ordinary midnight
        {"", {"14.12.2026   23:58:00"}},    // no periods
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.billingDay);
        Rig r;
        r.settings.values["abrechnungstag"] = c.billingDay;
        r.clock.set("14.12.2026", "23:57:59");
        r.tick();
        r.clock.advance(1);
        r.goOnline();
        for (int i = 0; i < 4 * 60; ++i)
            r.second();
        r.goOffline();
        std::vector<std::string> starts;
        for (const auto& entry : r.form.logLines.items())
            starts.push_back(entry.substr(0, 21));
        EXPECT_EQ(starts, c.starts);
        if (c.starts.size() != 2) continue;
        EXPECT_EQ(r.form.logLines.at(0).substr(21, 11), "   00:00:00");
        const BillingPeriod before = billingPeriodOf("14.12.2026", 15);
        const BillingPeriod after = billingPeriodOf("15.12.2026", 15);
        EXPECT_TRUE(before.holds(r.form.logLines.at(0)));
        EXPECT_FALSE(after.holds(r.form.logLines.at(0)));
        EXPECT_TRUE(after.holds(r.form.logLines.at(1)));
    }
}

}  // namespace
}  // namespace minzaro::test
