#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "FuzzInput.h"
#include "Properties.h"
#include "fakes/FakeUserInterface.h"
#include "fakes/TempDir.h"
#include "log/LogFile.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"

namespace minzaro::fuzz {

namespace {

// A file name of the fuzzer's bytes: any byte but the path's separator and NUL.
std::string fileNameOf(std::string_view bytes) {
    std::string name(bytes.substr(0, 40));
    for (char& c : name) {
        if (c == '/' || c == '\0') c = '_';
    }
    if (name.empty() || name == "." || name == "..") name = "log" + name;
    return name;
}

// Loads the file named in the log file name; false when the load refused it with its error.
bool load(LogFile& log) {
    try {
        log.loadLog();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

void logLoadRoundTrips(std::string_view bytes) {
    FuzzInput input(bytes);
    const std::string name = fileNameOf(input.line());
    // An odd mode byte stores the rest as lines in the log's own form, so that the
    // fuzzer reaches logs that load, not only files that are refused.
    const bool asLines = (input.byte() & 1U) != 0;
    std::string content(input.rest());
    if (asLines) {
        std::vector<std::string> lines;
        for (const std::string_view line : linesOf(content))
            lines.emplace_back(line);
        content = storedFormOf(lines, ScrambleKeyOf(name));
    }
    // The log's name is relative to a folder of this input's own, so that any first
    // character (the scramble key) can be tried.
    const test::TempDir inside(test::TempDir::asWorkingDirectory);
    {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    MainWindowFields form;
    TrackerState state;
    test::FakeUserInterface ui;
    LogFile log(form, state, ui);
    form.logFileName.setText(name);
    state.scrambleKey = ScrambleKeyOf(name);
    if (load(log)) {
        const std::vector<std::string> loaded = form.logLines.items();
        log.saveLog();
        form.logLines.clear();
        require(load(log), "a log the program saved itself is refused");
        require(form.logLines.items() == loaded, "the saved log loads as another memo");
    }
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
}

}  // namespace minzaro::fuzz
