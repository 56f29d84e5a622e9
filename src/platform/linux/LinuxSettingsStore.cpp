/*
 * Keeps the settings file's last parsed text in memory and lays values not yet written over it.
 * Reads and writes first pass through refresh(), which parses the file again when it may have
 * changed and retries waiting values. A write puts its changes in pending_, and writePending()
 * brings them to the file, in place where they fit, otherwise by replacing the file. parsedValid_
 * links the two sides: while it is false, reads go on with the old text and nothing is written.
 * Failures become problem texts that takeProblem() hands out.
 */
#include "platform/linux/LinuxSettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdlib>
#include <stdexcept>

#include "platform/linux/SettingsDiskFile.h"

namespace minzaro {

namespace {

std::string homeDirectory() {
    // An empty HOME counts as unset. The user database comes next, and the current directory is
    // the last resort.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return ".";
}

// A bare file name such as "minzaro.conf" yields the current directory as an absolute path.
std::string folderOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

std::string quoted(const std::string& name) {
    return "\u201E" + name + "\u201C";
}

}  // namespace

// The same text again keeps its told mark, so a failure repeated at every retry is reported once.
// Success sets the empty text, after which the same failure counts as new.
void LinuxSettingsStore::Problem::set(std::string newText) {
    if (newText == text) return;
    text = std::move(newText);
    told = false;
}

LinuxSettingsStore::LinuxSettingsStore() : LinuxSettingsStore(defaultPath()) {}

// folderWatch_ is built from path_, so path_ must stay declared before it in the class.
LinuxSettingsStore::LinuxSettingsStore(std::string filePath, std::chrono::microseconds recheckAfter)
    : path_(std::move(filePath)),
      recheckAfter_(recheckAfter),
      folderWatch_(folderOf(path_), path_) {
    SettingsDiskFile::removeLeftovers(path_);
}

std::string LinuxSettingsStore::defaultPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    const std::string base = configHome != nullptr && configHome[0] == '/'
                                 ? std::string(configHome)
                                 : homeDirectory() + "/.config";
    return base + "/traskel/minzaro.conf";
}

std::string LinuxSettingsStore::read(std::string_view name) {
    return find(name).value_or(std::string());
}

std::optional<std::string> LinuxSettingsStore::find(std::string_view name) {
    refresh(false);
    // A waiting value hides the file's, so a caller reads back what it wrote even while the file
    // cannot be written.
    if (const std::string* value = pendingValue(name)) return *value;
    return text_.value(name);
}

void LinuxSettingsStore::write(const std::vector<std::pair<std::string, std::string>>& values) {
    // Looks at the file regardless of the recheck interval, since the comparison below must not
    // rest on an outdated parse.
    refresh(true);
    bool changed = false;
    for (const auto& [name, value] : values) {
        // Measured as stored, so that what is written is never refused when read back.
        if (value.size() > SettingsFileText::kValueLimit ||
            SettingsFileText::stored(value).size() > SettingsFileText::kValueLimit) {
            // A refused value does not stop the others in the list. When several are refused, the
            // text of the last one remains.
            refusedProblem_.set("Der Wert f\u00FCr " + quoted(name) + " ist mit " +
                                std::to_string(value.size()) + " Bytes zu lang (h\u00F6chstens " +
                                std::to_string(SettingsFileText::kValueLimit) +
                                ") und wird nicht gespeichert. Die Einstellungsdatei " + path_ +
                                " bleibt, wie sie ist.");
            continue;
        }
        const std::string* pending = pendingValue(name);
        const auto stored = text_.value(name);
        // A waiting value is compared before the stored one. With "1" in the file and "0" waiting,
        // writing "1" must replace the "0", although the file already holds "1".
        if (pending != nullptr ? *pending == value : stored && *stored == value) continue;
        keep(name, value);
        changed = true;
    }
    if (changed) writePending();
}

std::string LinuxSettingsStore::takeProblem() {
    // One problem per call, read problems first, so a caller asks again until the text is empty.
    for (Problem* problem : {&readProblem_, &writeProblem_, &refusedProblem_}) {
        if (problem->text.empty() || problem->told) continue;
        problem->told = true;
        return problem->text;
    }
    return {};
}

void LinuxSettingsStore::refresh(bool evenWithinInterval) {
    const auto now = std::chrono::steady_clock::now();
    // Several reads in quick succession share one look at the file.
    if (!evenWithinInterval && now - lastLook_ < recheckAfter_) return;
    lastLook_ = now;
    const SettingsFolderWatch::Change change = folderWatch_.sinceLastAsked();
    const bool retryDue = now - lastFailure_ >= kRetryAfter;
    // After a good parse, only a change leads to another. After a failed one, the file is tried
    // again when the watch saw something or the retry interval has passed, not at each look.
    if (parsedValid_ ? !unchangedSinceParse(change)
                     : change == SettingsFolderWatch::Change::Seen || retryDue)
        parse();
    // Tested after the parse above, which may have just made writing possible or ruled it out.
    if (parsedValid_ && !pending_.empty() && retryDue) writePending();
}

bool LinuxSettingsStore::unchangedSinceParse(SettingsFolderWatch::Change change) const {
    // The watch's clear answers settle the matter without a stat.
    if (change == SettingsFolderWatch::Change::None) return true;
    if (change == SettingsFolderWatch::Change::Seen) return false;
    // Without a watch the stamp is all there is. It cannot tell two edits apart that
    // fall into one tick of the file clock, so a file changed shortly before its parse
    // is parsed again until that moment lies safely behind.
    try {
        return SettingsFileStamp::of(path_) == parsed_ && !parsed_.changedNear(parsedAt_);
    } catch (const std::runtime_error&) {
        // A file whose stamp cannot be taken counts as changed, so that parse() meets the error
        // and reports it.
        return false;
    }
}

void LinuxSettingsStore::parse() {
    // Sets looked_ on every way out, the early return and exceptions included. It must happen at
    // the end, because vanishedJustNow() still needs to know whether this is the first look.
    struct Looked {
        bool& flag;
        ~Looked() { flag = true; }
    } looked{looked_};
    try {
        // The stamp is taken before the read. If the file changes between the two, the older stamp
        // no longer matches and the file is parsed again; taken afterwards, it would hide the
        // change.
        const SettingsFileStamp stamp = SettingsFileStamp::of(path_);
        parsedAt_ = std::chrono::system_clock::now();
        std::optional<std::string> bytes = SettingsDiskFile::read(path_);
        if (!bytes && vanishedJustNow()) return;
        vanishedAt_.reset();
        // A missing file reads as an empty one, so no setting has a stored value. text_ is
        // replaced only once the read has succeeded, which keeps the last values through a failed
        // one.
        text_ = SettingsFileText(bytes ? std::move(*bytes) : std::string());
        parsed_ = stamp;
        parsedValid_ = true;
        std::string names;
        for (const std::string& name : text_.oversized())
            names += (names.empty() ? "" : ", ") + quoted(name);
        readProblem_.set(names.empty()
                             ? std::string()
                             : "In der Einstellungsdatei " + path_ + " ist der Wert f\u00FCr " +
                                   names + " l\u00E4nger als " +
                                   std::to_string(SettingsFileText::kValueLimit) +
                                   " Bytes. Er wird nicht beachtet, bleibt aber in der Datei.");
    } catch (const std::runtime_error& e) {
        // Holds back writePending(), so a file that could not be read is not overwritten, and
        // starts the wait for the next try.
        parsedValid_ = false;
        lastFailure_ = std::chrono::steady_clock::now();
        readProblem_.set(std::string(e.what()) +
                         " Minzaro arbeitet mit den zuletzt gelesenen Einstellungen weiter und "
                         "schreibt die Datei erst wieder, wenn sie lesbar ist.");
    }
}

// An editor may move the file aside before it writes the new one. Taking that moment
// for a file without values would switch every setting off for a tick, so a file that
// vanished (or an unreadable one moved away to be mended) counts as gone only when it
// is still missing a retry interval later.
bool LinuxSettingsStore::vanishedJustNow() {
    // At the first look, or when the last good parse found no file either, there is nothing that
    // could have vanished, and the absence counts at once.
    if (!looked_ || (parsedValid_ && !parsed_.exists)) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!vanishedAt_) vanishedAt_ = now;
    if (now - *vanishedAt_ >= kRetryAfter) return false;
    // The old text stays in use and writes wait. lastFailure_ is no earlier than vanishedAt_, so
    // when the retry falls due the grace time is over too, and a file still missing is then taken
    // as gone.
    parsedValid_ = false;
    lastFailure_ = now;
    return true;
}

const std::string* LinuxSettingsStore::pendingValue(std::string_view name) const {
    for (const auto& [pendingName, value] : pending_)
        if (pendingName == name) return &value;
    return nullptr;
}

// Holds one entry per name: a newer value takes the older one's place, so just the latest reaches
// the file.
void LinuxSettingsStore::keep(const std::string& name, const std::string& value) {
    for (auto& [pendingName, pendingValue] : pending_) {
        if (pendingName != name) continue;
        pendingValue = value;
        return;
    }
    pending_.emplace_back(name, value);
}

// What could not be read is never overwritten: without a current parse the values wait.
bool LinuxSettingsStore::flush() {
    if (!pending_.empty()) {
        // Forgets the last failure so that refresh() need not sit out the retry interval.
        lastFailure_ = {};
        refresh(true);
    }
    // An earlier in-place write may have stopped at the system's cache. If the sync fails the mark
    // stays, and the next flush tries again.
    if (onlyInCache_) {
        try {
            SettingsDiskFile::sync(path_);
            onlyInCache_ = false;
        } catch (const std::runtime_error&) {
            return false;
        }
    }
    return pending_.empty();
}

void LinuxSettingsStore::writePending() {
    if (pending_.empty() || !parsedValid_) return;
    try {
        if (!writeInPlace()) {
            // The changes go into a copy, so that text_ still matches the file when replace()
            // throws.
            SettingsFileText next = text_;
            for (const auto& [name, value] : pending_)
                next.set(name, value);
            SettingsDiskFile::replace(path_, next.bytes());
            text_ = std::move(next);
            lastDiskWait_ = std::chrono::steady_clock::now();
            onlyInCache_ = false;
        }
        // Reached only after one of the two ways succeeded. An exception skips this and leaves the
        // values waiting.
        pending_.clear();
        writeProblem_.set({});
        settleAfterOwnWrite();
    } catch (const std::runtime_error& e) {
        lastFailure_ = std::chrono::steady_clock::now();
        writeProblem_.set(std::string(e.what()) +
                          " Die \u00C4nderungen bleiben im Speicher und werden geschrieben, "
                          "sobald es wieder geht.");
    }
}

bool LinuxSettingsStore::writeInPlace() {
    if (!parsed_.exists) return false;
    std::vector<std::pair<SettingsFileText::Slot, std::string>> fits;
    for (const auto& [name, value] : pending_) {
        auto fit = text_.inPlace(name, value);
        // One value that does not fit sends them all to a full replacement, so the waiting values
        // are not split between the two ways.
        if (!fit) return false;
        fits.push_back(std::move(*fit));
    }
    std::vector<std::pair<std::size_t, std::string>> pieces;
    for (const auto& [slot, stored] : fits)
        pieces.emplace_back(slot.offset, stored);
    const auto now = std::chrono::steady_clock::now();
    // The first in-place write waits for the disk, and later ones do so at most once per
    // kDiskWaitEvery. Those between are marked in onlyInCache_ for flush() to sync.
    const bool waitForDisk = !lastDiskWait_ || now - *lastDiskWait_ >= kDiskWaitEvery;
    // The offsets hold only for the file that was parsed, so its inode goes along. On false the
    // caller replaces the whole file.
    if (!SettingsDiskFile::overwrite(
            path_, parsed_.inode, pieces,
            waitForDisk ? SettingsDiskFile::Wait::ForDisk : SettingsDiskFile::Wait::ForCache))
        return false;
    if (waitForDisk) lastDiskWait_ = now;
    onlyInCache_ = !waitForDisk;
    // Brings the text in memory level with the file, so that later offsets and comparisons stay
    // right.
    for (const auto& [slot, stored] : fits)
        text_.overwrite(slot, stored);
    return true;
}

// The watch has queued the events of the write just made; they are no news.
void LinuxSettingsStore::settleAfterOwnWrite() {
    folderWatch_.settle();
    try {
        parsed_ = SettingsFileStamp::of(path_);
        parsedAt_ = std::chrono::system_clock::now();
    } catch (const std::runtime_error&) {
        // Without a stamp for the written file, a later look has to parse it again.
        parsedValid_ = false;
    }
}

}  // namespace minzaro
