#pragma once

#include <string>

#include "platform/UserInterface.h"
#include "tracking/MainForm.h"
#include "tracking/TrackerState.h"

namespace minzaro {

// The "&Datei" commands and the automatic load and save of the log file.
// (Being built: the stored form and the commands land with the log file work.)
class LogFile {
public:
    LogFile(MainForm& form, TrackerState& state, UserInterface& ui) : form_(form), state_(state), ui_(ui) {}

    // True when the file exists; a missing one is created empty and reported.
    [[nodiscard]] bool CheckLogFile(const std::string& name) { return !name.empty() && false; }
    void Laden1Click() {}      // "&Laden"
    void berechnen2Click() {}  // "&Speichern"
    void Berechnen3Click() {   // "&Neu"
        form_.Memo1.clear();
        form_.ListView1.clear();
    }
    void AddItemToListView(const std::string& date, const std::string& start, const std::string& end,
                           const std::string& duration, const std::string& traffic) {
        form_.ListView1.add({date, start, end, duration, traffic});
    }

    // After an entry closed with automatic saving on: the memo becomes the file's
    // content, in its stored form. Throws on failure; the file then stays as it was.
    void saveAutomatically() {}
    // The automatic load at start: the memo takes the lines of the file.
    void loadMemoAutomatically() {}

private:
    MainForm& form_;
    [[maybe_unused]] TrackerState& state_;
    [[maybe_unused]] UserInterface& ui_;
};

}  // namespace minzaro
