// The settings file shared with an editor: a second process saves it by hand (whole in
// place, in place in two halves 20 ms apart, by rename) while the program's store
// writes the journal at least 100 times a second, as it would under heavy traffic.
// After each save the "editor" checks the file: a damaged file is one whose lines are
// not all whole and known, each key once; a lost save is one whose mark the file no
// longer holds after the store has written since. It prints both (bar: 0 and 0) and
// what the store's own write costs, alone and beside the editor.
// Usage: settings_share_bench [saves of each kind] [directory for the test files]
// SHOW_DAMAGE=1 in the environment prints the first damaged file of each kind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/settings/LinuxSettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kOwnWriteEvery = 5ms;  // 200 writes a second

std::string journalAt(long second) {
    char text[64];
    std::snprintf(text, sizeof text, "17.12.2026   10:00:00   %02ld:%02ld:%02ld   %02ld:%02ld",
                  second / 3600 % 24, second / 60 % 60, second % 60, second / 3600 % 24,
                  second / 60 % 60);
    return text;
}

// The traffic beside the journal: its length changes now and then, so that some
// writes replace the file and most overwrite in place.
std::string trafficAt(long write) {
    return std::to_string(write / 50 % 2000) + ",00 KByte";
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string userText(long mark) {
    return "; von Hand gepflegt\n[General]\ncount=30\ndatei-name=/home/anna/minzaro/juni.log\n"
           "dfue=wwan0 usb*\nhand=" +
           std::to_string(mark) + "\ntz=" + journalAt(0) + "\ntz1=\"" + trafficAt(0) + "\"\n";
}

// Every line whole and known, each key once, nothing else.
bool damaged(const std::string& text, long* mark) {
    static const std::regex journal(
        R"(tz=\d\d\.\d\d\.\d{4}   \d\d:\d\d:\d\d   \d\d:\d\d:\d\d   \d\d:\d\d)");
    static const std::regex traffic(R"(tz1="\d+,00 KByte")");
    static const std::regex hand(R"(hand=(\d+))");
    if (text.empty() || text.back() != '\n' || text.find('\0') != std::string::npos) return true;
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        std::string key;
        if (line == "; von Hand gepflegt" || line == "[General]" || line == "count=30" ||
            line == "datei-name=/home/anna/minzaro/juni.log" || line == "dfue=wwan0 usb*") {
            key = line;
        } else if (std::regex_match(line, journal)) {
            key = "tz";
        } else if (std::regex_match(line, traffic)) {
            key = "tz1";
        } else if (std::regex_match(line, match, hand)) {
            key = "hand";
            *mark = std::stol(match[1]);
        } else {
            return true;
        }
        if (++seen[key] > 1) return true;
    }
    return seen.size() != 8;
}

enum class Kind { Whole, Halves, Rename };

void save(const std::string& path, const std::string& text, Kind kind) {
    if (kind == Kind::Rename) {
        const std::string draft = path + ".editor~";
        std::ofstream(draft, std::ios::binary | std::ios::trunc) << text;
        std::rename(draft.c_str(), path.c_str());
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    const std::size_t half = kind == Kind::Halves ? text.size() / 2 : text.size();
    std::fwrite(text.data(), 1, half, file);
    if (kind == Kind::Halves) {
        std::fflush(file);
        std::this_thread::sleep_for(20ms);
        std::fwrite(text.data() + half, 1, text.size() - half, file);
    }
    std::fclose(file);
}

// The program's side: writes until told to stop, then reports its writes' cost.
[[noreturn]] void runStore(const std::string& path, int reportFd) {
    minzaro::LinuxSettingsStore store(path);
    static volatile sig_atomic_t stop = 0;
    ::signal(SIGTERM, [](int) { stop = 1; });
    long writes = 0;
    double aloneMicros = 0;
    long aloneWrites = 0;
    double besideMicros = 0;
    long besideWrites = 0;
    const auto started = Clock::now();
    auto next = started;
    while (stop == 0) {
        const auto before = Clock::now();
        store.write({{"tz", journalAt(writes)}, {"tz1", trafficAt(writes)}});
        static_cast<void>(store.read("dfue"));
        const double micros =
            std::chrono::duration<double, std::micro>(Clock::now() - before).count();
        // The editor starts after two seconds alone.
        if (before - started < 2s) {
            aloneMicros += micros;
            ++aloneWrites;
        } else {
            besideMicros += micros;
            ++besideWrites;
        }
        ++writes;
        next += kOwnWriteEvery;
        std::this_thread::sleep_until(next);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    char line[256];
    const int n = std::snprintf(
        line, sizeof line,
        "store: %ld writes in %.1f s (%.0f a second); a write costs %.1f us alone, %.1f us "
        "beside the editor\n",
        writes, seconds, writes / seconds, aloneMicros / std::max(1L, aloneWrites),
        besideMicros / std::max(1L, besideWrites));
    static_cast<void>(::write(reportFd, line, static_cast<std::size_t>(n)));
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const long savesEach = argc > 1 ? std::stol(argv[1]) : 3000;
    const std::string folder =
        argc > 2 ? argv[2]
                 : std::filesystem::temp_directory_path().string() + "/minzaro-share-bench";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/minzaro.conf";
    std::filesystem::remove(path);
    std::ofstream(path) << userText(0);

    int report[2];
    if (::pipe(report) != 0) return 1;
    const pid_t store = ::fork();
    if (store == 0) runStore(path, report[1]);
    std::this_thread::sleep_for(2s);

    const char* names[] = {"whole, in place", "in place, in two halves", "by rename"};
    long mark = 0;
    std::printf("%ld saves of each kind beside the store's writes every %lld ms\n", savesEach,
                static_cast<long long>(kOwnWriteEvery.count()));
    for (const Kind kind : {Kind::Whole, Kind::Halves, Kind::Rename}) {
        long damagedFiles = 0;
        long damagedReads = 0;
        long lostSaves = 0;
        for (long i = 0; i < savesEach; ++i) {
            // An editor loads the file, changes its own line and saves all of it.
            // A damaged file is started afresh. The mark's whole value is replaced: a
            // damaged file may have shown a mark of another length than the fresh text's.
            std::string text = readFile(path);
            long seen = 0;
            if (damaged(text, &seen)) {
                ++damagedReads;
                text = userText(mark);
            }
            const std::size_t value = text.find("hand=") + 5;
            text.replace(value, text.find('\n', value) - value, std::to_string(++mark));
            save(path, text, kind);
            // Long enough for a few of the store's writes.
            std::this_thread::sleep_for(4 * kOwnWriteEvery);
            long found = 0;
            const std::string after = readFile(path);
            if (damaged(after, &found)) {
                if (damagedFiles == 0 && std::getenv("SHOW_DAMAGE") != nullptr)
                    std::fprintf(stderr, "damaged:\n%s\n", after.c_str());
                ++damagedFiles;
                std::ofstream(path, std::ios::trunc) << userText(mark);
            } else if (found != mark) {
                if (lostSaves == 0 && std::getenv("SHOW_DAMAGE") != nullptr)
                    std::fprintf(stderr, "lost save %ld:\n%s\n", mark, after.c_str());
                ++lostSaves;
            }
        }
        std::printf(
            "%-26s damaged files %ld (and %ld seen by the editor's load), lost saves %ld of %ld\n",
            names[static_cast<int>(kind)], damagedFiles, damagedReads, lostSaves, savesEach);
        std::fflush(stdout);
    }
    ::kill(store, SIGTERM);
    ::waitpid(store, nullptr, 0);
    char line[256] = {};
    const ssize_t n = ::read(report[0], line, sizeof line - 1);
    if (n > 0) std::fputs(line, stdout);
    std::filesystem::remove_all(folder);
    return 0;
}
