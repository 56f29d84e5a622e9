#include "log/LogLines.h"

#include <algorithm>

#include "log/Windows1252.h"

namespace minzaro {

namespace {

// The count of parts of a traffic number split at its decimal point.
int decimalParts(const std::string& number) {
    FieldArray parts;
    return SplitFields(number, '.', parts);
}

bool startAndEndAreTimes(const FieldArray& fields) {
    return fields.field(2).size() == 8 && fields.field(3).size() == 8;
}

// A traffic number has its decimal point, except the plain "0" that an entry
// carries when it closed before the meter's first count ("0 KByte"): the program
// writes that entry itself and must read it back.
bool isTrafficNumber(const FieldArray& fields) {
    if (fields.field(5) == "0" && fields.field(6) == "KByte") return true;
    return decimalParts(fields.field(5)) != 1;
}

}  // namespace

bool AcceptLogLine(const FieldArray& fields) {
    return startAndEndAreTimes(fields) && isTrafficNumber(fields);
}

std::optional<ListRow> listRowOf(std::string_view storedLine, FieldArray& fields) {
    // The split reads at most 255 characters, so a longer line needs no more.
    thread_local std::string line;
    line.assign(storedLine.substr(0, 255));
    line += kListDefaultTraffic;
    SplitFields(line, ' ', fields);
    if (!AcceptLogLine(fields)) return std::nullopt;
    return ListRow{fromWindows1252(fields.field(1)), fromWindows1252(fields.field(2)),
                   fromWindows1252(fields.field(3)), fromWindows1252(fields.field(4)),
                   fromWindows1252(fields.field(5) + " " + fields.field(6))};
}

bool prunedFromMemo(std::string_view storedLine, FieldArray& fields) {
    return SplitFields(storedLine, ' ', fields) == 4 || !startAndEndAreTimes(fields) ||
           !isTrafficNumber(fields);
}

void PruneMemoLines(LinesField& memo, FieldArray& fields) {
    std::vector<std::string> kept = memo.items();
    std::erase_if(
        kept, [&](const std::string& line) { return prunedFromMemo(toWindows1252(line), fields); });
    if (kept.size() != memo.size()) memo.assign(std::move(kept));
}

}  // namespace minzaro
