#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/LogEntry.h"
#include "model/Fields.h"

namespace minzaro {

// Which log lines the list shows and which the memo keeps after a load. Lines
// are judged in their stored form (Windows-1252), where a character is a byte,
// as the field lengths of the log count them.

// On a line read with kListDefaultTraffic appended: start and end are times of
// 8 characters, and the traffic number has a decimal point or is the "0 KByte"
// of an entry closed before the meter's first count.
[[nodiscard]] bool AcceptLogLine(const LogEntry& entry);
[[nodiscard]] bool AcceptLogLine(const LineFields& fields);

// The list row of a stored line, or nothing when the list does not show it.
[[nodiscard]] std::optional<ListRow> listRowOf(std::string_view storedLine);

// True when a stored line leaves the memo after a load: an entry of exactly four
// fields (no traffic), one whose start or end is not a time of 8 characters, or
// one whose traffic number has no decimal point (but for "0 KByte", as AcceptLogLine).
[[nodiscard]] bool prunedFromMemo(std::string_view storedLine);

// A stored line judged by the load, with one parse: whether the list shows it and
// whether the memo keeps it.
struct LineVerdict {
    LineFields entry;  // the line's fields, without a missing traffic: views into the line
    bool listed = false;
    bool kept = false;
};
[[nodiscard]] LineVerdict judgeLine(std::string_view storedLine);

// True when the line is plain ASCII, the same in Windows-1252 and in UTF-8.
[[nodiscard]] bool isAscii(std::string_view line);

// Removes the lines that prunedFromMemo names; the others keep their order.
void PruneMemoLines(LinesField& memo);

}  // namespace minzaro
