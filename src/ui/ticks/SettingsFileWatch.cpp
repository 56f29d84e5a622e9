#include "ui/ticks/SettingsFileWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <array>

namespace minzaro::ui {

namespace {

// A hand edit ends with the file closed after writing, or with another file renamed
// onto it; a removal or a rename away counts too. Creation matters only for the
// folders above a folder that does not exist yet.
constexpr std::uint32_t kFileEvents = IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ONLYDIR;
constexpr std::uint32_t kAncestorEvents = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

}  // namespace

SettingsFileWatch::SettingsFileWatch(const QString& path, std::function<void()> changed)
    : path_(QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString()),
      folder_(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString()),
      changed_(std::move(changed)),
      fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Without inotify the tick still runs each second and reads the file then.
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &SettingsFileWatch::activated);
    }
    watch();
    seen_ = stampNow();
}

SettingsFileWatch::~SettingsFileWatch() {
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void SettingsFileWatch::seen() {
    takeEvents();
    watch();
    seen_ = stampNow();
}

SettingsFileWatch::Stamp SettingsFileWatch::stampNow() const {
    struct stat status {};
    if (::stat(path_.c_str(), &status) != 0) return {};
    constexpr long long kNs = 1000000000LL;
    return {true,
            static_cast<unsigned long long>(status.st_dev),
            static_cast<unsigned long long>(status.st_ino),
            static_cast<long long>(status.st_size),
            static_cast<long long>(status.st_mtim.tv_sec) * kNs + status.st_mtim.tv_nsec,
            static_cast<long long>(status.st_ctim.tv_sec) * kNs + status.st_ctim.tv_nsec};
}

// A file replaced by a rename is another file, and a folder made later had no watch:
// each look sets the watches again. Setting a watch that stands costs one call.
void SettingsFileWatch::watch() {
    if (fd_ < 0) return;
    static_cast<void>(::inotify_add_watch(fd_, path_.c_str(), kFileEvents));
    std::string folder = folder_;
    std::uint32_t events = kFolderEvents;
    int watch = -1;
    while ((watch = ::inotify_add_watch(fd_, folder.c_str(), events)) < 0 && folder.size() > 1) {
        const std::size_t slash = folder.find_last_of('/');
        folder = slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
        events = kAncestorEvents;
    }
    // The folder above is watched only until the settings folder exists: other
    // programs write there too.
    if (folderWatch_ >= 0 && folderWatch_ != watch)
        static_cast<void>(::inotify_rm_watch(fd_, folderWatch_));
    folderWatch_ = watch;
}

void SettingsFileWatch::takeEvents() {
    if (fd_ < 0) return;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    while (::read(fd_, buffer.data(), buffer.size()) > 0) {
    }
}

void SettingsFileWatch::activated() {
    takeEvents();
    watch();
    if (stampNow() == seen_) return;
    changed_();
}

}  // namespace minzaro::ui
