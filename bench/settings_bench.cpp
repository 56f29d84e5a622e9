// Prints what the settings store's accesses cost: the journal's write once a second,
// with a small settings file and with one of 1 MB, and the tick's read.
// Usage: settings_bench [directory for the test files]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/linux/settings/LinuxSettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

// Each field is padded to two digits, so the text keeps one length for all seconds used here:
// second 75 gives "10:01:15" and "00:01". Successive journal writes differ in content but not in
// length.
std::string journalAt(int second) {
    char text[64];
    std::snprintf(text, sizeof text, "17.12.2026   10:00:00   10:%02d:%02d   00:%02d",
                  second / 60 % 60, second % 60, second / 60 % 60);
    return text;
}

// Hands the round's index to the work, so that each round can write a different value, and returns
// the mean time over all rounds.
template <typename Work>
double microsecondsPer(int times, Work work) {
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i)
        work(i);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / times;
}

void measure(const std::string& folder, const char* label, std::size_t ballast) {
    const std::string path = folder + "/minzaro.conf";
    std::filesystem::remove(path);
    {
        // The block closes the file before the store opens it; otherwise the text could still sit
        // in the stream's buffer.
        std::ofstream file(path);
        file << "; von Hand\n[General]\ncount=30\ndatei-name=juni.log\n";
        if (ballast > 0) file << "[Ballast]\nnotiz=" << std::string(ballast, 'x') << "\n";
    }
    minzaro::LinuxSettingsStore store(path);
    // Puts both keys into the file before the clock runs, so that the timed rounds change existing
    // values instead of adding them.
    store.write({{"tz", journalAt(0)}, {"tz1", "0,00 KByte"}});
    constexpr int kTimes = 200;
    const double journal = microsecondsPer(kTimes, [&](int i) {
        // i % 10 keeps one digit before the comma, so tz1 keeps its length as well.
        store.write({{"tz", journalAt(i + 1)}, {"tz1", std::to_string(i % 10) + ",00 KByte"}});
    });
    // Runs from 20 digits to 39, so each value is longer than the one before it.
    const double otherLength = microsecondsPer(20, [&](int i) {
        store.write("tz1", std::string(static_cast<std::size_t>(20 + i), '1') + " KByte");
    });
    const double read =
        microsecondsPer(100000, [&](int) { static_cast<void>(store.read("count")); });
    std::printf("%-22s journal write %8.1f us   write of another length %8.1f us   read %6.3f us\n",
                label, journal, otherLength, read);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder =
        argc > 1 ? argv[1]
                 : std::filesystem::temp_directory_path().string() + "/minzaro-settings-bench";
    std::filesystem::create_directories(folder);
    std::printf("settings file in %s (each write is synced to the disk)\n", folder.c_str());
    measure(folder, "small file (90 bytes)", 0);
    measure(folder, "file of 1 MB", 1 << 20);
    measure(folder, "file of 10 MB", 10 << 20);
    std::filesystem::remove(folder + "/minzaro.conf");
    return 0;
}
