#include "log/LogLines.h"

#include <algorithm>

#include "log/Windows1252.h"

namespace minzaro {

namespace {

// True unless the number splits at its decimal point into exactly one part (as
// SplitFields counts them: points before the first digit open no part, a point after
// it opens one even at the end), without taking it apart: every line is judged.
bool notOnePart(std::string_view number) {
    if (number.size() > 255) number = number.substr(0, 255);
    if (number.empty()) return true;
    const std::size_t first = number.find_first_not_of('.');
    return first != std::string_view::npos && number.find('.', first) != std::string_view::npos;
}

// A traffic number has its decimal point, except the plain "0" that an entry
// carries when it closed before the meter's first count ("0 KByte"): the program
// writes that entry itself and must read it back.
bool isTrafficNumber(std::string_view number, std::string_view unit) {
    if (number == "0" && unit == "KByte") return true;
    return notOnePart(number);
}

bool prunedFromMemo(const LogEntry& entry) {
    return entry.fieldCount == 4 || !entry.startAndEndAreTimes() ||
           !isTrafficNumber(entry.trafficNumber, entry.trafficUnit);
}

}  // namespace

bool AcceptLogLine(const LogEntry& entry) {
    return entry.startAndEndAreTimes() && isTrafficNumber(entry.trafficNumber, entry.trafficUnit);
}

bool AcceptLogLine(const LineFields& fields) {
    return fields.startAndEndAreTimes() &&
           isTrafficNumber(fields.trafficNumber, fields.trafficUnit);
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
    verdict.entry = LineFields::of(storedLine);
    // What both judge, judged once.
    const bool accepted = AcceptLogLine(verdict.entry);
    verdict.kept = verdict.entry.fieldCount != 4 && accepted;
    verdict.listed = verdict.entry.ignoresMissingTraffic(storedLine)
                         ? accepted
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
