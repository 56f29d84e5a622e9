#include "log/LogFile.h"

#include <algorithm>
#include <functional>
#include <span>
#include <stdexcept>

#include "log/DiskFile.h"
#include "log/EntryFigures.h"
#include "log/LogLines.h"
#include "log/StoredLog.h"
#include "log/Windows1252.h"

namespace minzaro {

namespace {

std::vector<std::string> memoLinesOf(const std::vector<std::string_view>& storedLines) {
    std::vector<std::string> lines;
    lines.reserve(storedLines.size());
    for (const auto& line : storedLines)
        lines.push_back(fromWindows1252(line));
    return lines;
}

std::size_t hashOf(std::string_view stored) {
    return std::hash<std::string_view>{}(stored);
}

// True when some line is an entry by the load's rules, or when no line holds more
// than blanks: a file read under a key that is close to its own unscrambles to text
// without control characters, and not one of its lines is an entry.
bool yieldsEntries(std::string_view plain) {
    bool blank = true;
    for (const auto line : linesOf(plain)) {
        if (listRowOf(line)) return true;
        if (line.find_first_not_of(" \t") != std::string_view::npos) blank = false;
    }
    return blank;
}

void addOnce(std::vector<std::string>& lines, const std::string& line) {
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

std::string sentence(std::string text) {
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

}  // namespace

bool LogFile::CheckLogFile(const std::string& name) {
    if (!name.empty()) {
        if (opensForReadWrite(name)) return true;
        createEmptyFile(name);
    }
    ui_.error("Datei " + name + " nicht vorhanden.");
    return false;
}

void LogFile::Laden1Click() {
    state_.LogFileName = form_.Edit1.text();
    const std::string& name = state_.LogFileName;
    if (name.empty()) {
        ui_.error("Dateiname fehlt: Bitte geben Sie zuerst den Namen der Protokolldatei ein.");
        return;
    }
    load({});
}

void LogFile::loadAutomatically() {
    load(form_.Memo1.items());
}

void LogFile::load(std::vector<std::string> kept) {
    const std::string plain = readPlainText(state_.LogFileName);
    // Entries that no save brought to a file have no other copy: they stay.
    for (const auto& entry : unsaved_)
        addOnce(kept, entry);
    assignLog(linesOf(plain), kept);
    unread_.clear();
    known_ = lastRead_;
    knownName_ = state_.LogFileName;
    added_ = unsaved_;
    replaceWhole_ = false;
}

void LogFile::berechnen2Click() {
    if (state_.LogFileName.empty()) {
        ui_.error("Dateiname fehlt.");
        return;
    }
    {
        // Another program's save between the check of the file and the rename would be lost.
        const FileLock held(state_.LogFileName);
        if (!unread_.empty() && !takeInUnreadFile()) {
            throw std::runtime_error("Die Datei " + state_.LogFileName +
                                     " wird nicht überschrieben, weil sie sich nicht lesen "
                                     "lässt. " +
                                     sentence(unread_));
        }
        takeInChangedFile();
        writeMemo();
    }
    unsaved_.clear();
    reportedSaveProblem_.clear();
}

void LogFile::Berechnen3Click() {
    form_.Memo1.clear();
    form_.ListView1.clear();
    unsaved_.clear();
    added_.clear();
    replaceWhole_ = true;
}

void LogFile::listLoggedEntry() {
    form_.ListView1.addLine(form_.Memo1, form_.Memo1.size() - 1, ListField::Reading::Logged);
}

void LogFile::AddItemToListView(const std::string& date, const std::string& start,
                                const std::string& end, const std::string& duration,
                                const std::string& traffic) {
    form_.ListView1.add({date, start, end, duration, traffic});
}

bool LogFile::saveAutomatically(const std::string& entry) {
    addOnce(unsaved_, entry);
    addOnce(added_, entry);
    return saveWaiting();
}

bool LogFile::saveWaitingEntries() {
    return unsaved_.empty() || saveWaiting();
}

bool LogFile::saveWaiting() {
    const auto unreadable = [this] {
        reportSaveProblem("Die Verbindung wurde nicht in die Datei " + state_.LogFileName +
                          " gespeichert, weil sich die Datei nicht lesen lässt. " +
                          sentence(unread_) +
                          "\n\nDie Einträge bleiben in der Liste und werden gespeichert, sobald "
                          "sich die Datei lesen lässt.");
        return false;
    };
    bool unreadableFile = false;
    std::string failure;
    try {
        // Held from the check of the file to its rename, as another program may save the
        // same log; released before a box shows.
        const FileLock held(state_.LogFileName);
        unreadableFile = !unread_.empty() && !takeInUnreadFile();
        if (!unreadableFile) {
            takeInChangedFile();
            writeMemo();
        }
    } catch (const std::runtime_error& e) {
        unreadableFile = !unread_.empty();
        failure = e.what();
    }
    if (unreadableFile) return unreadable();
    if (!failure.empty()) {
        reportSaveProblem("Die Verbindung wurde nicht gespeichert. " + sentence(failure) +
                          "\n\nDie Einträge bleiben in der Liste und werden gespeichert, sobald "
                          "sich die Datei wieder schreiben lässt.");
        return false;
    }
    unsaved_.clear();
    reportedSaveProblem_.clear();
    return true;
}

void LogFile::adoptWaitingEntries(const std::vector<std::string>& entries) {
    for (const auto& entry : entries) {
        addOnce(unsaved_, entry);
        addOnce(added_, entry);
        if (form_.Memo1.holds(entry)) continue;
        form_.Memo1.add(entry);
        if (auto row = listRowOf(toWindows1252(entry))) {
            if (isAscii(entry))
                form_.ListView1.addLine(form_.Memo1, form_.Memo1.size() - 1,
                                        ListField::Reading::Loaded);
            else
                form_.ListView1.add(*row);
        }
    }
}

void LogFile::noteAddedEntry(const std::string& entry) {
    addOnce(added_, entry);
}

void LogFile::loadMemoAutomatically() {
    const std::string plain = readPlainText(state_.LogFileName);
    form_.Memo1.assign(memoLinesOf(linesOf(plain)));
}

void LogFile::automaticLoadFailed(const std::string& reason) {
    unread_ = reason;
    ui_.error("Das Protokoll wurde nicht geladen. " + sentence(reason) +
              "\n\nDie Verbindungen werden weiter aufgezeichnet. In die Datei wird erst wieder "
              "gespeichert, wenn sie sich lesen lässt.");
}

std::string LogFile::readPlainText(const std::string& name) {
    try {
        auto stored = readWholeFile(name);
        if (!stored) {
            createEmptyFile(name);
            lastRead_ = hashOf({});
            return {};
        }
        lastRead_ = hashOf(*stored);
        std::string plain = plainTextOf(std::move(*stored), state_.ScrambleKey);
        if (!looksLikeLogText(plain) || !yieldsEntries(plain)) {
            throw std::runtime_error(
                "Die Datei " + name +
                " enthält keine lesbaren Einträge. Der Dateiname muss genau so geschrieben sein "
                "wie beim ersten Speichern.");
        }
        return plain;
    } catch (const std::runtime_error& e) {
        unread_ = e.what();
        throw;
    }
}

bool LogFile::takeInUnreadFile() {
    std::string plain;
    try {
        plain = readPlainText(state_.LogFileName);
    } catch (const std::runtime_error&) {
        return false;
    }
    const std::vector<std::string> collected = form_.Memo1.items();
    assignLog(linesOf(plain), collected);
    unread_.clear();
    known_ = lastRead_;
    knownName_ = state_.LogFileName;
    return true;
}

void LogFile::takeInChangedFile() {
    // Saved under another name than it was read from, the memo goes there whole.
    if (replaceWhole_ || !known_ || knownName_ != state_.LogFileName) return;
    {
        const auto stored = readWholeFile(state_.LogFileName);
        // Gone: the save makes it anew. Unchanged: the memo holds what it holds.
        if (!stored || hashOf(*stored) == *known_) return;
    }
    const std::string plain = readPlainText(state_.LogFileName);
    assignLog(linesOf(plain), added_);
    known_ = lastRead_;
}

// The memo and the list from a file's lines by the load's rules, then the given
// memo lines that the file does not hold yet. Each line is parsed once, and held once:
// the memo and the list share one store, and the figures come from the same parse.
void LogFile::assignLog(const std::vector<std::string_view>& storedLines,
                        const std::vector<std::string>& appended) {
    auto store = std::make_shared<LineStore>();
    std::size_t bytes = 0;
    for (const auto line : storedLines)
        bytes += line.size();
    store->reserve(storedLines.size() + appended.size(), bytes);
    std::vector<LineStore::Id> memo;
    std::vector<ListField::Ref> rows;
    std::vector<EntryFigures> figures;
    memo.reserve(storedLines.size() + appended.size());
    rows.reserve(storedLines.size() + appended.size());
    figures.reserve(storedLines.size() + appended.size());
    for (const auto line : storedLines) {
        const LineVerdict verdict = judgeLine(line);
        if (!verdict.listed && !verdict.kept) continue;
        const bool ascii = isAscii(line);
        const LineStore::Id id = ascii ? store->add(line) : store->add(fromWindows1252(line));
        if (verdict.listed) {
            rows.push_back(ascii ? ListField::Ref{id, ListField::Reading::Loaded}
                                 : ListField::storeRow(*store, *listRowOf(line)));
        }
        if (verdict.kept) {
            memo.push_back(id);
            figures.push_back(ascii ? EntryFigures::of(line, verdict.entry)
                                    : EntryFigures::of(store->at(id)));
        }
    }
    const std::size_t fromFile = memo.size();
    const auto memoHolds = [&](std::string_view line, std::size_t from, std::size_t to) {
        return std::any_of(memo.begin() + static_cast<std::ptrdiff_t>(from),
                           memo.begin() + static_cast<std::ptrdiff_t>(to),
                           [&](LineStore::Id id) { return store->at(id) == line; });
    };
    for (const auto& line : appended) {
        if (memoHolds(line, 0, fromFile) || memoHolds(line, fromFile, memo.size())) continue;
        const LineStore::Id id = store->add(line);
        memo.push_back(id);
        figures.push_back(EntryFigures::of(line));
        if (auto row = listRowOf(toWindows1252(line))) {
            rows.push_back(isAscii(line) ? ListField::Ref{id, ListField::Reading::Loaded}
                                         : ListField::storeRow(*store, *row));
        }
    }
    form_.Memo1.assign(store, std::move(memo));
    form_.ListView1.assign(std::move(store), std::move(rows));
    figures_.take(figures);
}

void LogFile::writeMemo() {
    const std::string stored = storedFormOf(form_.Memo1.items(), state_.ScrambleKey);
    replaceFile(state_.LogFileName, stored);
    known_ = hashOf(stored);
    knownName_ = state_.LogFileName;
    added_.clear();
    replaceWhole_ = false;
}

void LogFile::reportSaveProblem(const std::string& text) {
    if (text == reportedSaveProblem_) return;
    reportedSaveProblem_ = text;
    ui_.error(text);
}

}  // namespace minzaro
