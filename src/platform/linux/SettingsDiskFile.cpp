/*
 * Reads and writes one settings file through plain POSIX calls and reports failures as one German
 * sentence. A full write goes through replace, which resolves links, fills a draft beside the
 * target, flushes it and renames it over the target, so that a reader finds the old bytes or the
 * new ones. A small change goes through overwrite, which writes into the existing inode; sync can
 * later flush what that left in the kernel's cache. removeLeftovers knows a draft by the name
 * replace gives it, so both must keep the same pattern.
 */
#include "platform/linux/SettingsDiskFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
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

// The default argument is evaluated at each call, so it must be called before another system call
// can change errno.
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

// Owns one file descriptor and closes it on every way out, exceptions included. A negative value
// from a failed open is allowed and is not closed.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }
    // Leaves -1 behind, so that the caller can close the descriptor itself and check the result
    // without a second close in the destructor.
    [[nodiscard]] int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".", so the result can be opened as a
// folder in each case.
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
        // A name that does not exist ends the walk too, so a dangling link yields the place where
        // the file is to be created.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), link, sizeof link - 1);
        if (n < 0) return current;
        // readlink writes no terminating zero; the length has to come from n.
        const std::string to(link, static_cast<std::size_t>(n));
        // A relative link counts from the link's own folder: "/a/s" pointing to "../b/s" becomes
        // "/a/../b/s".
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
        // A write may take fewer bytes than offered. If 6 of 10 are taken, the next round offers
        // the last 4.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Creates missing parents first: with only "/a" present, "/a/b/c" makes "/a/b" and then "/a/b/c".
// EEXIST is accepted because another process may create the folder between stat and mkdir.
void makeFolder(const std::string& folder, const std::string& path) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) return;
    if (folder != "/" && folder != ".") makeFolder(folderOf(folder), path);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) failWrite(path, systemReason());
}

// A rename is a change to the folder, so the folder needs its own fsync to survive a power cut.
// Failure is ignored, since the new file is already in place by then.
void syncFolder(const std::string& folder) {
    const Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) static_cast<void>(::fsync(fd.get()));
}

// Signal 0 sends nothing and only asks whether the process exists. Only ESRCH counts as ended;
// EPERM means that it runs under another user. Text that is not purely digits counts as not ended,
// so the file in question stays.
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

// Together with the process id, this gives each draft of one process its own name.
unsigned long drafts = 0;

}  // namespace

std::optional<std::string> read(const std::string& path) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        // A missing file, or a missing folder above it, is a store with no values yet.
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        failRead(path, systemReason());
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read
    // below.
    if (::fstat(fd.get(), &st) != 0) failRead(path, systemReason());
    if (!S_ISREG(st.st_mode)) failRead(path, kindOf(st.st_mode));
    if (static_cast<std::uint64_t>(st.st_size) > kSizeLimit)
        failRead(path, "sie ist größer als " + std::to_string(kSizeLimit / (1024 * 1024)) + " MiB");
    // One byte more than the size: a file that grows meanwhile shows it, up to the limit.
    std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        // A full buffer means the file has grown since fstat. For 100 bytes the buffer is 101:
        // normally 100 are read and the next read returns 0, but a 101st byte doubles the buffer
        // to 202 and reading goes on.
        if (length == bytes.size()) {
            if (bytes.size() > kSizeLimit)
                failRead(path, "sie ist größer als " + std::to_string(kSizeLimit / (1024 * 1024)) +
                                   " MiB");
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + length, bytes.size() - length);
        if (n < 0) {
            if (errno == EINTR) continue;
            failRead(path, systemReason());
        }
        if (n == 0) break;
        length += static_cast<std::size_t>(n);
    }
    bytes.resize(length);
    return bytes;
}

void replace(const std::string& path, std::string_view bytes) {
    // The draft must lie beside the resolved target, because rename works only within one file
    // system. Messages still name the path the caller gave.
    const std::string target = targetOf(path);
    const std::string folder = folderOf(target);
    makeFolder(folder, path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) failWrite(path, kindOf(old.st_mode));
    // A write-protected file stays as it is, although the rename could replace it.
    if (exists && Descriptor(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK)).get() < 0)
        failWrite(path, systemReason());

    const std::string draft =
        target + ".neu-" + std::to_string(::getpid()) + "-" + std::to_string(++drafts);
    // O_EXCL refuses a name that is already taken. This failure is raised before the try block, so
    // the cleanup there removes only a draft that this call created.
    Descriptor fd(::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) failWrite(path, systemReason());
    try {
        if (exists) {
            // Whoever set the file's mode and owner meant them to stay. Only root may
            // give a file away; a user's own file needs no change of owner.
            if (::fchmod(fd.get(), old.st_mode & 07777) != 0) failWrite(path, systemReason());
            // A refused fchown is an error only when the file belongs to another user. If the user
            // owns the file but its group differs, the write goes on with the draft's group.
            if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
                ::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && old.st_uid != ::geteuid())
                failWrite(path, systemReason());
        }
        writeAll(fd.get(), bytes, path);
        // The data must be on the disk before the rename; otherwise a power cut could leave the
        // new name with incomplete contents.
        if (::fdatasync(fd.get()) != 0) failWrite(path, systemReason());
        // Closed by hand because close can still report a write error, which the destructor would
        // drop.
        if (::close(fd.release()) != 0) failWrite(path, systemReason());
        if (::rename(draft.c_str(), target.c_str()) != 0) failWrite(path, systemReason());
    } catch (...) {
        ::unlink(draft.c_str());
        throw;
    }
    syncFolder(folder);
}

bool overwrite(const std::string& path, ino_t inode,
               const std::vector<std::pair<std::size_t, std::string>>& pieces, Wait wait) {
    const Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) failWrite(path, systemReason());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) failWrite(path, systemReason());
    // After a rename over the file, the name stands for another inode, and offsets taken from the
    // old one would hit the wrong bytes. False is returned before anything is written.
    if (!S_ISREG(st.st_mode) || st.st_ino != inode) return false;
    for (const auto& [offset, bytes] : pieces) {
        const ssize_t n =
            ::pwrite(fd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        // Each piece is one pwrite with no retry. A short write sets no errno, so EIO stands in as
        // the reason. Pieces written before a failure stay in the file.
        if (n != static_cast<ssize_t>(bytes.size()))
            failWrite(path, n < 0 ? systemReason() : systemReason(EIO));
    }
    if (wait == Wait::ForDisk && ::fdatasync(fd.get()) != 0) failWrite(path, systemReason());
    return true;
}

// fdatasync works on the file, not on one descriptor's writes, so a fresh descriptor also flushes
// what an earlier overwrite with Wait::ForCache left behind.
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
    // Drafts lie beside the link's target, which may be in another folder than the link. Without a
    // link both names are equal and the second pass finds nothing new.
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
                // For "name.neu-4711-2" the rest is "4711-2" and the process asked about is 4711.
                // Drafts of running processes stay, since their write may be under way.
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
