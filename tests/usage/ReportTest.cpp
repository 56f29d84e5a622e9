#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fakes/ProgramRun.h"
#include "fakes/TempDir.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "platform/linux/settings/LinuxSettingsStore.h"
#include "usage/UsageFixture.h"

namespace minzaro::test {

namespace {

// A month's log in December, the stored tariffs (one row, all day, every day, 2.5
// cents a minute) and both limits on: 10 hours and 2048 MByte.
struct ReportRig {
    ReportRig() {
        LinuxSettingsStore settings((dir.path() / "config/traskel/minzaro.conf").string());
        std::vector<std::pair<std::string, std::string>> values = {
            {"datei-name", "dez.log"}, {"aktiv1", "1"},        {"zeit_von1", "00:00"},
            {"zeit_bis1", "00:00"},    {"preis1", "2.5"},      {"stunden", "10"},
            {"schalter1", "1"},        {"zeit-aktiv", "1"},    {"stunden2", "2048"},
            {"schalter1a", "1"},       {"traffic-aktiv", "1"},
        };
        for (int column = 1; column <= 7; ++column)
            values.emplace_back("wt1-" + std::to_string(column), "1");
        settings.write(values);
        const std::vector<std::string> log = {
            "01.12.2026   08:00:00   09:30:00   01:30 150.00 MByte",
            "02.12.2026   20:00:00   21:15:00   01:15 1.20 GByte",
            "05.12.2026   10:00:00   10:45:00   00:45 300.00 MByte",
            "10.12.2026   09:00:00   11:30:00   02:30 512.00 KByte",
        };
        std::ofstream file(dir.path() / "dez.log", std::ios::binary);
        file << storedFormOf(log, ScrambleKeyOf("dez.log"));
    }

    TempDir dir{TempDir::asWorkingDirectory};
};

}  // namespace

TEST(Report, prints_the_months_figures_and_the_limits_for_the_stored_log) {
    ReportRig rig;
    const ProgramRun run = runMinzaro(rig.dir, "--bericht --stand 11.12.2026");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, usageFixture("bericht.txt"));
}

TEST(Report, prints_the_same_as_json_with_numbers_as_numbers) {
    ReportRig rig;
    const ProgramRun run = runMinzaro(rig.dir, "--bericht --json --stand 11.12.2026 dez.log");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, usageFixture("bericht.json"));
}

// One log of three billing periods (from the 15th): what the figures count with
// the billing day on, and with it off (the whole log, over December's days).
TEST(Report, with_a_billing_day_counts_the_current_period_of_a_log_of_three) {
    const struct {
        const char* billingDay;  // "": switched off again
        const char* fixture;
    } cases[] = {{"15", "bericht-zeitraum-an.json"}, {"", "bericht-zeitraum-aus.json"}};
    for (const auto& c : cases) {
        ReportRig rig;
        const std::vector<std::string> log = {
            "20.10.2026   08:00:00   10:00:00   02:00 400.00 MByte",
            "14.11.2026   23:30:00   00:30:00   01:00 100.00 MByte",  // counts where it began
            "15.11.2026   08:00:00   11:00:00   03:00 600.00 MByte",
            "10.12.2026   20:00:00   21:30:00   01:30 300.00 MByte",
            "15.12.2026   09:00:00   10:00:00   01:00 200.00 MByte",
            "18.12.2026   18:00:00   20:30:00   02:30 1.00 GByte",
        };
        {
            std::ofstream file(rig.dir.path() / "drei.log", std::ios::binary);
            file << storedFormOf(log, ScrambleKeyOf("drei.log"));
        }
        LinuxSettingsStore settings((rig.dir.path() / "config/traskel/minzaro.conf").string());
        settings.write("abrechnungstag", c.billingDay);
        const ProgramRun run = runMinzaro(rig.dir, "--bericht --json --stand 20.12.2026 drei.log");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, usageFixture(c.fixture)) << c.fixture;
    }
}

// A log that holds days after the report's own: they count neither in the month
// nor in its billing period, which here runs on past the new year.
TEST(Report, counts_no_line_dated_after_its_day) {
    for (const char* billingDay : {"", "15"}) {
        SCOPED_TRACE(billingDay);
        ReportRig rig;
        const std::vector<std::string> log = {
            "16.12.2026   08:00:00   09:00:00   01:00 100.00 MByte",
            "20.12.2026   23:00:00   00:00:00   01:00 100.00 MByte",  // its day counts whole
            "21.12.2026   08:00:00   10:00:00   02:00 100.00 MByte",
            "02.01.2027   08:00:00   10:00:00   02:00 100.00 MByte",
        };
        {
            std::ofstream file(rig.dir.path() / "spaet.log", std::ios::binary);
            file << storedFormOf(log, ScrambleKeyOf("spaet.log"));
        }
        LinuxSettingsStore settings((rig.dir.path() / "config/traskel/minzaro.conf").string());
        settings.write("abrechnungstag", billingDay);
        const ProgramRun run = runMinzaro(rig.dir, "--bericht --json --stand 20.12.2026 spaet.log");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\"minuten\": 120,"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"traffic_bytes\": 209715200,"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"verbraucht_minuten\": 120,"), std::string::npos) << run.out;
    }
}

// The running program journals the connection under way ("tz", "tz1"). The report
// counts it when it began on the report's day, and only once: a journal whose close
// reached the log (killed before it emptied the journal) is the logged line.
TEST(Report, counts_the_journalled_connection_of_today_once) {
    const std::string journal = "11.12.2026   14:00:00   15:15:00   01:15";
    struct Case {
        const char* what;
        std::string entry;       // "tz"
        const char* loggedLine;  // in the log besides its four lines, or none
        int minutes;             // the log's 360 and what counts of the connection
        const char* log = "";    // the stored log, or a copy of it under another name
    };
    const Case cases[] = {
        {"today", journal, nullptr, 360 + 75},
        {"yesterday", "10.12.2026   14:00:00   15:15:00   01:15", nullptr, 360},
        {"logged as journalled", journal, "11.12.2026   14:00:00   15:15:00   01:15 250.00 MByte",
         360 + 75},
        {"logged a second later", journal, "11.12.2026   14:00:00   15:15:01   01:16 250.01 MByte",
         360 + 76},
        {"another log", journal, nullptr, 360, "dez2.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportRig rig;
        if (c.loggedLine) {
            std::vector<std::string> log = {
                "01.12.2026   08:00:00   09:30:00   01:30 150.00 MByte",
                "02.12.2026   20:00:00   21:15:00   01:15 1.20 GByte",
                "05.12.2026   10:00:00   10:45:00   00:45 300.00 MByte",
                "10.12.2026   09:00:00   11:30:00   02:30 512.00 KByte",
                c.loggedLine,
            };
            std::ofstream file(rig.dir.path() / "dez.log", std::ios::binary);
            file << storedFormOf(log, ScrambleKeyOf("dez.log"));
        }
        LinuxSettingsStore settings((rig.dir.path() / "config/traskel/minzaro.conf").string());
        settings.write({{"tz", c.entry}, {"tz1", "250.00 MByte"}});
        if (*c.log != '\0')
            std::filesystem::copy_file(rig.dir.path() / "dez.log", rig.dir.path() / c.log);
        const ProgramRun run =
            runMinzaro(rig.dir, std::string("--bericht --json --stand 11.12.2026 ") + c.log);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\"minuten\": " + std::to_string(c.minutes) + ","),
                  std::string::npos)
            << run.out;
        // The report only reads: the journal stays for the program's own restore.
        EXPECT_EQ(LinuxSettingsStore((rig.dir.path() / "config/traskel/minzaro.conf").string())
                      .read("tz"),
                  c.entry);
    }
}

// A billing day that does not read: the report counts the whole log, as without one,
// and says why on the error stream and in a line of its own.
TEST(Report, a_billing_day_that_does_not_read_is_said_and_the_whole_log_counts) {
    ReportRig rig;
    LinuxSettingsStore settings((rig.dir.path() / "config/traskel/minzaro.conf").string());
    settings.write("abrechnungstag", "");
    const ProgramRun off = runMinzaro(rig.dir, "--bericht --json --stand 20.12.2026");
    ASSERT_EQ(off.status, 0) << off.err;
    for (const char* bad : {"0", "32", "-1", "abc", "15.", "99999999999"}) {
        SCOPED_TRACE(bad);
        settings.write("abrechnungstag", bad);
        const std::string message = std::string("Der Wert \u201E") + bad +
                                    "\u201C von \u201Eabrechnungstag\u201C ist kein Tag";
        const ProgramRun json = runMinzaro(rig.dir, "--bericht --json --stand 20.12.2026");
        EXPECT_EQ(json.status, 0);
        EXPECT_EQ(json.out, off.out);
        EXPECT_NE(json.err.find(message), std::string::npos) << json.err;
        const ProgramRun text = runMinzaro(rig.dir, "--bericht --stand 20.12.2026");
        EXPECT_EQ(text.status, 0);
        EXPECT_NE(text.out.find("\nAbrechnungstag:        unlesbar (" + message), std::string::npos)
            << text.out;
    }
}

TEST(Report, says_why_when_there_is_no_log_to_read) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--bericht fehlt.log", "Datei fehlt.log nicht vorhanden.\n"},
        {"--bericht Xdez.log", "enthält keine lesbaren Einträge"},  // the wrong key
    };
    ReportRig rig;
    std::filesystem::copy_file(rig.dir.path() / "dez.log", rig.dir.path() / "Xdez.log");
    for (const Case& c : cases) {
        const ProgramRun run = runMinzaro(rig.dir, c.args);
        EXPECT_EQ(run.status, 1) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(rig.dir.path() / "fehlt.log"));  // only read, never made
}

TEST(Report, help_lists_the_report_and_json) {
    ReportRig rig;
    const ProgramRun run = runMinzaro(rig.dir, "--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("--bericht [DATEI]"), std::string::npos);
    EXPECT_NE(run.out.find("--json"), std::string::npos);
}

}  // namespace minzaro::test
