/*
 * Follows log lines into the three places a load takes them to: the list, the memo and the figures
 * the counts read. One table drives most of the tests and says for each line which traffic the
 * list shows and whether the memo keeps it. What a LogFile makes of the whole file is then held
 * against results worked out line by line, from the list and prune rules and from a separate
 * reading of the figures. Memo lines are UTF-8, while the two rules take Windows-1252, so the
 * tests convert before they ask them.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "fakes/FakeUserInterface.h"
#include "fakes/TempDir.h"
#include "log/BillingPeriod.h"
#include "log/Calendar.h"
#include "log/EntryFigures.h"
#include "log/FileBytes.h"
#include "log/LogFile.h"
#include "log/LogLines.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "model/FieldArray.h"
#include "model/NumberReading.h"

namespace minzaro::test {

namespace {

const std::string kEntry = "14.12.2003   09:05:03   10:17:14   01:12 3.52 MByte";

struct LineCase {
    const char* what;
    std::string line;           // as the memo holds it (UTF-8)
    std::string listedTraffic;  // empty: not in the list
    // Independent of the list: an entry without traffic is listed but not kept, one without a
    // duration is kept but not listed.
    bool keptInMemo;
};

// Two rows need a second look. A traffic of 3.52 without unit is listed as "3.52 0.00", because
// the list's default "0.00 Kbyte" is put behind the line and its number lands in the unit's field.
// The start time with an umlaut has 9 bytes in UTF-8 but 8 in the code page, so it passes where 7
// or 9 characters do not.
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
    {"traffic label that was empty", "14.12.2003   09:05:03   10:17:14   01:12 ", "0.00 Kbyte",
     true},
    {"hand-edited figures beyond every range",
     "31.12.99999999   99999:05:03   10:17:14   77777:88888 9.99 GByte", "", false},
    {"hand-edited duration beyond a day", "14.12.2003   09:05:03   10:17:14   40000:99 1.00 KByte",
     "1.00 KByte", true},
    {"a character of the code page in the traffic",
     "14.12.2003   09:05:03   10:17:14   01:12 3.52 MB\xC3\xBCte", "3.52 MB\xC3\xBCte", true},
};

// The figures of a line as each count read it before the figures were kept: the
// traffic with a missing traffic read as 0 KByte, the duration's fields as whole
// numbers for the limits and as 8-bit parts for the costs.
EntryFigures figuresReadLineByLine(const std::string& line) {
    // The two readings differ when fields are missing. With date, start and end alone, plain has
    // an empty duration, while in zero the 0 of "0 KByte" moves up into the duration's field.
    const LogEntry plain = LogEntry::parse(line);
    const LogEntry zero = LogEntry::parse(line, LogEntry::kZeroTraffic);
    EntryFigures f;
    f.kbyte = zero.kbyte();
    // A date that is no calendar date leaves day, month and year as EntryFigures sets them up; the
    // weekday below is worked out regardless.
    if (const auto date = calendarDateOf(plain.date)) {
        f.day = date->day;
        f.month = date->month;
        f.year = date->year;
    }
    FieldArray fields;
    SplitFields(zero.date, '.', fields);
    // Has to come before the next SplitFields, which uses the same array for the start time. The
    // fields count from 1.
    f.weekday = WeekdayOf(leadingNumber(fields.field(1)), leadingNumber(fields.field(2)),
                          leadingNumber(fields.field(3)));
    SplitFields(zero.start, ':', fields);
    f.startHours = leadingNumber(fields.field(1));
    f.startMinutes = leadingNumber(fields.field(2));
    // The value is taken without asking whether the reading was ok, unlike in part below.
    f.hours = readInteger(plain.durationHours).value;
    f.minutes = readInteger(plain.durationMinutes).value;
    const auto part = [](const std::string& text) {
        const IntegerReading r = readInteger(text);
        // The cast keeps the low 8 bits: 40000 = 156 * 256 + 64 would become 64. A reading that is
        // not ok gives 0.
        return r.ok ? static_cast<std::uint8_t>(r.value) : std::uint8_t{0};
    };
    f.costHours = part(zero.durationHours);
    f.costMinutes = part(zero.durationMinutes);
    return f;
}

// Applies no list rule and no default traffic, so a line that listRowOf turns down still gives a
// row here.
ListRow listRowFieldsAsParsed(const LogEntry& entry) {
    return {entry.date, entry.start, entry.end, entry.duration, entry.traffic()};
}

void expectSameFigures(const EntryFigures& kept, const EntryFigures& read) {
    // Compared exactly, without a tolerance: both sides come from the same text by the same
    // reading, so any difference is an error.
    EXPECT_EQ(kept.kbyte, read.kbyte);
    EXPECT_EQ(std::tie(kept.day, kept.month, kept.year), std::tie(read.day, read.month, read.year));
    EXPECT_EQ(std::tie(kept.weekday, kept.startHours, kept.startMinutes, kept.hours, kept.minutes),
              std::tie(read.weekday, read.startHours, read.startMinutes, read.hours, read.minutes));
    EXPECT_EQ(std::tie(kept.costHours, kept.costMinutes),
              std::tie(read.costHours, read.costMinutes));
}

}  // namespace

// A loaded log is held once: the list's rows are worked out from the memo's store when
// shown, and the figures are kept from the load's own parse. What the list shows, what
// the memo keeps and what the counts read must be what each line gives on its own.
TEST(LogFileLines, a_loaded_log_shows_keeps_and_counts_each_line_as_read_on_its_own) {
    TempDir dir;
    MainWindowFields form;
    TrackerState state;
    FakeUserInterface ui;
    LogFile log{form, state, ui};
    const std::string path = dir.file("verbindungen.log");
    form.logFileName.setText(path);
    // Must be the key that storedFormOf is given below, or the load could not read the file.
    state.scrambleKey = '/';

    std::vector<std::string> lines;
    std::vector<ListRow> listed;
    std::vector<std::string> kept;
    for (const auto& c : kCases) {
        lines.push_back(c.line);
        // Asks each rule about the line on its own. The memo is expected to hold the line whole,
        // even one longer than the 255 characters that are parsed.
        if (auto row = listRowOf(toWindows1252(c.line))) listed.push_back(*row);
        if (!prunedFromMemo(toWindows1252(c.line))) kept.push_back(c.line);
    }
    writeBytes(path, storedFormOf(lines, '/'));
    log.loadLog();

    // Both sides hold 11 lines here, but not the same ones, so comparing the sizes would not be
    // enough.
    EXPECT_EQ(form.logRows.items(), listed);
    EXPECT_EQ(form.logLines.items(), kept);
    // There is one set of figures for each memo line, at the same index. The loop relies on it,
    // hence ASSERT.
    ASSERT_EQ(log.figures().size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kept[i]);
        expectSameFigures(log.figures().at(i), figuresReadLineByLine(kept[i]));
    }

    // Lines the tick adds are counted from their own parse, and listed as it logged them.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The line must be in the memo first, as listLoggedEntry takes the entry from there.
        // Neither rule is applied on this way: even the empty line gets a row and figures.
        form.logLines.add(c.line);
        log.listLoggedEntry();
        EXPECT_EQ(form.logRows.at(form.logRows.size() - 1),
                  listRowFieldsAsParsed(LogEntry::parse(c.line)));
        expectSameFigures(log.figures().at(form.logLines.size() - 1),
                          figuresReadLineByLine(c.line));
    }
}

TEST(LogFileLines, list_and_memo_take_the_lines_their_rules_accept) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string stored = toWindows1252(c.line);
        const auto row = listRowOf(stored);
        // An empty traffic in the table stands for no row at all, since a listed row shows at
        // least the default.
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
    // The empty line and "kaputt" are neighbours: a loop that steps on after a removal would miss
    // the second. The "0" checks the same at the end of the memo.
    PruneMemoLines(memo);
    EXPECT_EQ(memo.items(), (std::vector<std::string>{
                                kEntry, "14.12.2003   11:00:00   11:30:00   00:30 1.00 KByte"}));
}

}  // namespace minzaro::test
