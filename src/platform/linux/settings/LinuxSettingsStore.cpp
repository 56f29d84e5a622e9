#include "platform/linux/settings/LinuxSettingsStore.h"

#include <pwd.h>
#include <unistd.h>

#include <QFileInfo>
#include <algorithm>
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
        const std::string* pending = pendingValue(name);
        const auto stored = text_.value(name);
        if (pending != nullptr ? *pending == value : stored && *stored == value) continue;
        keep(name, value);
        changed = true;
    }
    if (changed) writePending();
}

std::optional<std::chrono::milliseconds> LinuxSettingsStore::untilBusyRetry() {
    if (!busySince_ || (pending_.empty() && !lateBase_)) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        busyUntil_ - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds{0});
}

std::string LinuxSettingsStore::takeProblem() {
    for (Problem* problem : {&readProblem_, &writeProblem_, &goneProblem_}) {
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
    const bool lateSave = takeLateSave();
    if (parsedValid_ && (!pending_.empty() || lateBase_) &&
        (lateSave || (retryDue && now >= busyUntil_)))
        writePending();
}

// A save that landed in a file a replacement had put aside becomes what stands under
// the name, with the program's values written since put onto it again.
bool LinuxSettingsStore::takeLateSave() {
    for (auto watch = lateSaves_.begin(); watch != lateSaves_.end();) {
        SettingsDiskFile::LateSave::State state = SettingsDiskFile::LateSave::State::Untouched;
        try {
            state = watch->file->look(kBusyGivesWay);
        } catch (const std::runtime_error&) {
            // What cannot be read there cannot be taken in.
        }
        if (state == SettingsDiskFile::LateSave::State::Waiting) {
            ++watch;
            continue;
        }
        if (state == SettingsDiskFile::LateSave::State::Saved) {
            lateBase_ = watch->file->saved();
            adopt(*lateBase_);
            for (const auto& [name, value] : watch->written)
                if (pendingValue(name) == nullptr) keep(name, value);
            lateSaves_.erase(watch);
            return true;
        }
        watch = lateSaves_.erase(watch);
    }
    return false;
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
    readProblem_.set({});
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
    if ((pending_.empty() && !lateBase_) || !parsedValid_) return;
    const auto now = std::chrono::steady_clock::now();
    try {
        // An editor's save by rename between the read and the last step sends the
        // update round again, on that save; a few rounds are plenty.
        for (int round = 0; round < 5; ++round) {
            SettingsDiskFile::Update update(path_, busyTooLong(now));
            if (!writeOnce(update)) continue;
            // A save that reaches a file put aside missed these values too.
            for (LateSaveWatch& watch : lateSaves_)
                for (const auto& value : pending_) {
                    auto it =
                        std::find_if(watch.written.begin(), watch.written.end(),
                                     [&](const auto& pair) { return pair.first == value.first; });
                    if (it == watch.written.end())
                        watch.written.emplace_back(value.first, value.second);
                    else
                        it->second = value.second;
                }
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
    // the file need not be read (a large file costs its journal write no more). A late
    // save is newer than anything under the name.
    if (lateBase_) adopt(*lateBase_);
    if (!lateBase_ && update.exists() &&
        (folderWatch_.sinceLastAsked() != SettingsFolderWatch::Change::None || parseDue_ ||
         !parsed_.exists || update.inode() != parsed_.inode)) {
        if (const std::string& bytes = update.read(); bytes != text_.bytes()) adopt(bytes);
    }
    if (update.exists() && !lateBase_) {
        if (auto span = inOneBlock()) {
            const auto now = std::chrono::steady_clock::now();
            const bool waitForDisk = !lastDiskWait_ || now - *lastDiskWait_ >= kDiskWaitEvery;
            update.overwrite(span->first, span->second, waitForDisk);
            if (waitForDisk) lastDiskWait_ = now;
            onlyInCache_ = !waitForDisk;
            for (const auto& [name, value] : pending_) {
                const auto fit = text_.inPlace(name, value);
                text_.overwrite(fit->first, fit->second);
            }
            return true;
        }
    }
    SettingsFileText next = text_;
    for (const auto& [name, value] : pending_)
        next.set(name, value);
    // A whole new file takes the name, so that no moment of the write, not even a power
    // cut, leaves a file that is partly old and partly new. An editor that found the old
    // file by its name just before may still save into it: that file is watched.
    if (!update.replace(next.bytes())) return false;
    if (auto replaced = update.takeReplaced()) {
        // Each holds a file open; a late open comes within moments, not after many writes.
        if (lateSaves_.size() >= kLateSavesWatched) lateSaves_.erase(lateSaves_.begin());
        lateSaves_.push_back(LateSaveWatch{std::move(replaced), {}});
    }
    lateBase_.reset();
    text_ = std::move(next);
    lastDiskWait_ = std::chrono::steady_clock::now();
    onlyInCache_ = false;
    return true;
}

// The pending values' bytes as one piece of the file, when every one keeps its length
// and all lie in one block of the disk: the disk writes a block whole or not at all,
// so a power cut leaves the old values or the new ones, never some of each.
std::optional<std::pair<std::size_t, std::string>> LinuxSettingsStore::inOneBlock() const {
    std::size_t from = std::string::npos;
    std::size_t to = 0;
    SettingsFileText next = text_;
    for (const auto& [name, value] : pending_) {
        const auto fit = text_.inPlace(name, value);
        if (!fit) return std::nullopt;
        from = std::min(from, fit->first.offset);
        to = std::max(to, fit->first.offset + fit->first.length);
        next.overwrite(fit->first, fit->second);
    }
    if (from >= to || from / kDiskBlock != (to - 1) / kDiskBlock) return std::nullopt;
    return std::pair{from, next.bytes().substr(from, to - from)};
}

}  // namespace minzaro
