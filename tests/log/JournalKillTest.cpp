#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fakes/TempDir.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "platform/NetnsTun.h"
#include "model/FieldArray.h"

// The real program on a link that comes and goes, in a private network namespace:
// each test starts it as a user would, on its own settings folder and log file.

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A value as the settings file holds it (QSettings quotes values with blanks at an end).
std::string settingsValue(const fs::path& file, const std::string& name) {
    std::istringstream lines(fileText(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + "=", 0) != 0) continue;
        std::string value = line.substr(name.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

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
    [[nodiscard]] std::string journal() const { return settingsValue(conf, "tz"); }
    // The log's lines; its name is absolute, so its key is "/".
    [[nodiscard]] std::vector<std::string> logLines() const {
        const std::string plain = fromWindows1252(plainTextOf(fileText(log), '/'));
        const auto lines = linesOf(plain);
        return {lines.begin(), lines.end()};
    }
};

pid_t startProgram(const Home& home) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", home.dir.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(MINZARO_BINARY, MINZARO_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

void kill9(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Ends the program however the body returns.
struct Running {
    pid_t pid;
    explicit Running(const Home& home) : pid(startProgram(home)) {}
    ~Running() { kill9(pid); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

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
std::string connectFor(const Home& home, std::chrono::seconds length, std::string& up,
                       std::string& down) {
    NetnsTun link("dfue0");
    up = timeNow();
    link.up();
    if (!waitFor([&] { return holdsConnection(home.journal()); }))
        return "no journal was written while online: " + fileText(home.conf);
    std::this_thread::sleep_for(length);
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
            const pid_t first = startProgram(home);
            const bool journalled = waitFor([&] {
                const std::string tz = home.journal();
                return holdsConnection(tz) && tz.substr(tz.size() - 5) == "00:01";
            });
            std::this_thread::sleep_for(1500ms);
            // Stopped first, so the journal read here is the last one it wrote.
            ::kill(first, SIGSTOP);
            journal = home.journal() + " " + settingsValue(home.conf, "tz1");
            kill9(first);
            if (!journalled) return "no journal was written while online: " + fileText(home.conf);
        }
        Running second(home);
        // The journal is emptied only once the file holds its entry.
        if (!waitFor([&] { return home.journal() == "-"; }))
            return "the journal was not restored: " + fileText(home.conf);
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
        Running program(home);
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
    const std::string before = fileText(home.log);
    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        Running program(home);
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
        if (fileText(home.log) != before) return "the log file was written";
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
            Running program(home);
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

}  // namespace
}  // namespace minzaro::test
