#include "platform/linux/settings/SettingsFolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace minzaro {

namespace {

// Every write and truncation is an IN_MODIFY: news for the store. A lone IN_CLOSE_WRITE
// is not, as it follows the store's own update after the update took its events.
constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_CLOSE_WRITE;
// A hand edit ends with the file closed after writing, or with another file renamed
// onto it; a removal, a rename away or a new file counts too.
constexpr std::uint32_t kSaveEnds = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                                    IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW;
// Above a folder that does not exist yet, only its coming matters: other programs
// write there too.
constexpr std::uint32_t kAboveEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;
// Events after which a watch no longer stands for the name it was set on.
constexpr std::uint32_t kWatchLost = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF;

[[nodiscard]] bool onlyClosed(std::uint32_t mask) {
    return (mask & ~static_cast<std::uint32_t>(IN_ISDIR)) == IN_CLOSE_WRITE;
}

}  // namespace

SettingsFolderWatch::SettingsFolderWatch(std::string folder, std::string file)
    : folder_(std::move(folder)),
      file_(std::move(file)),
      fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    static_cast<void>(watching());
}

SettingsFolderWatch::~SettingsFolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

SettingsFolderWatch::Watches SettingsFolderWatch::watching() {
    // Without inotify (too many instances open) the store looks at the stamp, and tries
    // again at its next look.
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return {};
    bool setNow = false;
    if (folderWatch_ < 0) {
        folderWatch_ = ::inotify_add_watch(fd_, folder_.c_str(), kChanges | IN_ONLYDIR);
        setNow = folderWatch_ >= 0;
    }
    if (fileWatch_ < 0) {
        fileWatch_ = ::inotify_add_watch(fd_, file_.c_str(), kChanges);
        setNow = setNow || fileWatch_ >= 0;
    }
    awaitFolder();
    news_ = news_ || setNow;
    return {folderWatch_ >= 0 && fileWatch_ >= 0, setNow};
}

// While the settings folder is missing, the nearest folder above it that exists is
// watched for its coming; once it stands, that watch goes.
void SettingsFolderWatch::awaitFolder() {
    int above = -1;
    if (folderWatch_ < 0) {
        std::string folder = folder_;
        while (folder.size() > 1) {
            const std::size_t slash = folder.find_last_of('/');
            folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
            above = ::inotify_add_watch(fd_, folder.c_str(), kAboveEvents);
            if (above >= 0 || (errno != ENOENT && errno != ENOTDIR)) break;
        }
    }
    if (aboveWatch_ >= 0 && aboveWatch_ != above)
        static_cast<void>(::inotify_rm_watch(fd_, aboveWatch_));
    aboveWatch_ = above;
}

void SettingsFolderWatch::forget(int watch) {
    if (watch == folderWatch_) folderWatch_ = -1;
    if (watch == fileWatch_) fileWatch_ = -1;
    if (watch == aboveWatch_) aboveWatch_ = -1;
}

void SettingsFolderWatch::take() {
    if (fd_ < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // A watch taken away a moment ago may still have words queued.
            const bool own = event.wd == folderWatch_ || event.wd == fileWatch_ || event.wd < 0;
            if (own && !onlyClosed(event.mask)) news_ = true;
            if ((own && (event.mask & kSaveEnds)) || event.wd == aboveWatch_) saveEnded_ = true;
            if (event.mask & kWatchLost) {
                if (!(event.mask & IN_IGNORED)) ::inotify_rm_watch(fd_, event.wd);
                forget(event.wd);
            }
        }
    }
}

SettingsFolderWatch::Change SettingsFolderWatch::sinceLastAsked() {
    const bool standing = watching().standing;
    if (fd_ < 0) return Change::Unsure;
    take();
    const bool changed = news_;
    news_ = false;
    if (changed) return Change::Seen;
    return standing ? Change::None : Change::Unsure;
}

void SettingsFolderWatch::settle() {
    take();
    static_cast<void>(watching());
    news_ = false;
}

bool SettingsFolderWatch::savedElsewhere() {
    take();
    // A file replaced by a rename is another file, and a folder made later had no
    // watch: each look sets the watches again.
    const bool look = watching().setNow || saveEnded_;
    saveEnded_ = false;
    return look && stampNow() != seen_;
}

void SettingsFolderWatch::seen() {
    take();
    static_cast<void>(watching());
    saveEnded_ = false;
    seen_ = stampNow();
}

SettingsFileStamp SettingsFolderWatch::stampNow() const {
    try {
        return SettingsFileStamp::of(file_);
    } catch (const std::runtime_error&) {
        // A file that cannot be looked at is told by the store when it reads it.
        return {};
    }
}

}  // namespace minzaro
