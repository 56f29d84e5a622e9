#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fakes/TempDir.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "platform/NetnsTun.h"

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

std::string settingsValue(const fs::path& file, const std::string& name) {
    std::istringstream lines(fileText(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    }
    return {};
}

pid_t startProgram(const fs::path& configHome) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(MINZARO_BINARY, MINZARO_BINARY, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

bool stillRunning(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

template <typename Condition>
bool waitFor(Condition condition, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// A folder where the settings file should be cannot be read even by root.
void makeUnreadable(const fs::path& conf) {
    fs::rename(conf, fs::path(conf) += ".weg");
    fs::create_directory(conf);
}

void makeReadable(const fs::path& conf) {
    fs::remove(conf);
    fs::rename(fs::path(conf) += ".weg", conf);
}

std::string logLines(const fs::path& log) {
    return fromWindows1252(plainTextOf(fileText(log), '/'));
}

// The real program, started while its settings file cannot be read, tracks a
// connection into the log once the file can be read, goes on tracking while it
// cannot be read again, and writes the settings again once it can.
TEST(SettingsBrokenAtStart, a_connection_reaches_the_log_and_the_settings_are_written_again) {
    const TempDir home;
    const fs::path dir = home.path();
    fs::create_directories(dir / "traskel");
    const fs::path conf = dir / "traskel" / "minzaro.conf";
    const fs::path log = dir / "monat.log";
    std::ofstream(log).close();
    const std::string byHand =
        "; von Hand\n[General]\na-laden=1\na-speichern=1\ncount=0\ndatei-name=" + log.string() +
        "\ndfue=dfuebrk*\nminimieren=0\n";
    std::ofstream(conf) << byHand;
    makeUnreadable(conf);

    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        std::string failure;
        const pid_t program = startProgram(dir);
        {
            NetnsTun link("dfuebrk0");
            link.up();
            std::this_thread::sleep_for(1500ms);
            if (!stillRunning(program)) return "the program ended on an unreadable settings file";
            if (!fs::is_empty(conf)) return "the program wrote into the folder in the file's place";

            makeReadable(conf);
            if (!waitFor([&] { return settingsValue(conf, "tz").size() > 22; }))
                failure = "no journal was written once the file was readable: " + fileText(conf);

            makeUnreadable(conf);
            std::this_thread::sleep_for(1500ms);
        }
        const bool logged = failure.empty() && waitFor([&] { return !logLines(log).empty(); });
        if (failure.empty() && !logged) failure = "the connection did not reach the log";
        const std::string journal = settingsValue(fs::path(conf) += ".weg", "tz");

        makeReadable(conf);
        if (failure.empty() && !waitFor([&] { return settingsValue(conf, "tz") == "-"; }))
            failure = "the emptied journal was not written again: " + fileText(conf);
        if (failure.empty() && fileText(conf).rfind("; von Hand\n", 0) != 0)
            failure = "the comment was lost: " + fileText(conf);
        const std::string lines = logLines(log);
        if (failure.empty() && (lines.rfind(journal.substr(0, 22), 0) != 0 ||
                                std::count(lines.begin(), lines.end(), '\n') != 1))
            failure = "log holds [" + logLines(log) + "], the journal was [" + journal + "]";
        if (failure.empty() && !stillRunning(program)) failure = "the program ended";
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        return failure;
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

}  // namespace
}  // namespace minzaro::test
