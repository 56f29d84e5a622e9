#include "usage/LogCsv.h"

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
    if (startDate && isTime(usage.start) && isTime(usage.end) && usage.end < usage.start)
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
