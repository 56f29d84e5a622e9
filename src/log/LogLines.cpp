#include "log/LogLines.h"

#include <algorithm>

#include "log/Windows1252.h"
#include "model/FieldArray.h"

namespace minzaro {

namespace {

// The count of parts of a traffic number split at its decimal point.
int decimalParts(const std::string& number) {
    FieldArray parts;
    return SplitFields(number, '.', parts);
}

// A traffic number has its decimal point, except the plain "0" that an entry
// carries when it closed before the meter's first count ("0 KByte"): the program
// writes that entry itself and must read it back.
bool isTrafficNumber(const LogEntry& entry) {
    if (entry.trafficNumber == "0" && entry.trafficUnit == "KByte") return true;
    return decimalParts(entry.trafficNumber) != 1;
}

bool prunedFromMemo(const LogEntry& entry) {
    return entry.fieldCount == 4 || !entry.startAndEndAreTimes() || !isTrafficNumber(entry);
}

}  // namespace

bool AcceptLogLine(const LogEntry& entry) {
    return entry.startAndEndAreTimes() && isTrafficNumber(entry);
}

std::optional<ListRow> listRowOf(std::string_view storedLine) {
    const LogEntry entry = LogEntry::parse(storedLine, kListDefaultTraffic);
    if (!AcceptLogLine(entry)) return std::nullopt;
    return ListRow{fromWindows1252(entry.date), fromWindows1252(entry.start),
                   fromWindows1252(entry.end), fromWindows1252(entry.duration),
                   fromWindows1252(entry.traffic())};
}

bool prunedFromMemo(std::string_view storedLine) {
    return prunedFromMemo(LogEntry::parse(storedLine));
}

LineVerdict judgeLine(std::string_view storedLine) {
    LineVerdict verdict;
    verdict.entry = LogEntry::parse(storedLine);
    verdict.kept = !prunedFromMemo(verdict.entry);
    verdict.listed = verdict.entry.ignoresMissingTraffic(storedLine)
                         ? AcceptLogLine(verdict.entry)
                         : AcceptLogLine(LogEntry::parse(storedLine, kListDefaultTraffic));
    return verdict;
}

bool isAscii(std::string_view line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void PruneMemoLines(LinesField& memo) {
    std::vector<std::string> kept = memo.items();
    std::erase_if(kept,
                  [](const std::string& line) { return prunedFromMemo(toWindows1252(line)); });
    if (kept.size() != memo.size()) memo.assign(kept);
}

}  // namespace minzaro
