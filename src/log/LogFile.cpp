#include "log/LogFile.h"

#include <stdexcept>
#include <vector>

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
    const std::vector<std::string_view> stored = linesOf(plain);
    std::vector<ListRow> rows;
    std::vector<std::string_view> kept;
    rows.reserve(stored.size());
    kept.reserve(stored.size());
    for (const auto line : stored) {
        if (auto row = listRowOf(line, state_.Fields)) rows.push_back(std::move(*row));
        if (!prunedFromMemo(line, state_.Fields)) kept.push_back(line);
    }
    form_.Memo1.assign(memoLinesOf(kept));
    form_.ListView1.assign(std::move(rows));
}

void LogFile::berechnen2Click() {
    if (state_.LogFileName.empty()) {
        ui_.error("Dateiname fehlt.");
        return;
    }
    writeMemo();
}

void LogFile::Berechnen3Click() {
    form_.Memo1.clear();
    form_.ListView1.clear();
}

void LogFile::AddItemToListView(const std::string& date, const std::string& start,
                                const std::string& end, const std::string& duration,
                                const std::string& traffic) {
    form_.ListView1.add({date, start, end, duration, traffic});
}

void LogFile::saveAutomatically() {
    writeMemo();
}

void LogFile::loadMemoAutomatically() {
    const std::string plain = readPlainText(state_.LogFileName);
    form_.Memo1.assign(memoLinesOf(linesOf(plain)));
}

std::string LogFile::readPlainText(const std::string& name) {
    auto stored = readWholeFile(name);
    if (!stored) {
        createEmptyFile(name);
        return {};
    }
    std::string plain = plainTextOf(std::move(*stored), state_.ScrambleKey);
    if (!looksLikeLogText(plain)) {
        throw std::runtime_error("Die Datei " + name +
                                 " enthält keine lesbaren Einträge. Der Dateiname muss genau so "
                                 "geschrieben sein wie beim ersten Speichern.");
    }
    return plain;
}

void LogFile::writeMemo() {
    replaceFile(state_.LogFileName, storedFormOf(form_.Memo1.items(), state_.ScrambleKey));
}

}  // namespace minzaro
