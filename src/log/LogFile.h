#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log/DiskFile.h"
#include "log/LogFigures.h"
#include "model/MainWindowFields.h"
#include "model/TrackerState.h"
#include "platform/UserInterface.h"

namespace minzaro {

// The "&Datei" commands and the automatic load and save of the log file.
//
// The file is only ever read whole and unscrambled in memory, and written in its
// stored form: whole, to a new file that then takes its place, or, while the file is
// as the program left it and the memo holds its lines followed by new entries, by
// adding the new entries' bytes to its end. At no moment does the disk hold the log
// in plain text. An addition that a power cut tears is cut back by the next load:
// the mark of the addition in flight is kept (see keepAppendMarks) before its bytes
// go to the disk, and the entries it adds stay in the journal or among the waiting
// entries until it is done. File errors throw std::runtime_error with a German text;
// the memo and the list then stay as they were.
//
// A file that could not be read is never written over: the memo does not hold
// what it holds. Until it reads, the entries stay in the memo and the list; the
// first save that can read it puts them after the file's own lines. A file that
// someone changed since the program last read or wrote it (a hand correction in an
// editor) is read again before a save: its lines stay, and the entries the program
// added since go after them.
class LogFile {
public:
    LogFile(MainWindowFields& form, TrackerState& state, UserInterface& ui)
        : form_(form), state_(state), ui_(ui), figures_(form.logLines) {}

    // The figures of the memo's lines, worked out once for each line.
    [[nodiscard]] const LogFigures& figures() const { return figures_; }

    // True when the file exists and opens for reading and writing. A missing one is
    // created empty and reported, and the answer is false all the same: the caller
    // loads nothing this time and finds the file at its next try.
    [[nodiscard]] bool CheckLogFile(const std::string& name);

    void loadLog();  // "&Laden": the memo and the list from the file named in the log file name
    void saveLog();  // "&Speichern"
    void newLog();   // "&Neu": empties the memo and the list, not the file

    // The entry the tick just added to the memo, into the list as the tick logged it.
    void listLoggedEntry();
    void AddItemToListView(const std::string& date, const std::string& start,
                           const std::string& end, const std::string& duration,
                           const std::string& traffic);

    // After an entry closed with automatic saving on: the memo becomes the file's
    // content, in its stored form. True when the file holds the entry now. A save
    // that fails or is held back is reported once for each reason, never thrown:
    // the entry waits in the memo and goes to the file with the next save that works.
    [[nodiscard]] bool saveAutomatically(const std::string& entry);
    // Tries once more to bring the waiting entries to the file; true when it holds them.
    [[nodiscard]] bool saveWaitingEntries();
    // The entries that wait for a save, oldest first.
    [[nodiscard]] const std::vector<std::string>& waitingEntries() const { return unsaved_; }
    // Entries that waited for a save when the program last ended: into the memo and the
    // list (those they do not hold yet), and waiting again.
    void adoptWaitingEntries(const std::vector<std::string>& entries);
    // An entry the tick added to the memo, with automatic saving off: a later save
    // that finds the file changed puts it after the file's lines.
    void noteAddedEntry(const std::string& entry);
    // The automatic load at start: the memo takes the lines of the file, unpruned.
    void loadLinesAutomatically();
    // The automatic load at start: as "&Laden", but an entry the memo holds already
    // (one closed or restored before the load) stays after the file's lines.
    void loadAutomatically();
    // The automatic load could not check or read the file: says so once, with the
    // reason, and keeps every later save from writing over the unread file.
    void automaticLoadFailed(const std::string& reason);

    // Before an addition to the file's end, its mark goes to `keep`, which returns true
    // once the mark is safe where the next start finds it; `kept` is the mark found
    // there now. The next load cuts an addition back when the file still starts with
    // the bytes it was added to but holds only a part of it. Without a keeper every
    // save writes the file whole.
    void keepAppendMarks(std::function<bool(const std::string&)> keep, std::string kept);

    // Entries the tick added that no file holds: none saved since the last load or save
    // (or "&Neu"), the waiting ones among them.
    [[nodiscard]] const std::vector<std::string>& addedEntries() const { return added_; }

    // True while the memo holds entries that no save has brought to the file.
    [[nodiscard]] bool holdsUnsavedEntries() const { return !unsaved_.empty(); }

private:
    // The file's text, unscrambled, still in Windows-1252; a missing file is created
    // empty. A file that cannot be read is remembered as unread before this throws.
    // A file that is not empty yet holds no entry is refused as unreadable too.
    [[nodiscard]] std::string readPlainText(const std::string& name);
    void load(std::vector<std::string> kept);
    // Before a save: the file's lines again when it changed since the program last read
    // or wrote it, with the entries added since after them. Throws when it cannot be read.
    void takeInChangedFile();
    [[nodiscard]] bool saveWaiting();
    // Before the memo goes over a file that was not read: reads it and puts its
    // lines before the memo's. False (the reason remembered) when it still cannot be read.
    [[nodiscard]] bool takeInUnreadFile();
    void assignLog(const std::vector<std::string_view>& storedLines,
                   const std::vector<std::string>& appended);
    // Takes in a changed file, then writes what the file lacks of the memo.
    void saveLines();
    void writeLines();
    // True when the memo's new lines can go after the file's end.
    [[nodiscard]] bool appendable() const;
    void appendLines();
    // The file as read from `plain` (its stored bytes read last) is the program's own.
    void knowFile(std::string_view plain);
    // After a torn addition: the file cut back to the bytes it was added to.
    void cutTornAppend();
    void reportSaveProblem(const std::string& text);

    MainWindowFields& form_;
    TrackerState& state_;
    UserInterface& ui_;
    LogFigures figures_;
    std::string unread_;                // why the log file could not be read; empty once it was
    std::vector<std::string> unsaved_;  // entries of automatic saves that did not reach the file
    std::string reportedSaveProblem_;   // the last save problem shown, to show each once
    // The file as the program last read or wrote it (a hash of its stored bytes), to see
    // a change made by someone else; none before the first load or save.
    std::optional<std::uint64_t> known_;
    std::string knownName_;       // the name it was read or written under
    FileIdentity knownIdentity_;  // its identity then: while it is the same, no read
    std::uint64_t lastRead_ = 0;  // the hash of the stored bytes readPlainText read last
    FileIdentity lastReadIdentity_;
    bool fileAsKnown_ = false;  // the last check before a save found the file as known
    // How many of the memo's first lines are the file's lines exactly, in the file's
    // order and stored form, and the last of them; none when the memo is no such copy.
    std::optional<std::size_t> mirrored_;
    std::string lastMirrored_;
    std::function<bool(const std::string&)> keepMark_;
    std::string keptMark_;            // the mark as kept last, or found at start
    std::vector<std::string> added_;  // entries added since the file was last read or written
    bool replaceWhole_ = false;       // after "&Neu": the next save replaces the file's lines
};

}  // namespace minzaro
