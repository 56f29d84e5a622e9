#include "log/LogFile.h"

#include <malloc.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <span>
#include <stdexcept>

#include "log/DiskFile.h"
#include "log/EntryFigures.h"
#include "log/LogLines.h"
#include "log/Scramble.h"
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

// 64-bit FNV-1a: the hash of bytes that follow others goes on from theirs, so an
// addition to the file's end is hashed without reading what it follows, and the
// value is the same in every build, as the mark kept in the settings needs.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;

std::uint64_t hashOf(std::string_view stored, std::uint64_t before = kHashStart) {
    std::uint64_t hash = before;
    for (const char c : stored) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// An addition to the file: the size it was added at, the size it makes, and the
// hashes of the file's bytes before it and with it.
struct AppendMark {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    std::uint64_t before = 0;
    std::uint64_t whole = 0;
};

std::string markText(const AppendMark& mark) {
    char text[96];
    std::snprintf(
        text, sizeof text, "%llu %llu %016llx %016llx", static_cast<unsigned long long>(mark.start),
        static_cast<unsigned long long>(mark.end), static_cast<unsigned long long>(mark.before),
        static_cast<unsigned long long>(mark.whole));
    return text;
}

// Nothing for a text of another form (none kept, a hand edit): no load cuts by it.
std::optional<AppendMark> markOf(std::string_view text) {
    AppendMark mark;
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const auto number = [&](std::uint64_t& value, int base) {
        if (at == end) return false;
        const auto [next, error] = std::from_chars(at, end, value, base);
        if (error != std::errc{}) return false;
        at = next;
        if (at == end) return true;
        if (*at != ' ') return false;
        ++at;
        return true;
    };
    if (!number(mark.start, 10) || !number(mark.end, 10) || !number(mark.before, 16) ||
        !number(mark.whole, 16) || at != end || mark.start >= mark.end)
        return std::nullopt;
    return mark;
}

// True when some line is an entry by the load's rules, or when no line holds more
// than blanks: a file read under a key that is close to its own unscrambles to text
// without control characters, and not one of its lines is an entry.
bool yieldsEntries(std::string_view plain) {
    bool blank = true;
    bool entry = false;
    forEachLine(plain, [&](std::string_view line) {
        entry = listRowOf(line).has_value();
        if (line.find_first_not_of(" \t") != std::string_view::npos) blank = false;
        return !entry;
    });
    return entry || blank;
}

// A long log's text and the load's passing lists are freed once it is read; the C
// library keeps such memory for later use unless asked to give it back, and the
// program then waits all day holding it.
void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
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

void LogFile::loadLog() {
    state_.logFileName = form_.logFileName.text();
    const std::string& name = state_.logFileName;
    if (name.empty()) {
        ui_.error("Dateiname fehlt: Bitte geben Sie zuerst den Namen der Protokolldatei ein.");
        return;
    }
    load({});
}

void LogFile::loadAutomatically() {
    load(form_.logLines.items());
}

void LogFile::load(std::vector<std::string> kept) {
    cutTornAppend();
    {
        const std::string plain = readPlainText(state_.logFileName);
        // Entries that no save brought to a file have no other copy: they stay.
        for (const auto& entry : unsaved_)
            addOnce(kept, entry);
        assignLog(linesOf(plain), kept);
        unread_.clear();
        knowFile(plain);
    }
    added_ = unsaved_;
    replaceWhole_ = false;
    returnFreedMemory();
}

void LogFile::saveLog() {
    if (state_.logFileName.empty()) {
        ui_.error("Dateiname fehlt.");
        return;
    }
    {
        // Another program's save between the check of the file and the rename would be lost.
        const FileLock held(state_.logFileName);
        if (!unread_.empty() && !takeInUnreadFile()) {
            throw std::runtime_error("Die Datei " + state_.logFileName +
                                     " wird nicht überschrieben, weil sie sich nicht lesen "
                                     "lässt. " +
                                     sentence(unread_));
        }
        saveLines();
    }
    unsaved_.clear();
    reportedSaveProblem_.clear();
}

void LogFile::newLog() {
    form_.logLines.clear();
    form_.logRows.clear();
    unsaved_.clear();
    added_.clear();
    replaceWhole_ = true;
}

void LogFile::listLoggedEntry() {
    form_.logRows.addLine(form_.logLines, form_.logLines.size() - 1, ListField::Reading::Logged);
}

void LogFile::AddItemToListView(const std::string& date, const std::string& start,
                                const std::string& end, const std::string& duration,
                                const std::string& traffic) {
    form_.logRows.add({date, start, end, duration, traffic});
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
        reportSaveProblem("Die Verbindung wurde nicht in die Datei " + state_.logFileName +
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
        const FileLock held(state_.logFileName);
        unreadableFile = !unread_.empty() && !takeInUnreadFile();
        if (!unreadableFile) saveLines();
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
        if (form_.logLines.holds(entry)) continue;
        form_.logLines.add(entry);
        if (auto row = listRowOf(toWindows1252(entry))) {
            if (isAscii(entry))
                form_.logRows.addLine(form_.logLines, form_.logLines.size() - 1,
                                      ListField::Reading::Loaded);
            else
                form_.logRows.add(*row);
        }
    }
}

void LogFile::keepAppendMarks(std::function<bool(const std::string&)> keep, std::string kept) {
    keepMark_ = std::move(keep);
    keptMark_ = std::move(kept);
}

void LogFile::noteAddedEntry(const std::string& entry) {
    addOnce(added_, entry);
}

void LogFile::loadLinesAutomatically() {
    const std::string plain = readPlainText(state_.logFileName);
    form_.logLines.assign(memoLinesOf(linesOf(plain)));
}

void LogFile::automaticLoadFailed(const std::string& reason) {
    unread_ = reason;
    ui_.error("Das Protokoll wurde nicht geladen. " + sentence(reason) +
              "\n\nDie Verbindungen werden weiter aufgezeichnet. In die Datei wird erst wieder "
              "gespeichert, wenn sie sich lesen lässt.");
}

std::string LogFile::readPlainText(const std::string& name) {
    try {
        auto stored = readWholeFile(name, &lastReadIdentity_);
        if (!stored) {
            createEmptyFile(name);
            lastReadIdentity_ = identityOf(name).value_or(FileIdentity{});
            lastRead_ = hashOf({});
            return {};
        }
        lastRead_ = hashOf(*stored);
        std::string plain = plainTextOf(std::move(*stored), state_.scrambleKey);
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
        plain = readPlainText(state_.logFileName);
    } catch (const std::runtime_error&) {
        return false;
    }
    const std::vector<std::string> collected = form_.logLines.items();
    assignLog(linesOf(plain), collected);
    unread_.clear();
    knowFile(plain);
    return true;
}

void LogFile::takeInChangedFile() {
    fileAsKnown_ = false;
    // Saved under another name than it was read from, the memo goes there whole.
    if (replaceWhole_ || !known_ || knownName_ != state_.logFileName) return;
    const std::string& name = state_.logFileName;
    // The same file with the same size and times is as the program left it: no read.
    const auto identity = identityOf(name);
    // Gone: the save makes it anew.
    if (!identity) return;
    if (*identity == knownIdentity_) {
        fileAsKnown_ = true;
        return;
    }
    {
        FileIdentity read;
        const auto stored = readWholeFile(name, &read);
        if (!stored) return;
        // Touched, yet the same bytes: the memo holds what it holds.
        if (hashOf(*stored) == *known_) {
            knownIdentity_ = read;
            fileAsKnown_ = true;
            return;
        }
    }
    const std::string plain = readPlainText(name);
    assignLog(linesOf(plain), added_);
    knowFile(plain);
    fileAsKnown_ = true;
}

void LogFile::knowFile(std::string_view plain) {
    known_ = lastRead_;
    knownIdentity_ = lastReadIdentity_;
    knownName_ = state_.logFileName;
    // The memo copies the file when its first lines in stored form are the file's text
    // to the byte: no line left out by the load, none without its CR LF, none that
    // changes on its way to UTF-8 and back. Only then may new lines go after its end.
    const auto& memo = form_.logLines;
    std::size_t line = 0;
    std::size_t at = 0;
    while (at < plain.size()) {
        if (line == memo.size()) {
            mirrored_.reset();
            return;
        }
        const std::string_view text = memo.at(line);
        const std::string converted = isAscii(text) ? std::string() : toWindows1252(text);
        const std::string_view stored = isAscii(text) ? text : std::string_view(converted);
        if (plain.compare(at, stored.size(), stored) != 0 ||
            plain.compare(at + std::min(stored.size(), plain.size() - at), 2, "\r\n") != 0) {
            mirrored_.reset();
            return;
        }
        at += stored.size() + 2;
        ++line;
    }
    mirrored_ = line;
    lastMirrored_ = line == 0 ? std::string() : std::string(memo.at(line - 1));
}

void LogFile::saveLines() {
    takeInChangedFile();
    if (appendable())
        appendLines();
    else
        writeLines();
}

bool LogFile::appendable() const {
    const auto& memo = form_.logLines;
    return keepMark_ && fileAsKnown_ && mirrored_ && !replaceWhole_ && unread_.empty() &&
           knownName_ == state_.logFileName && memo.size() >= *mirrored_ &&
           (*mirrored_ == 0 || memo.at(*mirrored_ - 1) == lastMirrored_);
}

void LogFile::appendLines() {
    const auto& memo = form_.logLines;
    std::string bytes;
    for (std::size_t line = *mirrored_; line < memo.size(); ++line) {
        bytes += toWindows1252(memo.at(line));
        bytes += "\r\n";
    }
    if (!bytes.empty()) {
        // Scrambled at the offsets the bytes take in the file, the file reads as if
        // written whole.
        const AppendMark mark{knownIdentity_.size, knownIdentity_.size + bytes.size(), *known_, 0};
        scrambleBytes(bytes, mark.start, state_.scrambleKey);
        const AppendMark done{mark.start, mark.end, mark.before, hashOf(bytes, mark.before)};
        // Kept before the first byte goes out: a power cut at any moment of the write
        // leaves the next load a mark that tells the torn addition from the rest.
        const std::string text = markText(done);
        if (text != keptMark_) {
            if (!keepMark_(text)) {
                writeLines();
                return;
            }
            keptMark_ = text;
        }
        knownIdentity_ = appendToFile(state_.logFileName, knownIdentity_, bytes);
        known_ = done.whole;
    }
    mirrored_ = memo.size();
    lastMirrored_ = memo.size() == 0 ? std::string() : std::string(memo.at(memo.size() - 1));
    knownName_ = state_.logFileName;
    added_.clear();
    replaceWhole_ = false;
}

void LogFile::cutTornAppend() {
    const auto mark = markOf(keptMark_);
    if (!mark) return;
    const std::string& name = state_.logFileName;
    const auto within = [&](std::uint64_t size) { return size > mark->start && size <= mark->end; };
    const auto identity = identityOf(name);
    if (!identity || !within(identity->size)) return;
    const FileLock held(name);
    const auto stored = readWholeFile(name);
    if (!stored || !within(stored->size())) return;
    // Whole, or what it was added to changed (a hand edit, another program's save):
    // the file stays as it is.
    if (hashOf(*stored) == mark->whole) return;
    if (hashOf(std::string_view(*stored).substr(0, mark->start)) != mark->before) return;
    truncateFile(name, mark->start);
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
    memo.reserve(storedLines.size() + appended.size());
    rows.reserve(storedLines.size() + appended.size());
    figures_.restart(storedLines.size() + appended.size());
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
            figures_.add(ascii ? EntryFigures::of(line, verdict.entry)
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
        figures_.add(EntryFigures::of(line));
        if (auto row = listRowOf(toWindows1252(line))) {
            rows.push_back(isAscii(line) ? ListField::Ref{id, ListField::Reading::Loaded}
                                         : ListField::storeRow(*store, *row));
        }
    }
    form_.logLines.assign(store, std::move(memo));
    form_.logRows.assign(std::move(store), std::move(rows));
    figures_.adopt();
}

void LogFile::writeLines() {
    // A mark of an earlier addition must not cut into the new file at the next load.
    if (keepMark_ && !keptMark_.empty() && keepMark_({})) keptMark_.clear();
    const std::string stored = storedFormOf(form_.logLines.items(), state_.scrambleKey);
    knownIdentity_ = replaceFile(state_.logFileName, stored);
    known_ = hashOf(stored);
    knownName_ = state_.logFileName;
    mirrored_ = form_.logLines.size();
    lastMirrored_ = form_.logLines.size() == 0
                        ? std::string()
                        : std::string(form_.logLines.at(form_.logLines.size() - 1));
    added_.clear();
    replaceWhole_ = false;
}

void LogFile::reportSaveProblem(const std::string& text) {
    if (text == reportedSaveProblem_) return;
    reportedSaveProblem_ = text;
    ui_.error(text);
}

}  // namespace minzaro
