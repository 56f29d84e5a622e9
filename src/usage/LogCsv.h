#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minzaro {

// The log for a spreadsheet: UTF-8, a header row, fields quoted where they need it,
// each record ended by CR LF. Per line: start and end as ISO date and time (an end
// before the start lies on the next day), the duration in minutes, the traffic in
// bytes, and the line as logged. Fields a line lacks stay empty.
[[nodiscard]] std::string logCsv(const std::vector<std::string>& lines);

// A field as a CSV file holds it: in double quotes, its own quotes doubled, when it
// contains a comma, a quote or a line break.
[[nodiscard]] std::string csvField(std::string_view text);

}  // namespace minzaro
