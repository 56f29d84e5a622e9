/*
 * Parses one log line once and turns its fields into the date, time texts, minutes and bytes that
 * the usage figures add up.
 */
#include "usage/UsageLine.h"

#include "log/LogEntry.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"

namespace minzaro {

UsageLine usageLineOf(const std::string& line) {
    UsageLine usage;
    // A line without traffic fields reads as 0 KByte, as in the limit watch.
    const LogEntry entry = LogEntry::parse(line, LogEntry::kZeroTraffic);
    usage.date = calendarDateOf(entry.date);
    if (entry.start.size() == 8) usage.start = entry.start;
    if (entry.end.size() == 8) usage.end = entry.end;
    const long double number = readDecimal(entry.trafficNumber).value;
    // The unit factor leads to KByte, 1024 on to bytes.
    usage.bytes = number * LoggedUnitFactor(entry.trafficUnit) * 1024;
    // Hours widen to 64 bits before multiplying, so large counts don't overflow; 2 and 5 give 125.
    usage.minutes = std::int64_t{readInteger(entry.durationHours).value} * 60 +
                    readInteger(entry.durationMinutes).value;
    return usage;
}

}  // namespace minzaro
