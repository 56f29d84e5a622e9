#include "log/EntryFigures.h"

#include "log/BillingPeriod.h"
#include "log/Calendar.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"

namespace minzaro {

namespace {

// A duration part that is not wholly a number reads as 0; the parts are 8-bit.
std::uint8_t durationPart(const std::string& text) {
    const IntegerReading reading = readInteger(text);
    return reading.ok ? static_cast<std::uint8_t>(reading.value) : 0;
}

}  // namespace

EntryFigures EntryFigures::of(std::string_view line) {
    return of(line, LogEntry::parse(line));
}

EntryFigures EntryFigures::of(std::string_view line, const LogEntry& parsed) {
    EntryFigures figures;
    figures.kbyte = parsed.ignoresMissingTraffic(line)
                        ? parsed.kbyte()
                        : LogEntry::parse(line, LogEntry::kZeroTraffic).kbyte();
    // One split of the date gives its calendar date and its weekday.
    FieldArray fields;
    SplitFields(parsed.date, '.', fields);
    if (const auto date = calendarDateOf(fields)) {
        figures.day = date->day;
        figures.month = date->month;
        figures.year = date->year;
    }
    figures.weekday = WeekdayOf(leadingNumber(fields.field(1)), leadingNumber(fields.field(2)),
                                leadingNumber(fields.field(3)));
    SplitFields(parsed.start, ':', fields);
    figures.startHours = leadingNumber(fields.field(1));
    figures.startMinutes = leadingNumber(fields.field(2));
    figures.hours = readInteger(parsed.durationHours).value;
    figures.minutes = readInteger(parsed.durationMinutes).value;
    figures.costHours = durationPart(parsed.durationHours);
    figures.costMinutes = durationPart(parsed.durationMinutes);
    return figures;
}

}  // namespace minzaro
