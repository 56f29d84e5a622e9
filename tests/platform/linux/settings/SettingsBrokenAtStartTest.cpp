/*
 * Runs the real program in a network namespace of its own and hides its settings file by putting a
 * folder under the file's name. The file is hidden twice, before the start and again while the
 * link is up, so that the link goes away with the settings out of reach. The body returns a
 * failure text, empty on success, and the first failure stands because later checks run only while
 * that text is empty.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fakes/SettingsFileValue.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "log/FileBytes.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "platform/NetnsTun.h"
#include "platform/RunningProgram.h"

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A folder where the settings file should be cannot be read even by root.
void makeUnreadable(const fs::path& conf) {
    // The file has to move first, as its name must be free for the folder; += works on a temporary
    // copy, so conf keeps its path.
    fs::rename(conf, fs::path(conf) += ".weg");
    fs::create_directory(conf);
}

void makeReadable(const fs::path& conf) {
    // This removes an empty folder only and throws if something was written inside it.
    fs::remove(conf);
    fs::rename(fs::path(conf) += ".weg", conf);
}

std::string logLines(const fs::path& log) {
    return fromWindows1252(plainTextOf(readBytes(log), '/'));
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
        RunningProgram program(dir);
        {
            NetnsTun link("dfuebrk0");
            link.up();
            std::this_thread::sleep_for(1500ms);
            if (!program.running()) return "the program ended on an unreadable settings file";
            if (!fs::is_empty(conf)) return "the program wrote into the folder in the file's place";

            makeReadable(conf);
            // An emptied journal is "-", one character long, and cannot pass; more than 22 also
            // gives the prefix comparison below its full length.
            if (!waitFor([&] { return settingsFileValue(conf, "tz").size() > 22; }))
                failure = "no journal was written once the file was readable: " + readBytes(conf);

            makeUnreadable(conf);
            std::this_thread::sleep_for(1500ms);
        }
        // Waited for while a folder still stands in the file's place, so the log entry cannot
        // depend on saving the settings.
        const bool logged = failure.empty() && waitFor([&] { return !logLines(log).empty(); });
        if (failure.empty() && !logged) failure = "the connection did not reach the log";
        // Read from the file set aside, before it returns: after that the program overwrites this
        // text with "-".
        const std::string journal = settingsFileValue(fs::path(conf) += ".weg", "tz");

        makeReadable(conf);
        if (failure.empty() && !waitFor([&] { return settingsFileValue(conf, "tz") == "-"; }))
            failure = "the emptied journal was not written again: " + readBytes(conf);
        if (failure.empty() && readBytes(conf).rfind("; von Hand\n", 0) != 0)
            failure = "the comment was lost: " + readBytes(conf);
        const std::string lines = logLines(log);
        // Only the first 22 characters must agree, as the connection went on after this journal
        // was saved. The newline count shows it was logged exactly once.
        if (failure.empty() && (lines.rfind(journal.substr(0, 22), 0) != 0 ||
                                std::count(lines.begin(), lines.end(), '\n') != 1))
            failure = "log holds [" + logLines(log) + "], the journal was [" + journal + "]";
        if (failure.empty() && !program.running()) failure = "the program ended";
        return failure;
    });
    if (outcome.kind == NetnsOutcome::Kind::Skipped) GTEST_SKIP() << outcome.message;
    EXPECT_EQ(outcome.kind, NetnsOutcome::Kind::Passed) << outcome.message;
}

}  // namespace
}  // namespace minzaro::test
