// Figures for the log file: loading a long log into the memo and the list, the CPU
// time of the save after each connection at 10,000 and 100,000 entries, and
// transforming a large file to its stored form and back, each beside the time
// that cp takes for the same file.
//
// Usage: log_bench [directory for the test files] [--ohne-umwandeln]   (see log_bench.sh)
// The second argument leaves out the transforms of 100 MB.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "log/DiskFile.h"
#include "log/LogFile.h"
#include "log/Scramble.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"

namespace {

using namespace minzaro;

class SilentUserInterface : public UserInterface {
public:
    void information(std::string_view) override {}
    void error(std::string_view text) override {
        std::fprintf(stderr, "error: %.*s\n", int(text.size()), text.data());
    }
    void message(std::string_view) override {}
    void showModal(ModalDialog&) override {}
};

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpuSecondsOf(const std::function<void()>& work) {
    const auto now = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const double start = now();
    work();
    return now() - start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void run(const std::vector<std::string>& argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " failed");
}

std::string entry(int i) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "%02d.%02d.20%02d   %02d:%02d:%02d   %02d:%02d:%02d   %02d:%02d %d.%02d %s",
                  i % 28 + 1, i % 12 + 1, i % 30, i % 24, i % 60, (i * 7) % 60, (i + 1) % 24,
                  (i * 3) % 60, (i * 11) % 60, i % 5, i % 60, i % 900, i % 100,
                  i % 3 == 0 ? "MByte" : "KByte");
    return line;
}

// A log file of the given entries in its stored form, and the commands on it with its
// name typed under "Dateiname:".
struct BenchLog {
    BenchLog(const std::string& path, int lines) {
        std::vector<std::string> log;
        for (int i = 0; i < lines; ++i)
            log.push_back(entry(i));
        replaceFile(path, storedFormOf(log, ScrambleKeyOf(path)));
        form.logFileName.setText(path);
        state.scrambleKey = ScrambleKeyOf(path);
    }
    MainWindowFields form;
    TrackerState state;
    SilentUserInterface ui;
    LogFile file{form, state, ui};
};

void benchLoad(const std::filesystem::path& dir) {
    constexpr int kLines = 100000;
    const std::string path = (dir / "verbindungen.log").string();
    BenchLog bench(path, kLines);
    MainWindowFields& form = bench.form;
    TrackerState& state = bench.state;
    LogFile& log = bench.file;
    const double load = secondsOf([&] { log.loadLog(); });
    state.logFileName = path;
    const double save = secondsOf([&] { log.saveLog(); });
    std::printf(
        "load of %d lines (%.1f MB): %.3f s  (memo %zu lines, list %zu rows; bar: under 1 s)\n",
        kLines, double(std::filesystem::file_size(path)) / 1e6, load, form.logLines.size(),
        form.logRows.size());
    std::printf("save of the same log, whole:     %.3f s\n", save);
    std::filesystem::remove(path);
}

// The save after a connection: the memo holds the log, one entry more goes to the
// file, as the tracker saves it with automatic saving on. The mark before each
// addition goes to a small file beside the log, written as the settings are (a new
// copy that takes its place), so that its cost is in the figure.
void benchSaves(const std::filesystem::path& dir, int lines) {
    const std::string path = (dir / "verbindungen.log").string();
    const std::string marks = (dir / "einstellungen.conf").string();
    BenchLog bench(path, lines);
    MainWindowFields& form = bench.form;
    LogFile& file = bench.file;
    file.keepAppendMarks(
        [&](const std::string& mark) {
            replaceFile(marks, "[General]\ndatei-anhang=" + mark + "\n");
            return true;
        },
        {});
    file.loadLog();
    std::vector<double> cpu, wall;
    for (int i = 0; i < 15; ++i) {
        const std::string line = entry(lines + i);
        form.logLines.add(line);
        bool saved = false;
        wall.push_back(secondsOf(
            [&] { cpu.push_back(cpuSecondsOf([&] { saved = file.saveAutomatically(line); })); }));
        if (!saved) throw std::runtime_error("a save failed");
    }
    std::printf(
        "save after a connection, %6d entries: %.1f ms CPU (%.1f ms in all; bar: 30 ms "
        "CPU at 100,000)\n",
        lines, median(cpu) * 1e3, median(wall) * 1e3);
    std::filesystem::remove(path);
    std::filesystem::remove(marks);
}

void benchTransforms(const std::filesystem::path& dir) {
    constexpr std::size_t kSize = 100u * 1000 * 1000;
    const std::string path = (dir / "gross.log").string();
    const std::string copy = (dir / "kopie.log").string();
    {
        std::string chunk(kScrambleBlock * 200, '\0');
        for (std::size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = entry(int(i / 60))[i % 48];
        FileReplacement out(path);
        for (std::size_t written = 0; written < kSize; written += chunk.size())
            out.write(chunk);
        out.commit();
    }
    run({"cp", path, copy});  // warms the page cache for both
    // Each figure is the median of three runs; the transforms alternate, so the
    // file is scrambled and unscrambled three times each.
    std::vector<double> cp, cpSync, scramble, unscramble;
    for (int i = 0; i < 3; ++i) {
        cp.push_back(secondsOf([&] { run({"cp", path, copy}); }));
        cpSync.push_back(secondsOf([&] {
            run({"cp", path, copy});
            run({"sync", copy});
        }));
        scramble.push_back(secondsOf([&] { ScrambleLogFile(path, 'g'); }));
        unscramble.push_back(secondsOf([&] { UnscrambleLogFile(path, 'g'); }));
    }
    const double cpTime = median(cp);
    std::printf("cp of 100 MB:                    %.3f s  (cp then sync: %.3f s)\n", cpTime,
                median(cpSync));
    std::printf("ScrambleLogFile of 100 MB:       %.3f s  (%.2f x cp; bar: 2 x cp)\n",
                median(scramble), median(scramble) / cpTime);
    std::printf("UnscrambleLogFile of 100 MB:     %.3f s  (%.2f x cp; bar: 2 x cp)\n",
                median(unscramble), median(unscramble) / cpTime);
    std::filesystem::remove(path);
    std::filesystem::remove(copy);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string pattern =
            (argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path()) /
            "minzaro-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no directory for the test files");
        const std::filesystem::path dir = pattern;
        benchLoad(dir);
        benchSaves(dir, 10000);
        benchSaves(dir, 100000);
        if (argc <= 2 || std::string(argv[2]) != "--ohne-umwandeln") benchTransforms(dir);
        std::filesystem::remove_all(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "log_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
