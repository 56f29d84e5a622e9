/*
 * Answers whether anything happened in a folder by emptying a non-blocking inotify queue.
 * mayHaveChanged first lets watching set up whatever is missing, then reads until nothing is left.
 * An event that ends the watch resets watch_, so the next call sets a new one and answers yes once
 * more.
 */
#include "platform/linux/SettingsFolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace minzaro {

namespace {

constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                  IN_MOVE_SELF | IN_ONLYDIR;
// Events after which the watch no longer stands for the folder the name means.
constexpr std::uint32_t kWatchLost = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW;

}  // namespace

SettingsFolderWatch::~SettingsFolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool SettingsFolderWatch::watching() {
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return false;
    if (watch_ < 0) watch_ = ::inotify_add_watch(fd_, folder_.c_str(), kEvents);
    return watch_ >= 0;
}

bool SettingsFolderWatch::mayHaveChanged() {
    const bool wasWatching = watch_ >= 0;
    if (!watching()) return true;
    bool changed = !wasWatching;  // a watch set just now has seen nothing yet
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
                // With IN_IGNORED the kernel has already dropped the watch. A moved folder,
                // however, keeps its watch under the new name, so it is removed before the old
                // name is watched again.
                if (!(event.mask & IN_IGNORED) && watch_ >= 0) ::inotify_rm_watch(fd_, watch_);
                watch_ = -1;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
        }
    }
    return changed;
}

}  // namespace minzaro
