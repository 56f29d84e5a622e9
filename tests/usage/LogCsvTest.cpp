#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "usage/LogCsv.h"
#include "usage/UsageFixture.h"

namespace minzaro::test {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

// Every traffic unit, a connection over midnight, a line without traffic, and a
// hand-edited line that needs quoting.
TEST(LogCsv, matches_the_fixture) {
    EXPECT_EQ(logCsv(linesOf(usageFixture("log-lines.txt"))), usageFixture("log.csv"));
}

TEST(LogCsv, quotes_only_fields_that_need_it) {
    EXPECT_EQ(csvField("01.12.2026   08:00:00"), "01.12.2026   08:00:00");
    EXPECT_EQ(csvField("a,b"), "\"a,b\"");
    EXPECT_EQ(csvField("ein \"Wort\""), "\"ein \"\"Wort\"\"\"");
    EXPECT_EQ(csvField("zwei\nZeilen"), "\"zwei\nZeilen\"");
}

// The end stays as logged; the next day only where the logged duration spans midnight,
// an hour either way allowed for a clock change.
TEST(LogCsv, puts_the_end_on_the_next_day_only_when_the_duration_says_so) {
    const struct {
        const char* line;
        const char* moments;
    } cases[] = {
        {"25.10.2026   02:58:10   02:02:40   00:05 1.00 MByte",  // autumn's change
         "2026-10-25T02:58:10,2026-10-25T02:02:40,5"},
        {"12.12.2026   14:30:00   14:25:20   00:05 1.00 MByte",  // a clock set back
         "2026-12-12T14:30:00,2026-12-12T14:25:20,5"},
        {"29.03.2026   01:58:00   03:03:30   00:06 1.00 MByte",  // spring's change
         "2026-03-29T01:58:00,2026-03-29T03:03:30,6"},
        {"12.12.2026   23:50:00   00:10:00   00:20 1.00 MByte",  // over midnight
         "2026-12-12T23:50:00,2026-12-13T00:10:00,20"},
        {"25.10.2026   23:30:00   23:10:00   23:40 1.00 MByte",  // a day long, autumn
         "2026-10-25T23:30:00,2026-10-26T23:10:00,1420"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto lines = linesOf(logCsv({c.line}));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[1].starts_with(c.moments)) << lines[1];
    }
}

TEST(LogCsv, leaves_the_moments_of_a_line_without_date_or_times_empty) {
    EXPECT_EQ(logCsv({"Müll"}),
              "Beginn,Ende,Dauer (Minuten),Traffic (Bytes),Eintrag\r\n,,0,0,Müll\r\n");
}

}  // namespace minzaro::test
