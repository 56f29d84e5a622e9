#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/FieldArray.h"

namespace minzaro {

struct CalendarDate {
    int day = 0;
    int month = 0;
    int year = 0;  // four digits: a logged two-digit year 25 is 2025

    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
    friend auto operator<=>(const CalendarDate& a, const CalendarDate& b) {
        if (a.year != b.year) return a.year <=> b.year;
        if (a.month != b.month) return a.month <=> b.month;
        return a.day <=> b.day;
    }
};

// Day, month and year of a date text (14.12.2025, or 14.12.25); none when it is not one.
[[nodiscard]] std::optional<CalendarDate> calendarDateOf(const std::string& dateText);
// The same from a date text split at its points already, its count of fields given.
[[nodiscard]] std::optional<CalendarDate> calendarDateOf(const FieldArray& split);
[[nodiscard]] std::optional<CalendarDate> calendarDateOf(const FieldViews& split, int count);

// "15.12.2026".
[[nodiscard]] std::string dateTextOf(const CalendarDate& date);

// The stretch of days the figures count, today included. With a billing day (the
// contract's "Abrechnungstag", 1 to 31) it is the provider's billing period: from
// that day of this or the previous month, a day beyond a month's end meaning its
// last day, up to the day before the next one. Without one it is the whole log,
// and its days are those of today's month, as the log was always meant to hold one.
struct BillingPeriod {
    std::optional<CalendarDate> first;  // none: every line counts
    std::optional<CalendarDate> next;   // the first day of the following period
    int day = 1;                        // today's day within the period (or month), from 1
    int days = 1;                       // the period's (or month's) length

    [[nodiscard]] bool on() const { return first.has_value(); }
    // A log line counts in the period its date lies in. The tracker closes a
    // connection at the first midnight of a new period and opens its rest there, so
    // each part lies in its own period.
    [[nodiscard]] bool holds(std::string_view logLine) const;
    [[nodiscard]] bool holdsDate(const std::string& dateText) const;
    // The same for a date already read (day 0: a line without one).
    [[nodiscard]] bool holdsDay(int day, int month, int year) const;
    // What tells one period from another: its first day, empty while off.
    [[nodiscard]] std::string identity() const { return first ? dateTextOf(*first) : ""; }
    // The period's last day as a date text, empty while off.
    [[nodiscard]] std::string lastDayText() const;
};

// The period that today (a date text) lies in; billingDay 0 (or any day outside 1
// to 31, or a date text that is not one) gives the whole log.
[[nodiscard]] BillingPeriod billingPeriodOf(const std::string& dateText, int billingDay);

// The period that lies `back` periods before the given one (0: itself); none while off.
[[nodiscard]] BillingPeriod earlierPeriod(const BillingPeriod& period, int billingDay, int back);

// The stored "abrechnungstag": 1 to 31, or 0 when it is absent, empty or no day.
[[nodiscard]] int billingDayOf(const std::string& text);

// The stored "abrechnungstag" as the figures take it. An empty one switches the
// periods off without a word; a text that is no day from 1 to 31 switches them off
// too, and problem says so, naming the text.
struct BillingDayReading {
    int day = 0;
    std::string problem;
};
[[nodiscard]] BillingDayReading readBillingDay(const std::string& text);

}  // namespace minzaro
