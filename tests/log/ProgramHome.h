#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fakes/SettingsFileValue.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "log/FileBytes.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"
#include "model/FieldArray.h"
#include "platform/NetnsTun.h"
#include "platform/RunningProgram.h"

// The folder of a run of the real program, and what a test reads of it.

namespace minzaro::test {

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
    void settings(const std::string& count = "0", bool minimized = false) const {
        std::ofstream(conf) << "[General]\na-laden=1\na-speichern=1\ncount=" << count
                            << "\ndatei-name=" << log.string()
                            << "\ndfue=dfue*\nminimieren=" << (minimized ? 1 : 0) << "\n";
    }
    [[nodiscard]] std::string journal() const { return settingsFileValue(conf, "tz"); }
    // The entries that wait for a save, as the settings keep them.
    [[nodiscard]] std::string waiting() const { return settingsFileValue(conf, "warten"); }
    // The log's lines; its name is absolute, so its key is "/".
    [[nodiscard]] std::vector<std::string> logLines() const {
        const std::string plain = fromWindows1252(plainTextOf(readBytes(log), '/'));
        const auto lines = linesOf(plain);
        return {lines.begin(), lines.end()};
    }
};

inline bool holdsConnection(const std::string& journal) {
    return journal.size() > 22;
}

// The time of day as the program writes it, and in seconds for comparing.
inline std::string timeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}
inline int secondsOf(const std::string& time) {
    return std::stoi(time.substr(0, 2)) * 3600 + std::stoi(time.substr(3, 2)) * 60 +
           std::stoi(time.substr(6, 2));
}

// Empty when the time lies within [from, to].
inline std::string within(const std::string& what, const std::string& time, const std::string& from,
                          const std::string& to) {
    if (time.size() == 8 && secondsOf(from) <= secondsOf(time) && secondsOf(time) <= secondsOf(to))
        return {};
    return what + " " + time + " is not within " + from + " to " + to;
}

inline std::string field(const std::string& line, int i) {
    FieldArray fields;
    SplitFields(line, ' ', fields);
    return fields.field(i);
}

// Brings a dial-up link up for a few seconds and down again: the program's entry
// must show when, and for how long. The link exists only while NetnsTun lives.
// `meanwhile` runs halfway through, as a user's act while online.
inline std::string connectFor(const Home& home, std::chrono::seconds length, std::string& up,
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

}  // namespace minzaro::test
