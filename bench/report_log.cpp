// Writes a log of many years for bench/report_bench.sh, in its stored form under the
// key of its name: entries every few hours, the last ones on the given day.
//
// Usage: report_log FILE ENTRIES DD.MM.YYYY

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "log/StoredLog.h"
#include "log/Windows1252.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: report_log FILE ENTRIES DD.MM.YYYY\n");
        return 2;
    }
    const std::string name = argv[1];
    const int count = std::atoi(argv[2]);
    int day = 0, month = 0, year = 0;
    if (std::sscanf(argv[3], "%d.%d.%d", &day, &month, &year) != 3) return 2;
    using namespace std::chrono;
    const sys_days last{std::chrono::year{year} / month / day};
    // About twenty connections a day, oldest first.
    constexpr int kPerDay = 20;
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int back = (count - 1 - i) / kPerDay;
        const year_month_day date{last - days{back}};
        const int slot = i % kPerDay;
        const int startMinute = slot * 70 + i % 7;
        const int length = 5 + (i * 37) % 60;
        const int endMinute = (startMinute + length) % 1440;
        char line[96];
        std::snprintf(line, sizeof line,
                      "%02u.%02u.%04d   %02d:%02d:%02d   %02d:%02d:%02d   %02d:%02d %d.%02d %s",
                      unsigned(date.day()), unsigned(date.month()), int(date.year()),
                      startMinute / 60, startMinute % 60, i % 60, endMinute / 60, endMinute % 60,
                      (i * 7) % 60, length / 60, length % 60, (i * 13) % 900, i % 100,
                      i % 3 == 0 ? "MByte" : "KByte");
        lines.emplace_back(line);
    }
    std::ofstream file(name, std::ios::binary);
    file << minzaro::storedFormOf(lines, minzaro::ScrambleKeyOf(name));
    return file ? 0 : 1;
}
