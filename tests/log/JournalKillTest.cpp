#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "fakes/SettingsFileValue.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "log/FileBytes.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "model/FieldArray.h"
#include "platform/NetnsTun.h"
#include "platform/RunningProgram.h"

// The real program on a link that comes and goes, in a private network namespace:
// each test starts it as a user would, on its own settings folder and log file.

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The folder of one run: the settings under traskel/, and the log file beside it.
struct Home {
    TempDir folder;
    fs::path dir = folder.path();
    fs::path conf = dir / "traskel" / "minzaro.conf";
    fs::path log = dir / "monat.log";

    Home() { fs::create_directories(dir / "traskel"); }

    // Automatic loading and saving of the log, no start delay, dial-up links named dfue*.
    void settings() const {
        std::ofstream(conf) << "[General]\na-laden=1\na-speichern=1\ncount=0\ndatei-name="
                            << log.string() << "\ndfue=dfue*\nminimieren=0\n";
    }
    [[nodiscard]] std::string journal() const { return settingsFileValue(conf, "tz"); }
    // The log's lines; its name is absolute, so its key is "/".
    [[nodiscard]] std::vector<std::string> logLines() const {
        const std::string plain = fromWindows1252(plainTextOf(readBytes(log), '/'));
        const auto lines = linesOf(plain);
        return {lines.begin(), lines.end()};
    }
};

bool holdsConnection(const std::string& journal) {
    return journal.size() > 22;
}

// The time of day as the program writes it, and in seconds for comparing.
std::string timeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}
int secondsOf(const std::string& time) {
    return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
           std::stoi(time.substr(6, 2));
}

// Empty when the time lies within [from, to].
std::string within(const std::string& what, const std::string& time, const std::string& from,
                   const std::string& to) {
    if (time.size() == 8 && secondsOf(from) <= secondsOf(time) && secondsOf(time) <= secondsOf(to))
        return {};
    return what + " " + time + " is not within " + from + " to " + to;
}

std::string field(const std::string& line, int i) {
    FieldArray fields;
    SplitFields(line, ' ', fields);
    return fields.field(i);
}

// Brings a dial-up link up for a few seconds and down again: the program's entry
// must show when, and for how long. The link exists only while NetnsTun lives.
// `meanwhile` runs halfway through, as a user's act while online.
std::string connectFor(const Home& home, std::chrono::seconds length, std::string& up,
                       std::string& down, const std::function<void()>& meanwhile = {}) {
    NetnsTun link("dfue0");
    up = timeNow();
    link.up();
    if (!waitFor([&] { return holdsConnection(home.journal()); }))
        return "no journal was written while online: " + readBytes(home.conf);
    std::this_thread::sleep_for(length / 2);
    if (meanwhile) meanwhile();
    std::this_thread::sleep_for(length - length / 2);
    down = timeNow();
    return {};
}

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
        // Once the link is down the journal stops moving: it keeps the connection,
        // which is in no file yet.
        std::string last;
        waitFor([&] {
            const std::string now = home.journal();
            const bool still = now == last;
            last = now;
            std::this_thread::sleep_for(1500ms);
            return still;
        });
        if (!holdsConnection(last)) return "the journal lost the connection: " + last;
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
    // text of a meter that has not counted yet, "0 KByte".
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
        if (!first[0].ends_with(" 0 KByte")) return "the first entry has traffic: " + first[0];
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
