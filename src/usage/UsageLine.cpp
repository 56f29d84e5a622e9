#include "usage/UsageLine.h"

#include "model/TrafficText.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"

namespace minzaro {

namespace {

constexpr int kCentury = 2000;

}  // namespace

std::optional<CalendarDate> calendarDateOf(const std::string& dateText) {
    FieldArray fields;
    if (SplitFields(dateText, '.', fields) != 3) return std::nullopt;
    const IntegerReading day = readInteger(fields.field(1));
    const IntegerReading month = readInteger(fields.field(2));
    const IntegerReading year = readInteger(fields.field(3));
    if (!day.ok || !month.ok || !year.ok) return std::nullopt;
    if (day.value < 1 || day.value > 31 || month.value < 1 || month.value > 12 || year.value < 0)
        return std::nullopt;
    return CalendarDate{day.value, month.value,
                        year.value < 100 ? year.value + kCentury : year.value};
}

UsageLine usageLineOf(const std::string& line) {
    UsageLine usage;
    FieldArray fields;
    // A line without traffic fields reads as 0 KByte, as in the limit watch.
    const int count = SplitFields(line + " 0 KByte", ' ', fields);
    usage.date = calendarDateOf(fields.field(1));
    if (count >= 2 && fields.field(2).size() == 8) usage.start = fields.field(2);
    if (count >= 3 && fields.field(3).size() == 8) usage.end = fields.field(3);
    const long double number = readDecimal(fields.field(5)).value;
    std::string unit = fields.field(6);
    if (unit.size() >= 2 && unit[1] == 'b') unit[1] = 'B';  // "Kbyte" as older logs wrote it
    usage.bytes = number * KByteFactor(unit) * 1024;

    const std::string duration = fields.field(4);
    SplitFields(duration, ':', fields);
    usage.minutes =
        std::int64_t{readInteger(fields.field(1)).value} * 60 + readInteger(fields.field(2)).value;
    return usage;
}

}  // namespace minzaro
