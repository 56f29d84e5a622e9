/*
 * Checks the clock's German-style date and time texts against fixed moments, against a
 * hand-stepped time source and against the system clock. The fixture lets a test switch TZ for the
 * whole process and puts the old value back afterwards, so no test leaves its zone to the next
 * one.
 */
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/linux/desktop/LinuxClock.h"

namespace minzaro::test {
namespace {

class LinuxClockTexts : public ::testing::Test {
protected:
    // The tzset call makes the C library take up the new TZ, since localtime_r need not look at it
    // again by itself.
    void useZone(const char* zone) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    void SetUp() override {
        // Copied into a string, because a later setenv may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TZ")) savedZone = old;
    }
    void TearDown() override {
        if (savedZone)
            ::setenv("TZ", savedZone->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Empty when TZ was unset; TearDown then removes the variable, as an empty TZ would be a
    // setting of its own.
    std::optional<std::string> savedZone;
};

TEST_F(LinuxClockTexts, texts_are_fixed_forms_of_the_local_time) {
    struct Case {
        const char* zone;
        std::time_t moment;
        const char* date;
        const char* time;
    };
    // POSIX zone strings count westwards: CET-1 is an hour ahead of UTC, so 23:59:59 on 31.12.2026
    // becomes 00:59:59 of the next year, and EST5 puts moment 0 at 19:00 of the day before.
    const Case cases[] = {
        {"UTC0", 0, "01.01.1970", "00:00:00"},
        {"UTC0", 1772694489, "05.03.2026", "07:08:09"},
        {"UTC0", 1798761599, "31.12.2026", "23:59:59"},
        {"CET-1", 1798761599, "01.01.2027", "00:59:59"},
        {"EST5", 0, "31.12.1969", "19:00:00"},
    };
    for (const Case& c : cases) {
        useZone(c.zone);
        EXPECT_EQ(LinuxClock::dateTextOf(c.moment), c.date) << c.zone << " " << c.moment;
        EXPECT_EQ(LinuxClock::timeTextOf(c.moment), c.time) << c.zone << " " << c.moment;
    }
}

TEST_F(LinuxClockTexts, a_date_and_the_time_asked_after_it_name_one_moment) {
    useZone("UTC0");
    std::time_t now = 1798761599;  // 31.12.2026 23:59:59
    LinuxClock clock([&now] { return now++; });

    // Midnight passes between the two questions: the pair still names one moment.
    EXPECT_EQ(clock.dateText(), "31.12.2026");
    // This call reads the source too and gets 1798761600, yet answers with the date's second; that
    // reading is why the next answer is 00:00:01 and not 00:00:00.
    EXPECT_EQ(clock.timeText(), "23:59:59");

    // A time asked on its own, or long after its date, is the time of its own moment.
    EXPECT_EQ(clock.timeText(), "00:00:01");
    now += 10;
    EXPECT_EQ(clock.dateText(), "01.01.2027");
    now += 10;
    // The date was read at 00:00:12, which left the source at 13; ten more make 23, too long after
    // the date to be paired with it.
    EXPECT_EQ(clock.timeText(), "00:00:23");
}

TEST_F(LinuxClockTexts, the_real_clock_tells_the_current_moment) {
    // Read as the clock reads it: time() lags the precise clock by up to a kernel tick.
    const auto preciseNow = [] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec;
    };
    LinuxClock clock;
    const std::time_t before = preciseNow();
    const std::string date = clock.dateText();
    const std::string time = clock.timeText();
    const std::time_t after = preciseNow();
    bool matched = false;
    // A second may pass between the two precise readings, so each second from before to after is
    // tried, but date and time must both fit the same one.
    for (std::time_t t = before; t <= after; ++t)
        matched =
            matched || (date == LinuxClock::dateTextOf(t) && time == LinuxClock::timeTextOf(t));
    EXPECT_TRUE(matched) << date << " " << time;
}

}  // namespace
}  // namespace minzaro::test
