#include "platform/linux/settings/LinuxSettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdlib>
#include <stdexcept>

namespace minzaro {

namespace {

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return ".";
}

std::string folderOf(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

std::string quoted(const std::string& name) {
    return "\u201E" + name + "\u201C";
}

}  // namespace

void LinuxSettingsStore::Problem::set(std::string newText) {
    if (newText == text) return;
    text = std::move(newText);
    told = false;
}

LinuxSettingsStore::LinuxSettingsStore() : LinuxSettingsStore(defaultPath()) {}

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
    if (const std::string* value = pendingValue(name)) return *value;
    return text_.value(name);
}

void LinuxSettingsStore::write(const std::vector<std::pair<std::string, std::string>>& values) {
    refresh(true);
    bool changed = false;
    for (const auto& [name, value] : values) {
        // Measured as stored, so that what is written is never refused when read back.
        if (value.size() > SettingsFileText::kValueLimit ||
            SettingsFileText::stored(value).size() > SettingsFileText::kValueLimit) {
            refusedProblem_.set("Der Wert f\u00FCr " + quoted(name) + " ist mit " +
                                std::to_string(value.size()) + " Bytes zu lang (h\u00F6chstens " +
                                std::to_string(SettingsFileText::kValueLimit) +
                                ") und wird nicht gespeichert. Die Einstellungsdatei " + path_ +
                                " bleibt, wie sie ist.");
            continue;
        }
        const std::string* pending = pendingValue(name);
        const auto stored = text_.value(name);
        if (pending != nullptr ? *pending == value : stored && *stored == value) continue;
        keep(name, value);
        changed = true;
    }
    if (changed) writePending();
}

std::string LinuxSettingsStore::takeProblem() {
    for (Problem* problem : {&readProblem_, &writeProblem_, &refusedProblem_, &goneProblem_}) {
        if (problem->text.empty() || problem->told) continue;
        problem->told = true;
        return problem->text;
    }
    return {};
}

void LinuxSettingsStore::refresh(bool evenWithinInterval) {
    const auto now = std::chrono::steady_clock::now();
    if (!evenWithinInterval && now - lastLook_ < recheckAfter_) return;
    lastLook_ = now;
    const SettingsFolderWatch::Change change = folderWatch_.sinceLastAsked();
    const bool retryDue = now - lastFailure_ >= kRetryAfter;
    if (parsedValid_ ? parseDue_ || !unchangedSinceParse(change)
                     : change == SettingsFolderWatch::Change::Seen || retryDue)
        parse();
    if (parsedValid_ && !pending_.empty() && retryDue && now >= busyUntil_) writePending();
}

bool LinuxSettingsStore::busyTooLong(std::chrono::steady_clock::time_point now) const {
    return busySince_ && now - *busySince_ >= kBusyGivesWay;
}

void LinuxSettingsStore::noteBusy(std::chrono::steady_clock::time_point now) {
    if (!busySince_) busySince_ = now;
    busyUntil_ = now + kBusyRetry;
}

bool LinuxSettingsStore::unchangedSinceParse(SettingsFolderWatch::Change change) const {
    if (change == SettingsFolderWatch::Change::None) return true;
    if (change == SettingsFolderWatch::Change::Seen) return false;
    // Without a watch the stamp is all there is. It cannot tell two edits apart that
    // fall into one tick of the file clock, so a file changed shortly before its parse
    // is parsed again until that moment lies safely behind.
    try {
        return SettingsFileStamp::of(path_) == parsed_ && !parsed_.changedNear(parsedAt_);
    } catch (const std::runtime_error&) {
        return false;
    }
}

void LinuxSettingsStore::parse() {
    struct Looked {
        bool& flag;
        ~Looked() { flag = true; }
    } looked{looked_};
    const auto now = std::chrono::steady_clock::now();
    try {
        const SettingsFileStamp stamp = SettingsFileStamp::of(path_);
        parsedAt_ = std::chrono::system_clock::now();
        std::optional<std::string> bytes = readFirstLook(now);
        busySince_.reset();
        parseDue_ = false;
        if (!bytes && vanishedJustNow()) return;
        vanishedAt_.reset();
        if (bytes) {
            adopt(std::move(*bytes));
            goneProblem_.set({});
        } else if (looked_ && (parsed_.exists || !goneProblem_.text.empty())) {
            // Deleted while the program runs: the values in force stay, and the next
            // write puts them all into a new file.
            goneProblem_.set("Die Einstellungsdatei " + path_ +
                             " ist verschwunden. Minzaro arbeitet mit den Einstellungen weiter, "
                             "die es zuletzt gelesen hat, und schreibt sie alle beim n\u00E4chsten "
                             "Speichern in eine neue Datei.");
        } else {
            adopt({});
        }
        parsed_ = stamp;
        parsedValid_ = true;
    } catch (const SettingsDiskFile::Busy&) {
        // Half a save is no state of the file: the values in force stay a moment longer.
        noteBusy(now);
        parseDue_ = true;
    } catch (const std::runtime_error& e) {
        parsedValid_ = false;
        lastFailure_ = now;
        readProblem_.set(std::string(e.what()) +
                         " Minzaro arbeitet mit den zuletzt gelesenen Einstellungen weiter und "
                         "schreibt die Datei erst wieder, wenn sie lesbar ist.");
    }
}

// The first look has no values to fall back on: a save under way is waited for, a
// little, rather than starting on none.
std::optional<std::string> LinuxSettingsStore::readFirstLook(
    std::chrono::steady_clock::time_point now) {
    for (int tries = 0;; ++tries) {
        try {
            return SettingsDiskFile::read(path_, busyTooLong(now));
        } catch (const SettingsDiskFile::Busy&) {
            if (looked_ || tries >= 20) throw;
            ::usleep(10000);
        }
    }
}

void LinuxSettingsStore::adopt(std::string bytes) {
    text_ = SettingsFileText(std::move(bytes));
    std::string names;
    for (const std::string& name : text_.oversized())
        names += (names.empty() ? "" : ", ") + quoted(name);
    readProblem_.set(names.empty()
                         ? std::string()
                         : "In der Einstellungsdatei " + path_ + " ist der Wert f\u00FCr " + names +
                               " l\u00E4nger als " + std::to_string(SettingsFileText::kValueLimit) +
                               " Bytes. Er wird nicht beachtet, bleibt aber in der "
                               "Datei.");
}

// An editor may move the file aside before it writes the new one. Taking that moment
// for a file without values would switch every setting off for a tick, so a file that
// vanished (or an unreadable one moved away to be mended) counts as gone only when it
// is still missing a retry interval later.
bool LinuxSettingsStore::vanishedJustNow() {
    if (!looked_ || (parsedValid_ && !parsed_.exists)) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!vanishedAt_) vanishedAt_ = now;
    if (now - *vanishedAt_ >= kRetryAfter) return false;
    parsedValid_ = false;
    lastFailure_ = now;
    return true;
}

const std::string* LinuxSettingsStore::pendingValue(std::string_view name) const {
    for (const auto& [pendingName, value] : pending_)
        if (pendingName == name) return &value;
    return nullptr;
}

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
    // A save under way elsewhere is waited for, a little.
    for (int tries = 0; !pending_.empty() && tries < 50; ++tries) {
        if (tries > 0) ::usleep(20000);
        lastFailure_ = {};
        busyUntil_ = {};
        refresh(true);
        if (busySince_ == std::nullopt) break;
    }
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
    const auto now = std::chrono::steady_clock::now();
    try {
        // An editor's save by rename between the read and the last step sends the
        // update round again, on that save; a few rounds are plenty.
        for (int round = 0; round < 5; ++round) {
            SettingsDiskFile::Update update(path_, busyTooLong(now));
            if (!writeOnce(update)) continue;
            // The events queued so far are the write's own: nobody else could open the
            // file meanwhile. A save by rename is told by where the name leads now.
            folderWatch_.settle();
            parsed_ = SettingsFileStamp::of(path_);
            parsedAt_ = std::chrono::system_clock::now();
            parseDue_ = !update.nameLeadsToWritten();
            pending_.clear();
            busySince_.reset();
            writeProblem_.set({});
            goneProblem_.set({});
            return;
        }
        noteBusy(now);
    } catch (const SettingsDiskFile::Busy&) {
        noteBusy(now);
    } catch (const std::runtime_error& e) {
        lastFailure_ = now;
        writeProblem_.set(std::string(e.what()) +
                          " Die \u00C4nderungen bleiben im Speicher und werden geschrieben, "
                          "sobald es wieder geht.");
    }
}

// The pending values onto what the file holds now: in place where every one fits,
// else as a whole new file. A file that is gone gets every value held.
bool LinuxSettingsStore::writeOnce(SettingsDiskFile::Update& update) {
    // Nobody can write the file while the update holds it, so the watch has seen every
    // write before this moment: without news the last parse is what stands there, and
    // the file need not be read (a large file costs its journal write no more).
    if (update.exists() && (folderWatch_.sinceLastAsked() != SettingsFolderWatch::Change::None ||
                            parseDue_ || !parsed_.exists || update.inode() != parsed_.inode)) {
        if (const std::string& bytes = update.read(); bytes != text_.bytes()) adopt(bytes);
    }
    if (update.exists()) {
        std::vector<std::pair<SettingsFileText::Slot, std::string>> fits;
        for (const auto& [name, value] : pending_) {
            auto fit = text_.inPlace(name, value);
            if (!fit) break;
            fits.push_back(std::move(*fit));
        }
        if (fits.size() == pending_.size()) {
            std::vector<std::pair<std::size_t, std::string>> pieces;
            for (const auto& [slot, stored] : fits)
                pieces.emplace_back(slot.offset, stored);
            const auto now = std::chrono::steady_clock::now();
            const bool waitForDisk = !lastDiskWait_ || now - *lastDiskWait_ >= kDiskWaitEvery;
            update.overwrite(pieces, waitForDisk);
            if (waitForDisk) lastDiskWait_ = now;
            onlyInCache_ = !waitForDisk;
            for (const auto& [slot, stored] : fits)
                text_.overwrite(slot, stored);
            return true;
        }
    }
    SettingsFileText next = text_;
    for (const auto& [name, value] : pending_)
        next.set(name, value);
    // A file held alone is written over, not replaced: a new file under the name would
    // leave an editor that found the old one by its name just before (its open() waits
    // on the update's lease, however long that takes on a busy machine) saving into a
    // file that no name leads to, and its save would be lost.
    if (update.exists() && update.heldAlone()) {
        update.rewrite(next.bytes());
    } else if (!update.replace(next.bytes())) {
        return false;
    }
    text_ = std::move(next);
    lastDiskWait_ = std::chrono::steady_clock::now();
    onlyInCache_ = false;
    return true;
}

}  // namespace minzaro
