#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fakes/Rig.h"
#include "fakes/TempDir.h"
#include "log/BillingPeriod.h"
#include "log/Scramble.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "usage/Report.h"

namespace minzaro::test {

namespace {

// The figures the running program shows for a log it loaded: its dialogs loaded, the
// log read by "&Laden", with the limits' switches and the billing day of the settings.
std::string programJson(Rig& rig, const std::string& name, const std::string& day) {
    rig.program.dialogTimers();
    rig.program.dialogTimers();
    rig.state.dateText = day;
    rig.limits.time.on = rig.settings.read("zeit-aktiv") == "1" ? 1 : 0;
    rig.limits.traffic.on = rig.settings.read("traffic-aktiv") == "1" ? 1 : 0;
    rig.state.billingDay =
        static_cast<std::uint8_t>(readBillingDay(rig.settings.read("abrechnungstag")).day);
    rig.form.logFileName.setText(name);
    rig.state.scrambleKey = ScrambleKeyOf(name);
    rig.tracker.loadLog();
    return reportJson(name, day, monthFiguresOf(rig.program));
}

}  // namespace

// The report counts from the log's values alone; the window counts from the program
// that loaded the same log. Both must give every figure alike, whatever the lines,
// the tariffs, the limits and the billing day.
TEST(ReportValues, equal_the_figures_of_the_program_that_loaded_the_same_log) {
    const std::vector<std::string> lines = {
        "20.10.2026   08:00:00   10:00:00   02:00 400.00 MByte",
        "14.11.2026   23:30:00   00:30:00   01:00 100.00 MByte",
        "15.11.2026   08:00:00   11:00:00   03:00 600.00 MByte",
        "01.12.2026   08:00:00   09:30:00   01:30 1.50 MByte",
        "01.12.2026   23:50:00   00:20:00   00:30 512.00 KByte",
        "02.12.2026   10:00:00   10:45:00   00:45 1.00 GByte",
        "03.12.2026   12:00:00   13:00:00   01:00 0.01 TByte",
        "04.12.2026   18:00:00   18:05:00   00:05 2.50 Kbyte",
        "05.12.2026   07:00:00   07:30:00   00:30 0 KByte",
        "06.12.2026   07:00:00   07:30:00   00:30",             // no traffic: pruned
        "07.12.2026   7:00:00    07:30:00   00:30 1.00 MByte",  // no time: pruned
        "08.12.2026   21:00:00   23:59:00   02:59 3.5 MByte",
        "09.12.2026   10:00:00   11:00:00   01:00 2.00 MByte Ä",  // beyond ASCII
        "xx.12.2026   10:00:00   11:00:00   01:00 2.00 MByte",    // no date
        "18.12.2026   18:00:00   20:30:00   02:30 1.00 GByte",
        "20.12.2026   23:00:00   00:00:00   01:00 100.00 MByte",
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> settings;
    };
    const std::vector<std::pair<std::string, std::string>> tariffs = {
        {"aktiv1", "1"},        {"zeit_von1", "08:00"}, {"zeit_bis1", "18:00"},
        {"preis1", "2.5"},      {"aktiv2", "1"},        {"zeit_von2", "18:00"},
        {"zeit_bis2", "08:00"}, {"preis2", "1.25"},     {"wt1-1", "1"},
        {"wt1-2", "1"},         {"wt1-3", "1"},         {"wt1-4", "1"},
        {"wt1-5", "1"},         {"wt2-6", "1"},         {"wt2-7", "1"},
        {"wt2-1", "ja"},  // no flag: the box stays off
    };
    const Case cases[] = {
        {"no settings", {}},
        {"tariffs, limits on",
         {{"stunden", "10"}, {"zeit-aktiv", "1"}, {"stunden2", "2048"}, {"traffic-aktiv", "1"}}},
        {"limits that do not read",
         {{"stunden", "x"}, {"zeit-aktiv", "1"}, {"stunden2", "-3"}, {"traffic-aktiv", "1"}}},
        {"billing day", {{"abrechnungstag", "15"}, {"stunden", "3"}, {"zeit-aktiv", "1"}}},
        {"billing day unread", {{"abrechnungstag", "abc"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string name = (dir.path() / "monat.log").string();
        {
            std::vector<std::string> utf8 = lines;
            std::ofstream file(name, std::ios::binary);
            file << storedFormOf(utf8, ScrambleKeyOf(name));
        }
        Rig rig;
        rig.settings.write(tariffs);
        rig.settings.write(c.settings);
        std::ostringstream out, err;
        ASSERT_EQ(runReport({name, true, "20.12.2026"}, rig.settings, rig.clock, out, err), 0)
            << err.str();
        EXPECT_EQ(out.str(), programJson(rig, name, "20.12.2026"));
    }
}

// The report reads a long log a piece at a time: whatever piece a line's end, a CR LF or
// a stray control character falls into, it counts what the program that loaded the
// whole file counts.
TEST(ReportValues, a_long_log_read_in_pieces_counts_as_the_loaded_log) {
    struct Case {
        const char* what;
        const char* lineEnds[3];    // taken in turn
        std::size_t controlAtLine;  // a damaged line there; 0: none
    };
    const Case cases[] = {
        {"CR LF", {"\r\n", "\r\n", "\r\n"}, 0},
        {"CR LF, LF and CR", {"\r\n", "\n", "\r"}, 0},
        {"a damaged line past the first pieces", {"\r\n", "\r\n", "\r\n"}, 3000},
    };
    for (const Case& c : cases) {
        // Padding lines of every length from 1 to 60 move the line ends across the
        // pieces' boundaries.
        for (std::size_t pad = 1; pad <= 60; pad += 7) {
            SCOPED_TRACE(std::string(c.what) + ", padding " + std::to_string(pad));
            std::string plain = std::string(pad, 'x') + "\r\n";
            for (std::size_t i = 1; i < 4000; ++i) {
                char line[80];
                std::snprintf(
                    line, sizeof line,
                    "%02zu.12.2026   %02zu:%02zu:00   %02zu:%02zu:30   00:01 %zu.%02zu KByte",
                    i % 20 + 1, i % 24, i % 60, i % 24, (i + 1) % 60, i, i % 100);
                plain += i == c.controlAtLine ? std::string(
                                                    "\x01"
                                                    "damaged")
                                              : std::string(line);
                plain += c.lineEnds[i % 3];
            }
            TempDir dir;
            const std::string name = (dir.path() / "lang.log").string();
            scrambleBytes(plain, 0, ScrambleKeyOf(name));
            std::ofstream(name, std::ios::binary) << plain;
            Rig rig;
            rig.settings.write({{"stunden", "40"}, {"zeit-aktiv", "1"}});
            std::ostringstream out, err;
            ASSERT_EQ(runReport({name, true, "20.12.2026"}, rig.settings, rig.clock, out, err), 0)
                << err.str();
            EXPECT_EQ(out.str(), programJson(rig, name, "20.12.2026"));
        }
    }
}

}  // namespace minzaro::test
