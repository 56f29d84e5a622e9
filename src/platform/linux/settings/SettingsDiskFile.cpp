#include "platform/linux/settings/SettingsDiskFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

namespace minzaro::SettingsDiskFile {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& what, const std::string& why) {
    throw std::runtime_error("Die Einstellungsdatei " + path + " " + what + ": " + why + ".");
}

[[noreturn]] void failRead(const std::string& path, const std::string& why) {
    fail(path, "ist nicht lesbar", why);
}

[[noreturn]] void failWrite(const std::string& path, const std::string& why) {
    fail(path, "kann nicht geschrieben werden", why);
}

std::string systemReason(int error = errno) {
    return std::strerror(error);
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "sie ist ein Ordner";
    if (S_ISFIFO(mode)) return "sie ist eine Pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "sie ist ein Gerät";
    if (S_ISSOCK(mode)) return "sie ist ein Socket";
    return "sie ist keine gewöhnliche Datei";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a write goes: the file a link points to, also when that file does not exist yet.
std::string targetOf(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n < 0) return current;
        const std::string to(link, static_cast<std::size_t>(n));
        current = to.starts_with('/') ? to : folderOf(current) + "/" + to;
    }
    failWrite(path, systemReason(ELOOP));
}

void writeAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            failWrite(path, systemReason());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void makeFolder(const std::string& folder, const std::string& path) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return;
    if (folder != "/" && folder != ".") makeFolder(folderOf(folder), path);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) failWrite(path, systemReason());
}

void syncFolder(const std::string& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) static_cast<void>(::fsync(fd.get()));
}

bool processHasEnded(const std::string& digits) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    const long pid = std::strtol(digits.c_str(), nullptr, 10);
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The first word of a small regular file; empty for anything else.
std::string firstWord(const std::string& path) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    char text[32] = {};
    const ssize_t n = ::read(fd.get(), text, sizeof text - 1);
    if (n <= 0) return {};
    const std::string word(text, static_cast<std::size_t>(n));
    return word.substr(0, word.find_first_of(" \t\r\n"));
}

unsigned long drafts = 0;

// A link whose end does not exist, told with where it leads; nothing for anything else.
std::optional<std::string> danglingLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
    std::string target;
    try {
        target = targetOf(path);
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    if (::stat(target.c_str(), &st) == 0) return std::nullopt;
    return target;
}

[[noreturn]] void failDangling(const std::string& path, const std::string& target) {
    fail(path, "ist nicht lesbar",
         "sie ist eine Verknüpfung auf " + target + ", und das gibt es nicht");
}

// Someone who opens the file while the lease stands makes the kernel tell the holder
// by a signal, SIGIO unless the descriptor names another; SIGIO would end the program.
// SIGURG, ignored unless a handler is set, tells nothing: the lease ends a moment later
// anyway, when the short read or write under it is done.
bool takeLease(int fd, int kind) {
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0) return false;
    return ::fcntl(fd, F_SETLEASE, kind) == 0;
}

// Takes a lease on the open file: for reading, none may be had while the file is open
// for writing elsewhere; for writing, none while it is open at all. A lease refused for
// another reason (another user's file, a file system without leases) is no obstacle:
// the file is then used as it stands.
void readAll(int fd, const std::string& path, std::string& bytes, std::uint64_t size) {
    // One byte more than the size: a file that grows meanwhile shows it, up to the limit.
    bytes.assign(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (bytes.size() > kSizeLimit)
                failRead(path, "sie ist größer als " + std::to_string(kSizeLimit / (1024 * 1024)) +
                                   " MiB");
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t n =
            ::pread(fd, bytes.data() + length, bytes.size() - length, static_cast<off_t>(length));
        if (n < 0) {
            if (errno == EINTR) continue;
            failRead(path, systemReason());
        }
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    bytes.resize(length);
}

void failIfTooLarge(const std::string& path, const struct stat& st) {
    if (static_cast<std::uint64_t>(st.st_size) > kSizeLimit)
        failRead(path, "sie ist größer als " + std::to_string(kSizeLimit / (1024 * 1024)) + " MiB");
}

const char* const kBusy = "Die Einstellungsdatei wird gerade geschrieben.";

}  // namespace

std::optional<std::string> read(const std::string& path, bool evenWhileWritten) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        // Another writer of this program holds its lease: a moment, and it is done.
        if (errno == EWOULDBLOCK) throw Busy(kBusy);
        if (errno == ENOENT) {
            if (const auto target = danglingLink(path)) failDangling(path, *target);
        }
        // A missing file, or a missing folder above it, is a store with no values yet.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        failRead(path, systemReason());
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) failRead(path, systemReason());
    if (!S_ISREG(st.st_mode)) failRead(path, kindOf(st.st_mode));
    failIfTooLarge(path, st);
    const bool leased = !evenWhileWritten && takeLease(fd.get(), F_RDLCK);
    if (!evenWhileWritten && !leased && (errno == EAGAIN || errno == EWOULDBLOCK))
        throw Busy(kBusy);
    std::string bytes;
    readAll(fd.get(), path, bytes, static_cast<std::uint64_t>(st.st_size));
    if (leased) ::fcntl(fd.get(), F_SETLEASE, F_UNLCK);
    return bytes;
}

Update::Update(const std::string& path, bool evenWhileOpen) : path_(path) {
    if (const auto target = danglingLink(path)) failDangling(path, *target);
    target_ = targetOf(path);
    const std::string folder = folderOf(target_);
    makeFolder(folder, path);
    folderFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) failWrite(path, systemReason());
    if (::flock(folderFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(std::exchange(folderFd_, -1));
        if (error == EWOULDBLOCK) throw Busy(kBusy);
        failWrite(path, systemReason(error));
    }
    try {
        fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) {
            if (errno == EWOULDBLOCK) throw Busy(kBusy);
            if (errno == ENOENT) return;  // created by replace()
            // A write-protected file stays as it is, although a rename could replace it.
            struct stat st {};
            if (::stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
                failWrite(path, kindOf(st.st_mode));
            failWrite(path, systemReason());
        }
        struct stat st {};
        if (::fstat(fd_, &st) != 0) failWrite(path, systemReason());
        if (!S_ISREG(st.st_mode)) failWrite(path, kindOf(st.st_mode));
        failIfTooLarge(path, st);
        inode_ = st.st_ino;
        device_ = st.st_dev;
        if (!evenWhileOpen) {
            leased_ = takeLease(fd_, F_WRLCK);
            if (!leased_ && (errno == EAGAIN || errno == EWOULDBLOCK)) throw Busy(kBusy);
        }
        size_ = static_cast<std::uint64_t>(st.st_size);
    } catch (...) {
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
        ::close(std::exchange(folderFd_, -1));
        throw;
    }
}

const std::string& Update::read() {
    if (!bytes_) readAll(fd_, path_, bytes_.emplace(), size_);
    return *bytes_;
}

Update::~Update() {
    if (fd_ >= 0) {
        ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        ::close(fd_);
    }
    if (folderFd_ >= 0) ::close(folderFd_);  // ends the lock
}

void Update::overwrite(std::size_t offset, std::string_view bytes, bool waitForDisk) {
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n != static_cast<ssize_t>(bytes.size()))
        failWrite(path_, n < 0 ? systemReason() : systemReason(EIO));
    if (waitForDisk && ::fdatasync(fd_) != 0) failWrite(path_, systemReason());
    writtenInode_ = inode_;
}

bool Update::replace(std::string_view bytes) {
    const std::string folder = folderOf(target_);
    // Beyond that size the file could not be read back: the values wait in memory.
    if (bytes.size() > kSizeLimit)
        failWrite(path_,
                  "sie würde größer als " + std::to_string(kSizeLimit / (1024 * 1024)) + " MiB");
    const std::string draft =
        target_ + ".neu-" + std::to_string(::getpid()) + "-" + std::to_string(++drafts);
    Descriptor fd(::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) failWrite(path_, systemReason());
    bool placed = false;
    try {
        struct stat old {};
        if (fd_ >= 0) {
            if (::fstat(fd_, &old) != 0) failWrite(path_, systemReason());
            // Whoever set the file's mode and owner meant them to stay. Only root may
            // give a file away; a user's own file needs no change of owner.
            if (::fchmod(fd.get(), old.st_mode & 07777) != 0) failWrite(path_, systemReason());
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
                ::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && old.st_uid != ::geteuid())
                failWrite(path_, systemReason());
        }
        writeAll(fd.get(), bytes, path_);
        if (::fdatasync(fd.get()) != 0) failWrite(path_, systemReason());
        struct stat written {};
        if (::fstat(fd.get(), &written) != 0) failWrite(path_, systemReason());
        if (fd_ < 0) {
            // No file was read: the draft takes the name only while it is still free.
            if (::renameat2(AT_FDCWD, draft.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) !=
                0) {
                if (errno != EINVAL && errno != ENOSYS) {
                    if (errno == EEXIST) {
                        ::unlink(draft.c_str());
                        return false;
                    }
                    failWrite(path_, systemReason());
                }
                if (::link(draft.c_str(), target_.c_str()) != 0) {
                    const int error = errno;
                    ::unlink(draft.c_str());
                    if (error == EEXIST) return false;
                    failWrite(path_, systemReason(error));
                }
                ::unlink(draft.c_str());
            }
        } else if (openWaiting()) {
            ::unlink(draft.c_str());
            throw Busy(kBusy);
        } else if (::renameat2(AT_FDCWD, draft.c_str(), AT_FDCWD, target_.c_str(),
                               RENAME_EXCHANGE) == 0) {
            // What now stands under the draft's name is what the name led to: when that
            // is not the file read, an editor saved meanwhile, and its file goes back.
            // So does the file read when an editor waits to open it: its save would
            // land in a file that no name leads to any more.
            // An open() that found the file read by its name just before the swap
            // reaches the lease a moment later: that moment is waited for.
            ::usleep(200);
            struct stat swapped {};
            const bool renamedMeanwhile = ::lstat(draft.c_str(), &swapped) != 0 ||
                                          swapped.st_ino != inode_ || swapped.st_dev != device_;
            if (renamedMeanwhile || openWaiting()) {
                ::renameat2(AT_FDCWD, draft.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE);
                ::unlink(draft.c_str());
                if (!renamedMeanwhile) throw Busy(kBusy);
                return false;
            }
            ::unlink(draft.c_str());
            replaced_ = true;
        } else {
            if (errno != EINVAL && errno != ENOSYS) failWrite(path_, systemReason());
            // Without an exchange the check comes just before the rename.
            struct stat now {};
            if (::stat(target_.c_str(), &now) != 0 || now.st_ino != inode_) {
                ::unlink(draft.c_str());
                return false;
            }
            if (::rename(draft.c_str(), target_.c_str()) != 0) failWrite(path_, systemReason());
            replaced_ = true;
        }
        placed = true;
        writtenInode_ = written.st_ino;
    } catch (...) {
        if (!placed) ::unlink(draft.c_str());
        throw;
    }
    syncFolder(folder);
    return true;
}

std::unique_ptr<LateSave> Update::takeReplaced() {
    if (!replaced_ || fd_ < 0) return nullptr;
    // The watch begins while the lease still keeps every open() waiting, so that none
    // is missed.
    auto watch = std::make_unique<LateSave>(std::exchange(fd_, -1));
    ::fcntl(watch->fd(), F_SETLEASE, F_UNLCK);
    return watch;
}

namespace {

struct LateSaveEvents {
    std::mutex lock;
    int fd = -1;
    std::map<int, LateSave*> watched;
};

LateSaveEvents& lateSaveEvents() {
    static LateSaveEvents events;
    return events;
}

}  // namespace

LateSave::LateSave(int fd) : fd_(fd), lastNews_(std::chrono::steady_clock::now()) {
    LateSaveEvents& events = lateSaveEvents();
    const std::lock_guard guard(events.lock);
    if (events.fd < 0) events.fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (events.fd < 0) return;
    const std::string through = "/proc/self/fd/" + std::to_string(fd_);
    watch_ = ::inotify_add_watch(events.fd, through.c_str(),
                                 IN_OPEN | IN_MODIFY | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
    if (watch_ >= 0) events.watched[watch_] = this;
}

LateSave::~LateSave() {
    if (watch_ >= 0) {
        LateSaveEvents& events = lateSaveEvents();
        const std::lock_guard guard(events.lock);
        ::inotify_rm_watch(events.fd, watch_);
        events.watched.erase(watch_);
    }
    ::close(fd_);
}

void LateSave::takeEvents() {
    LateSaveEvents& events = lateSaveEvents();
    const std::lock_guard guard(events.lock);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(events.fd, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto it = events.watched.find(event->wd);
            if (it == events.watched.end()) continue;
            LateSave& file = *it->second;
            if ((event->mask & IN_OPEN) != 0) ++file.openNow_;
            if ((event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) != 0) --file.openNow_;
            if ((event->mask & IN_MODIFY) != 0) file.written_ = true;
            if ((event->mask & IN_CLOSE_WRITE) != 0 && file.written_) file.closedAfterWrite_ = true;
            file.lastNews_ = std::chrono::steady_clock::now();
        }
    }
}

LateSave::State LateSave::look(std::chrono::steady_clock::duration quietFor) {
    // Without a watch nothing can be told: the file is let go.
    if (watch_ < 0) return State::Untouched;
    takeEvents();
    if (openNow_ > 0 || (written_ && !closedAfterWrite_)) return State::Waiting;
    if (written_) {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return State::Untouched;
        readAll(fd_, "", saved_, static_cast<std::uint64_t>(st.st_size));
        return State::Saved;
    }
    return std::chrono::steady_clock::now() - lastNews_ >= quietFor ? State::Untouched
                                                                    : State::Waiting;
}

// Someone's open() of the file waits for the lease to end: the kernel has begun to
// break it.
bool Update::openWaiting() const {
    return leased_ && ::fcntl(fd_, F_GETLEASE) != F_WRLCK;
}

bool Update::nameLeadsToWritten() const {
    struct stat st {};
    return ::stat(path_.c_str(), &st) == 0 && st.st_ino == writtenInode_;
}

void sync(const std::string& path) {
    const Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) failWrite(path, systemReason());
    if (::fdatasync(fd.get()) != 0) failWrite(path, systemReason());
}

void removeLeftovers(const std::string& path) {
    std::string target = path;
    try {
        target = targetOf(path);
    } catch (const std::runtime_error&) {
        // A link loop leaves nothing to clean behind its links.
    }
    for (const std::string& file : {path, target}) {
        const std::string folder = folderOf(file);
        const std::string name = nameOf(file);
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            const std::string draftPrefix = name + ".neu-";
            bool stale = false;
            if (entryName.starts_with(draftPrefix)) {
                // name.neu-PID-N, as this program names the drafts of a write.
                const std::string rest = entryName.substr(draftPrefix.size());
                stale = processHasEnded(rest.substr(0, rest.find('-')));
            } else if (entryName == name + ".lock") {
                // The lock file of earlier versions holds the writer's process id first.
                stale = processHasEnded(firstWord(folder + "/" + entryName));
            }
            if (stale) ::unlink((folder + "/" + entryName).c_str());
        }
        ::closedir(dir);
    }
}

}  // namespace minzaro::SettingsDiskFile
