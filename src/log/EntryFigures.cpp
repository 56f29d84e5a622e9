/*
 * Turns one log line into the numbers that the cost calculation adds up: traffic, date, weekday,
 * start time and duration. The line is split into text fields first, and a caller that has them
 * already can pass them in to save that work.
 */
#include "log/EntryFigures.h"

#include "log/BillingPeriod.h"
#include "log/Calendar.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"

namespace minzaro {

namespace {

// A duration part that is not wholly a number reads as 0; the parts are 8-bit.
std::uint8_t durationPart(std::string_view text) {
    const IntegerReading reading = readInteger(text);
    // The cast keeps the low eight bits: 300 becomes 44.
    return reading.ok ? static_cast<std::uint8_t>(reading.value) : 0;
}

}  // namespace

EntryFigures EntryFigures::of(std::string_view line) {
    return of(line, LineFields::of(line));
}

EntryFigures EntryFigures::of(std::string_view line, const LineFields& parsed) {
    EntryFigures figures;
    figures.kbyte = parsed.ignoresMissingTraffic(line)
                        ? parsed.kbyte()
                        : LogEntry::parse(line, LogEntry::kZeroTraffic).kbyte();
    // One split of the date gives its calendar date and its weekday.
    FieldViews fields;
    const int dateFields = splitFieldViews(parsed.date, '.', fields);
    if (const auto date = calendarDateOf(fields, dateFields)) {
        figures.day = date->day;
        figures.month = date->month;
        figures.year = date->year;
    }
    // Worked out even when the date is no calendar date, and before the start time's split
    // overwrites the shared fields.
    figures.weekday =
        WeekdayOf(leadingNumber(fields[0]), leadingNumber(fields[1]), leadingNumber(fields[2]));
    splitFieldViews(parsed.start, ':', fields);
    figures.startHours = leadingNumber(fields[0]);
    figures.startMinutes = leadingNumber(fields[1]);
    // These keep the value as read, while the cost parts below are narrowed to eight bits.
    figures.hours = readInteger(parsed.durationHours).value;
    figures.minutes = readInteger(parsed.durationMinutes).value;
    figures.costHours = durationPart(parsed.durationHours);
    figures.costMinutes = durationPart(parsed.durationMinutes);
    return figures;
}

}  // namespace minzaro
