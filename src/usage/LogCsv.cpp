#include "usage/LogCsv.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "usage/UsageLine.h"

namespace minzaro {

namespace {

std::string isoDate(const std::chrono::year_month_day& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

bool isTime(const std::string& text) {
    return text.size() == 8 && text[2] == ':' && text[5] == ':';
}

// "2026-12-01T08:00:00"; empty when the date or the time is missing.
std::string isoMoment(const std::optional<std::chrono::year_month_day>& date,
                      const std::string& time) {
    if (!date || !isTime(time)) return {};
    return isoDate(*date) + "T" + time;
}

bool isClockTime(const std::string& time) {
    for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u})
        if (!std::isdigit(static_cast<unsigned char>(time[i]))) return false;
    return true;
}

int secondsOfDay(const std::string& time) {
    return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
           std::stoi(time.substr(6, 2));
}

// The end is logged as the clock showed it. It lies on the next day only when the
// logged duration says so: the span to the end on the next day is within an hour (a
// clock change) and a started minute of it. An end before the start on the same day is
// a clock set back, or the autumn's change.
bool endsNextDay(const UsageLine& usage) {
    if (!isClockTime(usage.start) || !isClockTime(usage.end)) return usage.end < usage.start;
    const std::int64_t sameDay = secondsOfDay(usage.end) - secondsOfDay(usage.start);
    const std::int64_t nextDay = sameDay + 86400;
    const std::int64_t logged = usage.minutes * 60;
    return logged >= nextDay - 3600 - 60;
}

std::string recordOf(const std::string& line) {
    const UsageLine usage = usageLineOf(line);
    std::optional<std::chrono::year_month_day> startDate;
    if (usage.date) {
        const std::chrono::year_month_day date{std::chrono::year{usage.date->year},
                                               std::chrono::month{unsigned(usage.date->month)},
                                               std::chrono::day{unsigned(usage.date->day)}};
        if (date.ok()) startDate = date;
    }
    std::optional<std::chrono::year_month_day> endDate = startDate;
    if (startDate && isTime(usage.start) && isTime(usage.end) && endsNextDay(usage))
        endDate = std::chrono::sys_days{*startDate} + std::chrono::days{1};

    std::string record = isoMoment(startDate, usage.start) + "," + isoMoment(endDate, usage.end);
    record += "," + std::to_string(usage.minutes);
    record += "," + std::to_string(std::llround(usage.bytes));
    record += "," + csvField(line);
    return record + "\r\n";
}

}  // namespace

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string logCsv(const std::vector<std::string>& lines) {
    std::string csv = "Beginn,Ende,Dauer (Minuten),Traffic (Bytes),Eintrag\r\n";
    for (const std::string& line : lines)
        csv += recordOf(line);
    return csv;
}

}  // namespace minzaro
