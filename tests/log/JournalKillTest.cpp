#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

void kill9(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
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

TEST(JournalAfterKill, AConnectionKilledWhileOpenReachesTheLogAtTheNextStart) {
    const fs::path dir = fs::temp_directory_path() / ("minzaro-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "traskel");
    const fs::path conf = dir / "traskel" / "minzaro.conf";
    const fs::path log = dir / "monat.log";
    std::ofstream(log).close();
    std::ofstream(conf) << "[General]\na-laden=1\na-speichern=1\ncount=0\ndatei-name="
                        << log.string() << "\ndfue=dfuekill*\nminimieren=0\n";

    const NetnsOutcome outcome = runInPrivateNetns([&]() -> std::string {
        std::string journal;
        {
            NetnsTun link("dfuekill0");
            link.up();
            const pid_t first = startProgram(dir);
            const bool journalled = waitFor([&] {
                const std::string tz = settingsValue(conf, "tz");
                return tz.size() > 22 && tz.substr(tz.size() - 5) == "00:01";
            });
            std::this_thread::sleep_for(1500ms);
            // Stopped first, so the journal read here is the last one it wrote.
            ::kill(first, SIGSTOP);
            journal = settingsValue(conf, "tz") + " " + settingsValue(conf, "tz1");
            kill9(first);
            if (!journalled) return "no journal was written while online: " + fileText(conf);
        }
        const pid_t second = startProgram(dir);
        const bool restored = waitFor([&] { return settingsValue(conf, "tz") == "-"; });
        const std::string stored = fileText(log);
        kill9(second);
        if (!restored) return "the journal was not restored: " + fileText(conf);
        const std::string plain = fromWindows1252(plainTextOf(stored, '/'));
        if (plain != journal + "\r\n")
            return "log holds [" + plain + "], expected [" + journal + "]";
        return {};
    });
    fs::remove_all(dir);
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

}  // namespace
}  // namespace minzaro::test
