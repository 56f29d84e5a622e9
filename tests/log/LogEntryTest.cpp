/*
 * Checks how a log line is split into an entry and written back, on text in memory without a file.
 * Parse followed by format has to give back the program's own lines unchanged and bring loosely
 * spaced ones into the same form. The table test looks at the single fields between these two
 * steps, and at the text that stands in for a missing traffic. The last test follows the traffic
 * on into kbyte(), where number and unit become one count.
 */
#include <gtest/gtest.h>

#include <string>

#include "log/LogEntry.h"
#include "log/LogLines.h"

namespace minzaro::test {
namespace {

const std::string kEntry = "14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte";

TEST(LogEntry, the_lines_the_program_writes_read_back_to_themselves) {
    const char* const lines[] = {
        "14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte",
        "01.02.2025   23:59:10   00:01:00   00:02 1023.50 KByte",
        "31.12.2025   08:00:00   12:00:01   04:01 2.25 GByte",
        "28.02.2026   06:00:00   10:00:00   100:01 1.00 TByte",
        "14.12.2003   09:05:03   09:05:40   00:01 0 KByte",
        "14.12.2025   10:00:00   11:30:00   01:30",   // the journal's form
        "14.12.2025   10:00:00   11:30:00   01:30 ",  // closed with an empty traffic label
    };
    // The last two lines differ by one trailing blank. Parse has to remember that a traffic field
    // was opened, even an empty one, or the closed form would come back as the journal's form.
    for (const std::string line : lines)
        EXPECT_EQ(LogEntry::parse(line).format(), line);

    // This overload works from pieces, before there is an entry: date and start already joined by
    // three blanks, the end, the duration as numbers and the traffic as text. Duration{1, 12} is
    // padded to 01:12.
    EXPECT_EQ(LogEntry::format("14.12.2003   09:05:03", "10:17:14", Duration{1, 12}, "3.52 MByte"),
              kEntry);
    // Two digits are the least for the hours, not a width to cut to: 100 hours and 1 minute give
    // 100:01.
    EXPECT_EQ(LogEntry::format("28.02.2026   06:00:00", "10:00:00", Duration{100, 1}, "1.00 TByte"),
              "28.02.2026   06:00:00   10:00:00   100:01 1.00 TByte");
}

TEST(LogEntry, hand_edited_lines_read_field_by_field) {
    struct Case {
        const char* what;
        std::string line;
        // Joined to the end of the line by a blank, even if the line has its own traffic. Its
        // words take whichever fields come next, so an empty line gets 0 as its date and KByte as
        // its start.
        std::string_view missingTraffic;
        // Counts what was split off, named or not: a complete line with the zero traffic behind it
        // gives 6 + 2 = 8, and an empty field opened by a trailing blank counts too.
        int fieldCount;
        std::string date, start, end, duration, number, unit;
        // The duration cut at its colon. Without a colon, as in "4", the whole text is the hours
        // and the minutes stay empty.
        std::string hours, minutes;
    };
    // Some lengths are exact. The first 45 characters of kEntry end behind 3.52, so the unit is
    // missing. Of 60 fours 50 are kept, and the :5 behind them is lost with the rest. "1 2 3 4"
    // and 243 blanks make 250 characters; the joining blank, the 0, a blank and KB reach 255, so
    // "yte" is cut off.
    const Case cases[] = {
        {.what = "runs of blanks count as one",
         .line = "  14.12.2003 09:05:03     10:17:14   01:12   3.52  MByte",
         .missingTraffic = {},
         .fieldCount = 6,
         .date = "14.12.2003",
         .start = "09:05:03",
         .end = "10:17:14",
         .duration = "01:12",
         .number = "3.52",
         .unit = "MByte",
         .hours = "01",
         .minutes = "12"},
        {.what = "a trailing blank opens an empty field",
         .line = kEntry + "  ",
         .missingTraffic = {},
         .fieldCount = 7,
         .date = "14.12.2003",
         .start = "09:05:03",
         .end = "10:17:14",
         .duration = "01:12",
         .number = "3.52",
         .unit = "MByte",
         .hours = "01",
         .minutes = "12"},
        {.what = "no traffic reads the counting readers' zero",
         .line = "14.12.2025   10:00:00   11:30:00   01:30",
         .missingTraffic = LogEntry::kZeroTraffic,
         .fieldCount = 6,
         .date = "14.12.2025",
         .start = "10:00:00",
         .end = "11:30:00",
         .duration = "01:30",
         .number = "0",
         .unit = "KByte",
         .hours = "01",
         .minutes = "30"},
        {.what = "no traffic reads the list's default",
         .line = "14.12.2025   10:00:00   11:30:00   01:30",
         .missingTraffic = kListDefaultTraffic,
         .fieldCount = 7,
         .date = "14.12.2025",
         .start = "10:00:00",
         .end = "11:30:00",
         .duration = "01:30",
         .number = "0.00",
         .unit = "Kbyte",
         .hours = "01",
         .minutes = "30"},
        {.what = "a number without unit takes the default's number as unit",
         .line = kEntry.substr(0, 45),
         .missingTraffic = LogEntry::kZeroTraffic,
         .fieldCount = 7,
         .date = "14.12.2003",
         .start = "09:05:03",
         .end = "10:17:14",
         .duration = "01:12",
         .number = "3.52",
         .unit = "0",
         .hours = "01",
         .minutes = "12"},
        {.what = "a complete line ignores the default",
         .line = kEntry,
         .missingTraffic = LogEntry::kZeroTraffic,
         .fieldCount = 8,
         .date = "14.12.2003",
         .start = "09:05:03",
         .end = "10:17:14",
         .duration = "01:12",
         .number = "3.52",
         .unit = "MByte",
         .hours = "01",
         .minutes = "12"},
        {.what = "missing fields stay empty",
         .line = "14.12.2003   09:05:03",
         .missingTraffic = {},
         .fieldCount = 2,
         .date = "14.12.2003",
         .start = "09:05:03",
         .end = "",
         .duration = "",
         .number = "",
         .unit = "",
         .hours = "",
         .minutes = ""},
        {.what = "an empty line with the default",
         .line = "",
         .missingTraffic = LogEntry::kZeroTraffic,
         .fieldCount = 2,
         .date = "0",
         .start = "KByte",
         .end = "",
         .duration = "",
         .number = "",
         .unit = "",
         .hours = "",
         .minutes = ""},
        {.what = "a field keeps 50 characters",
         .line = "1 2 3 " + std::string(60, '4') + ":5",
         .missingTraffic = {},
         .fieldCount = 4,
         .date = "1",
         .start = "2",
         .end = "3",
         .duration = std::string(50, '4'),
         .number = "",
         .unit = "",
         .hours = std::string(50, '4'),
         .minutes = ""},
        {.what = "only 255 characters are read",
         .line = kEntry + " " + std::string(300, 'y'),
         .missingTraffic = LogEntry::kZeroTraffic,
         .fieldCount = 7,
         .date = "14.12.2003",
         .start = "09:05:03",
         .end = "10:17:14",
         .duration = "01:12",
         .number = "3.52",
         .unit = "MByte",
         .hours = "01",
         .minutes = "12"},
        {.what = "the read limit cuts the default short",
         .line = "1 2 3 4" + std::string(243, ' '),
         .missingTraffic = LogEntry::kZeroTraffic,
         .fieldCount = 6,
         .date = "1",
         .start = "2",
         .end = "3",
         .duration = "4",
         .number = "0",
         .unit = "KB",
         .hours = "4",
         .minutes = ""},
        {.what = "three hour digits",
         .line = "28.02.2026   06:00:00   10:00:00   100:01 1.00 TByte",
         .missingTraffic = {},
         .fieldCount = 6,
         .date = "28.02.2026",
         .start = "06:00:00",
         .end = "10:00:00",
         .duration = "100:01",
         .number = "1.00",
         .unit = "TByte",
         .hours = "100",
         .minutes = "01"},
    };
    for (const auto& c : cases) {
        // The whole table shares the assertions below, so the trace has to name the row that
        // failed.
        SCOPED_TRACE(c.what);
        const LogEntry e = LogEntry::parse(c.line, c.missingTraffic);
        EXPECT_EQ(e.fieldCount, c.fieldCount);
        EXPECT_EQ(e.date, c.date);
        EXPECT_EQ(e.start, c.start);
        EXPECT_EQ(e.end, c.end);
        EXPECT_EQ(e.duration, c.duration);
        EXPECT_EQ(e.trafficNumber, c.number);
        EXPECT_EQ(e.trafficUnit, c.unit);
        EXPECT_EQ(e.durationHours, c.hours);
        EXPECT_EQ(e.durationMinutes, c.minutes);
    }
}

TEST(LogEntry, hand_edited_lines_format_in_the_program_s_own_form) {
    // The blank at the end of this line opens an empty seventh field, which format leaves out.
    EXPECT_EQ(LogEntry::parse("  14.12.2003 09:05:03     10:17:14   01:12   3.52  MByte ").format(),
              kEntry);
    // The gaps before end and duration are written although both are empty, 3 + 3 = 6 blanks. No
    // blank for a traffic follows them.
    EXPECT_EQ(LogEntry::parse("14.12.2003   09:05:03").format(), "14.12.2003   09:05:03      ");
}

TEST(LogEntry, traffic_counts_in_kbyte_with_the_old_unit_spelling) {
    // The fixed part has four fields and ends in a blank, so the number and unit under test become
    // the fifth and sixth.
    const auto kbyte = [](const std::string& traffic) {
        return LogEntry::parse("14.12.2003   09:05:03   10:17:14   01:12 " + traffic).kbyte();
    };
    // One MByte is 1024 KByte: 3.50 * 1024 = 3584.
    EXPECT_NEAR(static_cast<double>(kbyte("3.50 MByte")), 3584.0, 1e-9);
    EXPECT_NEAR(static_cast<double>(kbyte("2.00 Kbyte")), 2.0, 1e-12);
    // A decimal comma or an unknown unit makes the whole traffic zero. It is no error, and the 3
    // before the comma is not counted either.
    EXPECT_EQ(kbyte("3,52 MByte"), 0.0L);
    EXPECT_EQ(kbyte("3.52 Bytes"), 0.0L);
    EXPECT_EQ(
        LogEntry::parse("14.12.2025   10:00:00   11:30:00   01:30", LogEntry::kZeroTraffic).kbyte(),
        0.0L);
}

}  // namespace
}  // namespace minzaro::test
