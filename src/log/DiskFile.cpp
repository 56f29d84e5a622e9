/*
 * Reads, replaces, extends and locks files through POSIX descriptors, turning errno values into
 * exceptions unless a missing or already existing file is an ordinary answer. Existing files are
 * opened through one helper that also stats the descriptor, so type checks and identities describe
 * the file really opened, not what its name leads to later. Replacing writes a temporary file,
 * flushes it, renames it over the target and flushes the folder last; appending first compares an
 * identity taken earlier. Replacement, lock and cleanup resolve symbolic links alike, so they
 * agree on one folder and one name.
 */
#include "log/DiskFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

namespace minzaro {

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// The error is taken by value, since building the message may overwrite errno.
[[noreturn]] void throwFor(const std::string& what, const std::string& name, int error) {
    throw std::runtime_error("Die Datei " + name + " " + what + ": " + reason(error));
}

[[noreturn]] void throwNotRegular(const std::string& what, const std::string& name, mode_t mode) {
    // No system call has failed here, so a fitting errno value is picked to give the message a
    // reason.
    throwFor(what, name, S_ISDIR(mode) ? EISDIR : EINVAL);
}

// O_NONBLOCK keeps a pipe or a device from stalling the program; on a regular
// file it changes nothing.
int openNonBlocking(const std::string& name, int flags, struct stat& st) {
    const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0) {
        // close() may overwrite errno, and callers tell a missing file from other failures by it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// "/a/b.log" gives "/a", "b.log" gives "." and "/b.log" gives "/", which the plain substr would
// turn into an empty name.
std::string directoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writing through a symbolic link replaces the file it points to, not the link.
std::string resolvedTarget(const std::string& name) {
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and never report one.
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    char resolved[PATH_MAX];
    // A link whose target is missing cannot be resolved and stands for itself.
    if (::realpath(name.c_str(), resolved) == nullptr) return name;
    return resolved;
}

// A rename changes the folder, so flushing the file alone does not put its new name on disk.
// Failures are ignored because the new content is already in place.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    static_cast<void>(::fsync(fd));
    ::close(fd);
}

FileIdentity identityOfStat(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size),
            st.st_mtim.tv_sec,
            st.st_mtim.tv_nsec,
            st.st_ctim.tv_sec,
            st.st_ctim.tv_nsec};
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

// Shared by the whole process, so two replacements under way at once, even in different threads,
// get different names; the process id in the name separates programs.
std::atomic<unsigned> replacementCounter{0};

// The start of the names FileReplacement gives its new files beside the target.
std::string replacementPrefix(const std::string& target) {
    // "/x/log.txt" gives "/x/.log.txt.neu-". removeLeftoverReplacements spells the same pattern
    // itself, so both must change together.
    return directoryOf(target) + "/." + baseNameOf(target) + ".neu-";
}

}  // namespace

// ---- reading ----

std::optional<FileIdentity> identityOf(const std::string& name) {
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0) {
        // Only a missing file counts as nothing; a folder that may not be searched, for example,
        // throws.
        if (errno == ENOENT) return std::nullopt;
        throwFor("konnte nicht gelesen werden", name, errno);
    }
    return identityOfStat(st);
}

std::optional<FileReader> FileReader::open(const std::string& name) {
    const std::string what = "konnte nicht gelesen werden";
    struct stat st {};
    const int fd = openNonBlocking(name, O_RDONLY, st);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        throwFor(what, name, errno);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throwNotRegular(what, name, st.st_mode);
    }
    // The reader owns the descriptor from here on and closes it.
    return FileReader(name, fd, identityOfStat(st));
}

// The source is left with -1, so its destructor does not close the descriptor that the new reader
// now owns.
FileReader::FileReader(FileReader&& other) noexcept
    : name_(std::move(other.name_)),
      fd_(std::exchange(other.fd_, -1)),
      identity_(other.identity_) {}

FileReader::~FileReader() {
    if (fd_ >= 0) ::close(fd_);
}

std::size_t FileReader::read(std::span<char> buffer) {
    std::size_t filled = 0;
    // One read call may deliver less than asked for. Looping until the buffer is full or the file
    // ends makes a short result mean the end, which readWholeFile relies on.
    while (filled < buffer.size()) {
        const ssize_t n = ::read(fd_, buffer.data() + filled, buffer.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwFor("konnte nicht gelesen werden", name_, errno);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    return filled;
}

std::optional<std::string> readWholeFile(const std::string& name, FileIdentity* identity) {
    auto reader = FileReader::open(name);
    if (!reader) return std::nullopt;
    if (identity != nullptr) *identity = reader->identity();
    // One byte more than the size: a file that has grown since shows it by filling it.
    std::string content(reader->size() + 1, '\0');
    std::size_t length = reader->read(content);
    // A file of 100 bytes leaves the buffer of 101 unfilled and is done. Had it grown to 150, the
    // first read fills all 101, the buffer doubles to 202, and the next read adds 49 and stops
    // short.
    while (length == content.size()) {
        content.resize(content.size() * 2);
        length += reader->read(std::span<char>(content).subspan(length));
    }
    content.resize(length);
    return content;
}

bool opensForReadWrite(const std::string& name) {
    const std::string what = "lässt sich nicht zum Lesen und Schreiben öffnen";
    struct stat st {};
    const int fd = openNonBlocking(name, O_RDWR, st);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        throwFor(what, name, errno);
    }
    ::close(fd);
    if (!S_ISREG(st.st_mode)) throwNotRegular(what, name, st.st_mode);
    return true;
}

// O_EXCL makes the check and the creation one step, so a file another program creates in between
// is reported as existing. A symbolic link of that name counts as existing too, even with no
// target.
bool createEmptyFile(const std::string& name) {
    // Never with O_TRUNC: a file that exists but cannot be opened must keep its content.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throwFor("konnte nicht angelegt werden", name, errno);
    }
    ::close(fd);
    return true;
}

// ---- replacing ----

FileReplacement::FileReplacement(const std::string& name)
    : name_(name), target_(resolvedTarget(name)) {
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    // A constructor that throws runs no destructor, so fail() is called here only while no
    // descriptor is open.
    if (exists && !S_ISREG(st.st_mode)) fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    // The rename below needs only the directory's permission: a write-protected
    // file would be replaced all the same unless its own permission is asked first.
    if (exists && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
    const std::string prefix = replacementPrefix(target_) + std::to_string(::getpid()) + "-";
    // A name may be taken by a leftover of an earlier process that had the same id; EEXIST then
    // moves on to the next number. Other errors end the search at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = prefix + std::to_string(replacementCounter++);
        // 0666 lets the umask decide, as for any new file.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) fail(errno);
    }
    if (fd_ < 0) fail(EEXIST);
    // The log keeps the permissions it had.
    if (exists) static_cast<void>(::fchmod(fd_, st.st_mode & 07777));
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    // Also covers a commit() that failed at any step up to the rename; after a successful one the
    // temporary name is gone.
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void FileReplacement::fail(int error) {
    throwFor("konnte nicht gespeichert werden", name_, error);
}

void FileReplacement::write(std::span<const char> bytes) {
    // Where this call's bytes begin in the file; written_ moves on below.
    const auto start = static_cast<off_t>(written_);
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        // A write may take only part of the bytes; the rest goes into the next round.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        written_ += static_cast<std::uint64_t>(n);
    }
#ifdef __linux__
    // Starts writing this part to the disk now, so that the flush before the
    // rename does not have to wait for all of a large file at once.
    static_cast<void>(
        ::sync_file_range(fd_, start, static_cast<off_t>(written_) - start, SYNC_FILE_RANGE_WRITE));
#endif
}

FileIdentity FileReplacement::commit() {
    // Flushed before the rename: otherwise a crash could leave the file's name leading to content
    // that never reached the disk.
    if (::fsync(fd_) != 0) fail(errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(errno);
    // fd_ is cleared before closing, so that the destructor cannot close the same number again
    // after a failure, when it may already belong to another file.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail(errno);
    // The rename swaps the files in one step: whoever opens the name gets the old content or the
    // new, never a mixture.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno);
    committed_ = true;
    syncDirectory(directoryOf(target_));
    return identityOfStat(st);
}

// ---- locking ----

FileLock::FileLock(const std::string& name, std::chrono::milliseconds patience) {
    const std::string what = "konnte nicht gespeichert werden";
    // An empty name would otherwise resolve to "." and lock the current folder.
    if (name.empty()) throwFor(what, name, ENOENT);
    // The lock belongs to the folder, so writers of different files in one folder also wait for
    // each other.
    fd_ = ::open(directoryOf(resolvedTarget(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) throwFor(what, name, errno);
    // Polled rather than blocking, so that the wait has an end.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        // Other errors give up without waiting. The descriptor is closed by hand because the
        // destructor does not run when the constructor throws. The deadline is tested after a try,
        // so even a patience of zero tries once.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(std::exchange(fd_, -1));
            if (error == EWOULDBLOCK) {
                throw std::runtime_error("Die Datei " + name + " " + what +
                                         ": Ein anderes Programm schreibt sie gerade.");
            }
            throwFor(what, name, error);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FileLock::~FileLock() {
    // Closing the descriptor also releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

void removeLeftoverReplacements(const std::string& name) {
    const std::string target = resolvedTarget(name);
    const std::string directory = directoryOf(target);
    // readdir returns bare names, so the pattern is built without the folder.
    const std::string start = "." + baseNameOf(target) + ".neu-";
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        if (!file.starts_with(start)) continue;
        // ".name.neu-PID-N": only a copy whose process is gone is left over.
        const std::string rest = file.substr(start.size());
        const auto dash = rest.find('-');
        // "4711-3" passes; "-3", "4711-", "47a-3" and "4711-3-1" do not, so a user's file that
        // merely begins alike is kept.
        if (dash == 0 || dash == std::string::npos ||
            rest.find_first_not_of("0123456789") != dash ||
            rest.find_first_not_of("0123456789", dash + 1) != std::string::npos ||
            dash + 1 == rest.size())
            continue;
        const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
        // kill() takes zero and negative numbers as process groups, and this process may still be
        // writing its own copies.
        if (pid <= 0 || pid == ::getpid()) continue;
        // Signal 0 sends nothing and only asks whether the process exists. EPERM means it runs
        // under another user, so ESRCH alone proves it gone.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        static_cast<void>(::unlink((directory + "/" + file).c_str()));
    }
    ::closedir(dir);
}

FileIdentity replaceFile(const std::string& name, std::string_view bytes) {
    // If the write or the commit throws, this object's destructor removes the temporary file.
    FileReplacement replacement(name);
    replacement.write(bytes);
    return replacement.commit();
}

// ---- appending ----

FileIdentity appendToFile(const std::string& name, const FileIdentity& before,
                          std::string_view bytes) {
    const std::string what = "konnte nicht gespeichert werden";
    struct stat st {};
    const Descriptor fd(openNonBlocking(name, O_WRONLY, st));
    if (fd.get() < 0) throwFor(what, name, errno);
    if (!S_ISREG(st.st_mode)) throwNotRegular(what, name, st.st_mode);
    // Compared on the open descriptor, so the file checked is the very one written below, even if
    // the name is given to another file meanwhile.
    if (identityOfStat(st) != before) {
        throw std::runtime_error("Die Datei " + name + " " + what +
                                 ": Ein anderes Programm hat sie eben geändert.");
    }
    const auto size = static_cast<off_t>(before.size);
    // Whatever failed, none of the new bytes may stay: a part of a line is no entry.
    const auto failWith = [&](int error) {
        // The caller's error was passed in beforehand, so these calls cannot replace it in the
        // message.
        if (::ftruncate(fd.get(), size) == 0) static_cast<void>(::fsync(fd.get()));
        throwFor(what, name, error);
    };
    std::uint64_t written = 0;
    while (written < bytes.size()) {
        // Offsets count from the checked size: with 1000 bytes before and 40 written so far, the
        // next part goes to 1040.
        const ssize_t n = ::pwrite(fd.get(), bytes.data() + written, bytes.size() - written,
                                   size + static_cast<off_t>(written));
        if (n < 0) {
            if (errno == EINTR) continue;
            failWith(errno);
        }
        // No progress without an error would loop forever, so it is reported as a full disk.
        if (n == 0) failWith(ENOSPC);
        written += static_cast<std::uint64_t>(n);
    }
    if (::fsync(fd.get()) != 0) failWith(errno);
    // Taken after the last write, so a following append can pass it as its starting state.
    if (::fstat(fd.get(), &st) != 0) failWith(errno);
    return identityOfStat(st);
}

void truncateFile(const std::string& name, std::uint64_t size) {
    const std::string what = "konnte nicht gekürzt werden";
    struct stat st {};
    const Descriptor fd(openNonBlocking(name, O_WRONLY, st));
    if (fd.get() < 0) throwFor(what, name, errno);
    if (!S_ISREG(st.st_mode)) throwNotRegular(what, name, st.st_mode);
    // The flush runs only after a successful cut, so errno belongs to the call that failed. A size
    // beyond the end would lengthen the file with zero bytes.
    if (::ftruncate(fd.get(), static_cast<off_t>(size)) != 0 || ::fsync(fd.get()) != 0)
        throwFor(what, name, errno);
}

}  // namespace minzaro
