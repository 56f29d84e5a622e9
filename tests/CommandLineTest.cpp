/*
 * Checks the command line at two levels. The built program runs as a process for its messages,
 * output streams and exit codes, while readCommandLine() is called directly to see which action a
 * list of arguments selects. The cases that select the window are only read, never run, because
 * runMinzaro() takes the display away.
 */
#include <gtest/gtest.h>

#include "CommandLine.h"
#include "fakes/ProgramRun.h"
#include "fakes/TempDir.h"

namespace minzaro::test {

namespace {

// Compared byte for byte, newline included: refusals carry it between the message and the closing
// hint, and the help text must begin with it.
constexpr const char* kUsageLine =
    "Aufruf: minzaro [--bericht [--json] [--stand TT.MM.JJJJ] [DATEI]] | --help | --version\n";

}  // namespace

// Each refusal comes from the real program without a display, before Qt would need one:
// a German message naming what was given, the usage line and exit code 2.
TEST(CommandLine, refuses_what_it_does_not_know_with_a_message_the_usage_and_code_2) {
    // The args are shell text, so a space separates two arguments. "--stand --json" shows that a
    // following option is not taken as the date, and 29.02.2025 is refused because 2025 is no leap
    // year.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"--Bericht", "minzaro: Unbekannte Option \u201E--Bericht\u201C.\n"},
        {"-x", "minzaro: Unbekannte Option \u201E-x\u201C.\n"},
        {"--bericht --foo", "minzaro: Unbekannte Option \u201E--foo\u201C.\n"},
        {"bericht",
         "minzaro: Unerwartetes Argument \u201Ebericht\u201C (eine Protokolldatei nur mit "
         "--bericht).\n"},
        {"--bericht a.log b.log",
         "minzaro: Nur eine Protokolldatei: \u201Eb.log\u201C ist zu viel.\n"},
        {"--bericht --stand",
         "minzaro: Die Option \u201E--stand\u201C braucht ein Datum (TT.MM.JJJJ).\n"},
        {"--stand --json",
         "minzaro: Die Option \u201E--stand\u201C braucht ein Datum (TT.MM.JJJJ).\n"},
        {"--bericht --stand 31.02.2026",
         "minzaro: \u201E31.02.2026\u201C ist kein gültiges Datum (TT.MM.JJJJ).\n"},
        {"--stand 32.13.2026",
         "minzaro: \u201E32.13.2026\u201C ist kein gültiges Datum (TT.MM.JJJJ).\n"},
        {"--stand 29.02.2025",
         "minzaro: \u201E29.02.2025\u201C ist kein gültiges Datum (TT.MM.JJJJ).\n"},
        {"--stand abc", "minzaro: \u201Eabc\u201C ist kein gültiges Datum (TT.MM.JJJJ).\n"},
        {"--stand 2026-12-01",
         "minzaro: \u201E2026-12-01\u201C ist kein gültiges Datum (TT.MM.JJJJ).\n"},
        {"--stand 1.12.26", "minzaro: \u201E1.12.26\u201C ist kein gültiges Datum (TT.MM.JJJJ).\n"},
        {"-platform", "minzaro: Die Option \u201E-platform\u201C braucht einen Wert.\n"},
        {"--bericht -platform offscreen",
         "minzaro: Die Optionen von Qt gelten nur für das Fenster, nicht für den Bericht.\n"},
    };
    // One folder serves all the runs, so the check after the loop covers every case at once.
    TempDir dir;
    for (const auto& c : cases) {
        const ProgramRun run = runMinzaro(dir, c.args);
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args;
        // The whole error stream is compared, so one extra line of diagnostics fails the case.
        EXPECT_EQ(run.err,
                  std::string(c.message) + kUsageLine + "\u201Eminzaro --help\u201C zeigt mehr.\n")
            << c.args;
    }
    // runMinzaro() points XDG_CONFIG_HOME at this path, so settings written by one of the refused
    // runs would show up here.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "config")) << "nothing was read or made";
}

TEST(CommandLine, help_and_version_answer_in_german_without_a_display) {
    TempDir dir;
    const ProgramRun help = runMinzaro(dir, "--help");
    EXPECT_EQ(help.status, 0);
    // With position 0, rfind() can match only at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(help.out.rfind(kUsageLine, 0), 0U) << help.out;
    for (const char* option : {"--bericht [DATEI]", "--json", "--stand TT.MM.JJJJ", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;

    const ProgramRun version = runMinzaro(dir, "--version");
    EXPECT_EQ(version.status, 0);
    // MINZARO_VERSION must expand to a string literal, as the compiler joins it with its
    // neighbours.
    EXPECT_EQ(version.out, "Minzaro " MINZARO_VERSION "\n");
}

TEST(CommandLine, qt_options_start_the_window_and_report_options_the_report) {
    using Action = CommandLine::Action;
    // The lists hold no program name. --version wins over an earlier --bericht, but an unknown
    // option before --help is still refused.
    const struct {
        std::vector<std::string> args;
        Action action;
    } cases[] = {
        {{}, Action::Window},
        {{"-platform", "offscreen"}, Action::Window},
        {{"--platform", "xcb", "-style=Fusion", "-reverse"}, Action::Window},
        {{"-session", "1234abcd", "-name", "minzaro"}, Action::Window},
        {{"--bericht"}, Action::Report},
        {{"--json"}, Action::Report},
        {{"dez.log", "--bericht"}, Action::Report},
        {{"--bericht", "--version"}, Action::Version},
        {{"-x", "--help"}, Action::Refused},
    };
    for (const auto& c : cases) {
        const CommandLine line = readCommandLine(c.args);
        EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.args) << line.refusal;
    }
    // A day and month of one digit are accepted and padded, 1.2.2028 to 01.02.2028, and --stand
    // selects the date without --bericht being given.
    const CommandLine report = readCommandLine({"--stand", "1.2.2028", "--json", "dez.log"});
    EXPECT_EQ(report.report.dateText, "01.02.2028");
    EXPECT_EQ(report.report.logFile, "dez.log");
    EXPECT_TRUE(report.report.json);
    EXPECT_EQ(dayOfCommandLine("29.02.2028"), "29.02.2028");
}

}  // namespace minzaro::test
