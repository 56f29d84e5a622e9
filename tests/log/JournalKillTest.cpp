#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "log/ProgramHome.h"

// The real program on a link that comes and goes, in a private network namespace:
// each test starts it as a user would, on its own settings folder and log file.

namespace minzaro::test {
namespace {

using namespace std::chrono_literals;

TEST(JournalAfterKill, a_connection_killed_while_open_reaches_the_log_at_the_next_start) {
    Home home;
    std::ofstream(home.log).close();
    home.settings();
    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        std::string journal;
        {
            NetnsTun link("dfue0");
            link.up();
            RunningProgram first(home.dir);
            const bool journalled = waitFor([&] {
                const std::string tz = home.journal();
                return holdsConnection(tz) && tz.substr(tz.size() - 5) == "00:01";
            });
            std::this_thread::sleep_for(1500ms);
            // Stopped first, so the journal read here is the last one it wrote.
            first.stop();
            journal = home.journal() + " " + settingsFileValue(home.conf, "tz1");
            first.kill();
            if (!journalled) return "no journal was written while online: " + readBytes(home.conf);
        }
        RunningProgram second(home.dir);
        // The journal is emptied only once the file holds its entry.
        if (!waitFor([&] { return home.journal() == "-"; }))
            return "the journal was not restored: " + readBytes(home.conf);
        const auto lines = home.logLines();
        if (lines != std::vector<std::string>{journal})
            return "the log holds " + testing::PrintToString(lines) + ", expected [" + journal +
                   "]";
        return {};
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// A restart while the link stays up (a crash, a logout and login on an always-on
// link): the part before the kill reaches the log as the journal held it, and the
// link opens its own entry after it instead of journalling over it.
TEST(JournalAfterKill, a_restart_while_the_link_stays_up_logs_the_part_before_and_the_part_after) {
    Home home;
    std::ofstream(home.log).close();
    home.settings("4");  // a start delay of 4 seconds
    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        NetnsTun link("dfue0");
        link.up();
        std::string before;
        {
            RunningProgram first(home.dir);
            if (!waitFor([&] {
                    const std::string tz = home.journal();
                    return holdsConnection(tz) && tz.substr(tz.size() - 5) == "00:01";
                }))
                return "no journal was written while online: " + readBytes(home.conf);
            std::this_thread::sleep_for(1500ms);
            first.stop();
            before = home.journal() + " " + settingsFileValue(home.conf, "tz1");
            first.kill();
        }
        std::this_thread::sleep_for(2s);
        const std::string restarted = timeNow();
        RunningProgram second(home.dir);
        // The new entry is journalled only after the old one is in the log.
        if (!waitFor([&] {
                const std::string tz = home.journal();
                return holdsConnection(tz) && tz.substr(0, 23) != before.substr(0, 23);
            }))
            return "the link's new entry was not journalled: " + readBytes(home.conf);
        if (home.logLines() != std::vector<std::string>{before})
            return "before the new entry the log holds " + testing::PrintToString(home.logLines()) +
                   ", expected [" + before + "]";
        const std::string after = home.journal();
        if (auto wrong = within("the new entry's start", field(after, 2), restarted, timeNow());
            !wrong.empty())
            return wrong;
        // No start delay again for a link that was up all along: the clock counts at once.
        if (!waitFor([&] { return home.journal().ends_with("00:01"); }))
            return "the new entry does not count: " + home.journal();
        const std::string counted = field(home.journal(), 3);
        if (secondsOf(counted) - secondsOf(field(after, 2)) >= 4)
            return "the new entry counted only after the start delay: " + home.journal();
        return {};
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// Needs the tick to run on while a box it showed is open.
TEST(EndToEnd, a_new_users_first_connection_reaches_a_new_log_while_its_message_stays_open) {
    Home home;
    home.settings();  // the log does not exist: "nicht vorhanden" is shown and never answered
    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        RunningProgram program(home.dir);
        std::string up, down;
        if (auto failed = connectFor(home, 4s, up, down); !failed.empty()) return failed;
        const std::string seenDown = [&] {
            waitFor([&] { return home.journal() == "-"; });
            return timeNow();
        }();
        const auto lines = home.logLines();
        if (lines.size() != 1) return "the log holds " + testing::PrintToString(lines);
        const std::string& entry = lines[0];
        if (auto wrong = within("the start", field(entry, 2), up, down); !wrong.empty())
            return wrong + " in " + entry;
        if (auto wrong = within("the end", field(entry, 3), down, seenDown); !wrong.empty())
            return wrong + " in " + entry;
        if (field(entry, 4) != "00:01") return "the duration is not 00:01 in " + entry;
        return {};
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// Needs the tick to run on while a box it showed is open.
TEST(EndToEnd, a_log_saved_under_another_key_is_left_alone_while_tracking_goes_on) {
    Home home;
    home.settings();
    // Saved under another spelling of its name, whose first character was "x".
    std::ofstream(home.log, std::ios::binary)
        << storedFormOf({"14.12.2026   09:05:03   10:17:14   01:12 3.52 MByte"}, 'x');
    const std::string before = readBytes(home.log);
    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        RunningProgram program(home.dir);
        std::string up, down;
        if (auto failed = connectFor(home, 3s, up, down); !failed.empty()) return failed;
        // Once the link is down the connection, which is in no file yet, waits in the
        // settings for the file to read.
        if (!waitFor([&] { return holdsConnection(home.waiting()); }))
            return "the connection does not wait for a save: " + readBytes(home.conf);
        std::this_thread::sleep_for(1500ms);
        if (readBytes(home.log) != before) return "the log file was written";
        return {};
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

TEST(EndToEnd, an_entry_without_traffic_survives_a_restart_and_the_next_connection) {
    Home home;
    std::ofstream(home.log).close();
    home.settings();
    // An interface that is not there: the meter never counts, and the entry keeps the
    // text it opened with, "0.00 KByte".
    std::ofstream(home.conf, std::ios::app) << "messen=mz-none0\n";
    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        std::vector<std::string> first;
        for (int run = 1; run <= 2; ++run) {
            RunningProgram program(home.dir);
            std::string up, down;
            if (auto failed = connectFor(home, 2s, up, down); !failed.empty()) return failed;
            if (!waitFor([&] { return home.logLines().size() == static_cast<std::size_t>(run); }))
                return "run " + std::to_string(run) + ": the log holds " +
                       testing::PrintToString(home.logLines());
            if (run == 1) first = home.logLines();
        }
        const auto lines = home.logLines();
        if (!first[0].ends_with(" 0.00 KByte")) return "the first entry has traffic: " + first[0];
        if (lines[0] != first[0])
            return "the first entry changed: " + testing::PrintToString(lines);
        return {};
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

// Tried as a new user would while a connection runs: the settings file edited by hand
// (saved by rename, as most editors save) or deleted. Either way the entry ends when
// the link does, and the file afterwards holds the user's edit, or all the values the
// program held.
TEST(EndToEnd, a_hand_edit_or_a_deletion_of_the_settings_file_while_online_keeps_tracking) {
    struct Act {
        const char* what;
        std::function<void(const Home&)> act;
        const char* dfueAfter;
    };
    const Act acts[] = {
        {"a hand edit of dfue",
         [](const Home& home) {
             std::string text = readBytes(home.conf);
             text.replace(text.find("dfue=dfue*"), 10, "dfue=dfue* wwan0");
             const fs::path draft = home.conf.string() + ".editor~";
             std::ofstream(draft, std::ios::binary) << text;
             fs::rename(draft, home.conf);
         },
         "dfue* wwan0"},
        {"the file deleted", [](const Home& home) { fs::remove(home.conf); }, "dfue*"},
    };
    for (const Act& act : acts) {
        SCOPED_TRACE(act.what);
        Home home;
        std::ofstream(home.log).close();
        home.settings();
        const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
            RunningProgram program(home.dir);
            std::string up, down;
            if (auto failed = connectFor(home, 6s, up, down, [&] { act.act(home); });
                !failed.empty())
                return failed;
            if (!waitFor([&] { return home.logLines().size() == 1; }))
                return "the log holds " + testing::PrintToString(home.logLines()) +
                       "; the settings: " + readBytes(home.conf);
            const std::string seenDown = timeNow();
            const std::string entry = home.logLines()[0];
            if (auto wrong = within("the end", field(entry, 3), down, seenDown); !wrong.empty())
                return wrong + " in " + entry;
            if (settingsFileValue(home.conf, "dfue") != act.dfueAfter)
                return "the settings file holds " + readBytes(home.conf);
            if (settingsFileValue(home.conf, "datei-name") != home.log.string())
                return "the settings file holds " + readBytes(home.conf);
            return {};
        });
        if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
        EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
    }
}

}  // namespace
}  // namespace minzaro::test
