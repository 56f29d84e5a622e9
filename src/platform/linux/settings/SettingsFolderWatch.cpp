#include "platform/linux/settings/SettingsFolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace minzaro {

namespace {

// Every write and truncation is an IN_MODIFY. IN_CLOSE_WRITE would add nothing but the
// close of the store's own update, which comes after the update has taken its events.
constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// Events after which a watch no longer stands for the name it was set on.
constexpr std::uint32_t kWatchLost = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

SettingsFolderWatch::~SettingsFolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool SettingsFolderWatch::watching(bool& setJustNow) {
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    if (folderWatch_ < 0) {
        folderWatch_ = ::inotify_add_watch(fd_, folder_.c_str(), kChanges | IN_ONLYDIR);
        setJustNow = setJustNow || folderWatch_ >= 0;
    }
    if (fileWatch_ < 0) {
        fileWatch_ = ::inotify_add_watch(fd_, file_.c_str(), kChanges);
        setJustNow = setJustNow || fileWatch_ >= 0;
    }
    return folderWatch_ >= 0 && fileWatch_ >= 0;
}

void SettingsFolderWatch::forget(int watch) {
    if (watch == folderWatch_) folderWatch_ = -1;
    if (watch == fileWatch_) fileWatch_ = -1;
}

SettingsFolderWatch::Change SettingsFolderWatch::sinceLastAsked() {
    bool setJustNow = false;
    // A watch set just now has seen nothing yet; a missing one sees nothing at all.
    const bool standing = watching(setJustNow);
    if (fd_ < 0) return Change::Unsure;
    bool changed = setJustNow;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        changed = true;
        for (ssize_t at = 0; at < n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & kWatchLost) {
                if (!(event.mask & IN_IGNORED)) ::inotify_rm_watch(fd_, event.wd);
                forget(event.wd);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    if (changed) return Change::Seen;
    return standing ? Change::None : Change::Unsure;
}

void SettingsFolderWatch::settle() {
    static_cast<void>(sinceLastAsked());
    bool setJustNow = false;
    static_cast<void>(watching(setJustNow));
}

}  // namespace minzaro
