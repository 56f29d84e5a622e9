#pragma once

#include <string>

#include "platform/UserInterface.h"
#include "tracking/MainForm.h"
#include "tracking/TrackerState.h"

namespace minzaro {

// The "&Datei" commands and the automatic load and save of the log file.
//
// The file is only ever read whole and unscrambled in memory, and written whole
// in its stored form to a new file that then takes its place: at no moment does
// the disk hold the log in plain text or half written. File errors throw
// std::runtime_error with a German text; the memo and the list then stay as they were.
class LogFile {
public:
    LogFile(MainForm& form, TrackerState& state, UserInterface& ui)
        : form_(form), state_(state), ui_(ui) {}

    // True when the file exists and opens for reading and writing. A missing one is
    // created empty and reported, and the answer is false all the same: the caller
    // loads nothing this time and finds the file at its next try.
    [[nodiscard]] bool CheckLogFile(const std::string& name);

    void Laden1Click();      // "&Laden": the memo and the list from the file named in Edit1
    void berechnen2Click();  // "&Speichern"
    void Berechnen3Click();  // "&Neu": empties the memo and the list, not the file

    void AddItemToListView(const std::string& date, const std::string& start,
                           const std::string& end, const std::string& duration,
                           const std::string& traffic);

    // After an entry closed with automatic saving on: the memo becomes the file's
    // content, in its stored form. Throws on failure; the file then stays as it was.
    void saveAutomatically();
    // The automatic load at start: the memo takes the lines of the file, unpruned.
    void loadMemoAutomatically();

private:
    // The file's text, unscrambled, still in Windows-1252; a missing file is created empty.
    [[nodiscard]] std::string readPlainText(const std::string& name);
    void writeMemo();

    MainForm& form_;
    TrackerState& state_;
    UserInterface& ui_;
};

}  // namespace minzaro
