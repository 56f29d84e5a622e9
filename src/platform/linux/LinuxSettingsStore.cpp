#include "platform/linux/LinuxSettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace minzaro {

namespace {

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return ".";
}

QString qtPath(const std::string& path) {
    return QString::fromStdString(path);
}

// Stored values are plain strings; a hand-written value with bare commas comes back
// from QSettings as a list, which is put together again rather than lost.
std::string textOf(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(", ").toStdString();
    return value.toString().toStdString();
}

const char* statusText(QSettings::Status status) {
    return status == QSettings::FormatError ? "fehlerhaftes Format" : "Zugriff verweigert";
}

[[noreturn]] void failWrite(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Die Einstellungen konnten nicht in " + path +
                             " geschrieben werden: " + reason);
}

std::string systemReason() {
    return std::strerror(errno);
}

// A file's data, or a folder's entries (with the rename that replaced the file).
void syncToDisk(const std::string& path, bool folder, const std::string& target) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0 || (folder ? ::fsync(fd) : ::fdatasync(fd)) != 0) {
        const std::string reason = systemReason();
        if (fd >= 0) ::close(fd);
        failWrite(target, reason);
    }
    ::close(fd);
}

// The file as it is, copied to a new file beside it that only this write uses.
void copyInto(const std::string& from, const std::string& to, const std::string& target) {
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) failWrite(target, systemReason());
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    bool copied = in >= 0 || errno == ENOENT;
    char block[8192];
    while (copied && in >= 0) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            copied = errno == EINTR;
            continue;
        }
        copied = ::write(out, block, static_cast<std::size_t>(n)) == n;
    }
    const std::string reason = systemReason();
    if (in >= 0) ::close(in);
    ::close(out);
    if (!copied) {
        ::unlink(to.c_str());
        failWrite(target, reason);
    }
}

}  // namespace

LinuxSettingsStore::LinuxSettingsStore() : LinuxSettingsStore(defaultPath()) {}

LinuxSettingsStore::LinuxSettingsStore(std::string filePath, std::chrono::microseconds recheckAfter)
    : path_(std::move(filePath)),
      recheckAfter_(recheckAfter),
      folderWatch_(QFileInfo(qtPath(path_)).absolutePath().toStdString(), path_) {}

std::string LinuxSettingsStore::defaultPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is invalid and to be ignored.
    const std::string base = configHome != nullptr && configHome[0] == '/'
                                 ? std::string(configHome)
                                 : homeDirectory() + "/.config";
    return base + "/traskel/minzaro.conf";
}

std::string LinuxSettingsStore::read(std::string_view name) {
    refresh(false);
    const auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

void LinuxSettingsStore::write(const std::vector<std::pair<std::string, std::string>>& values) {
    refresh(true);
    if (alreadyStored(values)) return;
    parsedValid_ = false;
    writeFile(values);
}

void LinuxSettingsStore::refresh(bool evenWithinInterval) {
    const auto now = std::chrono::steady_clock::now();
    if (parsedValid_ && !evenWithinInterval && now - lastLook_ < recheckAfter_) return;
    lastLook_ = now;
    const SettingsFolderWatch::Change change = folderWatch_.sinceLastAsked();
    if (parsedValid_ && change == SettingsFolderWatch::Change::None) return;
    const SettingsFileStamp stamp = SettingsFileStamp::of(path_);
    // Without a watch the stamp is all there is. It cannot tell two edits apart that
    // fall into one tick of the file clock, so a file changed shortly before its parse
    // is parsed again until that moment lies safely behind.
    if (parsedValid_ && change == SettingsFolderWatch::Change::Unsure && stamp == parsed_ &&
        !parsed_.changedNear(parsedAt_))
        return;

    parsedValid_ = false;
    parsedAt_ = std::chrono::system_clock::now();
    values_.clear();
    if (stamp.exists) {
        const QSettings file(qtPath(path_), QSettings::IniFormat);
        if (file.status() != QSettings::NoError)
            throw std::runtime_error("Die Einstellungsdatei " + path_ + " ist nicht lesbar (" +
                                     statusText(file.status()) + ").");
        for (const QString& key : file.allKeys())
            values_[key.toStdString()] = textOf(file.value(key));
    }
    parsed_ = stamp;
    parsedValid_ = true;
}

bool LinuxSettingsStore::alreadyStored(
    const std::vector<std::pair<std::string, std::string>>& values) const {
    for (const auto& [name, value] : values) {
        const auto it = values_.find(name);
        if (it == values_.end() || it->second != value) return false;
    }
    return true;
}

// QSettings keeps a value whose write failed as pending in its per-process cache of the
// file, reads it back and writes it with the next change. So the changes go into a copy
// of the file under a name used once, which replaces the file only when it is complete
// and on disk; a failed copy is dropped with whatever QSettings kept of it.
void LinuxSettingsStore::writeFile(const std::vector<std::pair<std::string, std::string>>& values) {
    const QString folder = QFileInfo(qtPath(path_)).absolutePath();
    if (!QDir().mkpath(folder)) failWrite(path_, "der Ordner kann nicht angelegt werden");

    const std::string draft =
        path_ + ".neu-" + std::to_string(::getpid()) + "-" + std::to_string(++drafts_);
    copyInto(path_, draft, path_);
    try {
        {
            QSettings file(qtPath(draft), QSettings::IniFormat);
            for (const auto& [name, value] : values)
                file.setValue(QString::fromStdString(name), QString::fromStdString(value));
            file.sync();
            if (file.status() != QSettings::NoError) failWrite(path_, statusText(file.status()));
        }
        // QSaveFile has synced the data already but does not report a failure to.
        syncToDisk(draft, false, path_);
        if (::rename(draft.c_str(), path_.c_str()) != 0) failWrite(path_, systemReason());
    } catch (...) {
        ::unlink(draft.c_str());
        throw;
    }
    syncToDisk(folder.toStdString(), true, path_);
}

}  // namespace minzaro
