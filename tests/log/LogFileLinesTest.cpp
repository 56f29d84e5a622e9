#include <gtest/gtest.h>

#include "log/LogLines.h"
#include "log/Windows1252.h"

namespace minzaro::test {

namespace {

const std::string kEntry = "14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte";

struct LineCase {
    const char* what;
    std::string line;           // as the memo holds it (UTF-8)
    std::string listedTraffic;  // empty: not in the list
    bool keptInMemo;
};

const LineCase kCases[] = {
    {"complete entry", kEntry, "3.52 MByte", true},
    {"entry without traffic", "14.12.2025   10:00:00   11:30:00   1:30", "0.00 Kbyte", false},
    {"traffic before the meter's first count", "14.12.2003   09:05:03   10:17:14   01:12 0 KByte",
     "0 KByte", true},
    {"a plain 0 in another unit", "14.12.2003   09:05:03   10:17:14   01:12 0 MByte", "", false},
    {"empty line", "", "", false},
    {"no duration", "14.12.2003   09:05:03   10:17:14", "", true},
    {"traffic number without unit", "14.12.2003   09:05:03   10:17:14   01:12 3.52", "3.52 0.00",
     true},
    {"start time of 7 characters", "14.12.2003   9:05:03   10:17:14   01:12 3.52 MByte", "", false},
    {"end time of 9 characters", "14.12.2003   09:05:03   10:17:140   01:12 3.52 MByte", "", false},
    {"more than twelve fields", kEntry + " a b c d e f g h i j", "3.52 MByte", true},
    {"longer than 255 characters", kEntry + " " + std::string(300, 'x'), "3.52 MByte", true},
    {"one long word", std::string(400, 'x'), "", false},
    {"a character counts once, in the file's code page",
     "14.12.2003   09:05:0\xC3\xA4   10:17:14   01:12 3.52 MByte", "3.52 MByte", true},
    {"leading blanks", "   " + kEntry, "3.52 MByte", true},
};

}  // namespace

TEST(LogFileLines, list_and_memo_take_the_lines_their_rules_accept) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string stored = toWindows1252(c.line);
        const auto row = listRowOf(stored);
        EXPECT_EQ(row.has_value(), !c.listedTraffic.empty());
        if (row) {
            EXPECT_EQ((*row)[4], c.listedTraffic);
        }
        EXPECT_EQ(!prunedFromMemo(stored), c.keptInMemo);
    }
}

TEST(LogFileLines, list_row_holds_date_start_end_duration_and_traffic) {
    const auto row =
        listRowOf(toWindows1252("14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte"));
    ASSERT_TRUE(row);
    EXPECT_EQ(*row, (ListRow{"14.12.2003", "09:05:03", "10:17:14", "01:12", "3.52 MByte"}));
}

TEST(LogFileLines, prune_removes_runs_of_bad_lines_and_a_bad_last_line_in_order) {
    LinesField memo;
    memo.assign({kEntry, "", "kaputt", "14.12.2003   11:00:00   11:30:00   00:30 1.00 KByte", "0"});
    PruneMemoLines(memo);
    EXPECT_EQ(memo.items(), (std::vector<std::string>{
                                kEntry, "14.12.2003   11:00:00   11:30:00   00:30 1.00 KByte"}));
}

}  // namespace minzaro::test
