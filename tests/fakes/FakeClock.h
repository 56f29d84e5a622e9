/*
 * Keeps date and time as the texts the program reads and moves them only when told, so tests cross
 * midnight without waiting. advance() reads both texts, does the sum on the calendar and writes
 * them back padded.
 */
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/Clock.h"

namespace minzaro::test {

// A clock the test sets and moves: clock.set("31.12.2026", "23:59:58"); clock.advance(2).
class FakeClock : public Clock {
public:
    std::string dateText() override { return date_; }
    std::string timeText() override { return time_; }

    void set(std::string date, std::string time) {
        date_ = std::move(date);
        time_ = std::move(time);
    }

    void advance(int seconds) {
        using namespace std::chrono;
        int d = 0, mo = 0, y = 0, h = 0, mi = 0, s = 0;
        std::sscanf(date_.c_str(), "%d.%d.%d", &d, &mo, &y);
        std::sscanf(time_.c_str(), "%d:%d:%d", &h, &mi, &s);
        // Going through sys_days lets the calendar carry: 31.12.2026 23:59:58 plus 2 seconds is 24
        // hours into the day, hence 01.01.2027 00:00:00.
        const sys_days day{year_month_day{year{y}, month{static_cast<unsigned>(mo)},
                                          std::chrono::day{static_cast<unsigned>(d)}}};
        const auto moment = day + hours{h} + minutes{mi} + std::chrono::seconds{s + seconds};
        // Rounding down to the day leaves a remainder from zero to under 24 hours, as the time
        // text needs.
        const auto newDay = floor<days>(moment);
        const year_month_day ymd{newDay};
        const hh_mm_ss hms{moment - newDay};
        char date[16], time[16];
        std::snprintf(date, sizeof date, "%02u.%02u.%04d", static_cast<unsigned>(ymd.day()),
                      static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()));
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                      static_cast<int>(hms.minutes().count()),
                      static_cast<int>(hms.seconds().count()));
        date_ = date;
        time_ = time;
    }

private:
    std::string date_ = "17.12.2026";
    std::string time_ = "10:00:00";
};

}  // namespace minzaro::test
