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

TEST(LogCsv, leaves_the_moments_of_a_line_without_date_or_times_empty) {
    EXPECT_EQ(logCsv({"Müll"}),
              "Beginn,Ende,Dauer (Minuten),Traffic (Bytes),Eintrag\r\n,,0,0,Müll\r\n");
}

}  // namespace minzaro::test
