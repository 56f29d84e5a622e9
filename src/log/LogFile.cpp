#include "log/LogFile.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "log/DiskFile.h"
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
    const std::string plain = readPlainText(name);
    // Entries that no save brought to a file have no other copy: they stay.
    assignLog(linesOf(plain), unsaved_);
    unread_.clear();
}

void LogFile::berechnen2Click() {
    if (state_.LogFileName.empty()) {
        ui_.error("Dateiname fehlt.");
        return;
    }
    if (!unread_.empty() && !takeInUnreadFile()) {
        throw std::runtime_error("Die Datei " + state_.LogFileName +
                                 " wird nicht überschrieben, weil sie sich nicht lesen lässt. " +
                                 sentence(unread_));
    }
    writeMemo();
    unsaved_.clear();
    reportedSaveProblem_.clear();
}

void LogFile::Berechnen3Click() {
    form_.Memo1.clear();
    form_.ListView1.clear();
    unsaved_.clear();
}

void LogFile::AddItemToListView(const std::string& date, const std::string& start,
                                const std::string& end, const std::string& duration,
                                const std::string& traffic) {
    form_.ListView1.add({date, start, end, duration, traffic});
}

bool LogFile::saveAutomatically(const std::string& entry) {
    unsaved_.push_back(entry);
    if (!unread_.empty() && !takeInUnreadFile()) {
        reportSaveProblem("Die Verbindung wurde nicht in die Datei " + state_.LogFileName +
                          " gespeichert, weil sich die Datei nicht lesen lässt. " +
                          sentence(unread_) +
                          "\n\nDie Einträge bleiben in der Liste und werden gespeichert, sobald "
                          "sich die Datei lesen lässt.");
        return false;
    }
    try {
        writeMemo();
    } catch (const std::runtime_error& e) {
        reportSaveProblem("Die Verbindung wurde nicht gespeichert. " + sentence(e.what()) +
                          "\n\nDie Einträge bleiben in der Liste und werden mit der nächsten "
                          "Verbindung gespeichert.");
        return false;
    }
    unsaved_.clear();
    reportedSaveProblem_.clear();
    return true;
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
            return {};
        }
        std::string plain = plainTextOf(std::move(*stored), state_.ScrambleKey);
        if (!looksLikeLogText(plain)) {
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
    return true;
}

// The memo and the list from a file's lines by the load's rules, then the given
// memo lines that the file does not hold yet.
void LogFile::assignLog(const std::vector<std::string_view>& storedLines,
                        const std::vector<std::string>& appended) {
    std::vector<ListRow> rows;
    std::vector<std::string_view> kept;
    rows.reserve(storedLines.size() + appended.size());
    kept.reserve(storedLines.size());
    for (const auto line : storedLines) {
        if (auto row = listRowOf(line)) rows.push_back(std::move(*row));
        if (!prunedFromMemo(line)) kept.push_back(line);
    }
    std::vector<std::string> memo = memoLinesOf(kept);
    const std::size_t fromFile = memo.size();
    for (const auto& line : appended) {
        const auto fileLines = std::span(memo).first(fromFile);
        if (std::find(fileLines.begin(), fileLines.end(), line) != fileLines.end()) continue;
        memo.push_back(line);
        if (auto row = listRowOf(toWindows1252(line)))
            rows.push_back(std::move(*row));
    }
    form_.Memo1.assign(std::move(memo));
    form_.ListView1.assign(std::move(rows));
}

void LogFile::writeMemo() {
    replaceFile(state_.LogFileName, storedFormOf(form_.Memo1.items(), state_.ScrambleKey));
}

void LogFile::reportSaveProblem(const std::string& text) {
    if (text == reportedSaveProblem_) return;
    reportedSaveProblem_ = text;
    ui_.error(text);
}

}  // namespace minzaro
