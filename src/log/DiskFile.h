#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace minzaro {

// The log file on disk. Every failure throws std::runtime_error with a German
// text that names the file and the system's reason. Only regular files are
// opened, without blocking, so that a name typed by mistake (a directory, a
// pipe, a device) gives an error instead of a hang.

// What tells one state of a file from another without reading it: which file it is
// and its size and times as the system keeps them. A write changes the size or the
// times, a new copy put in the file's place changes the file.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedSeconds = 0;
    std::int64_t changedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The file's identity now, or nothing when it does not exist.
[[nodiscard]] std::optional<FileIdentity> identityOf(const std::string& name);

// A file opened for reading; closes itself.
class FileReader {
public:
    // Nothing when the file does not exist.
    [[nodiscard]] static std::optional<FileReader> open(const std::string& name);

    FileReader(FileReader&& other) noexcept;
    FileReader& operator=(FileReader&&) = delete;
    FileReader(const FileReader&) = delete;
    ~FileReader();

    // Fills as much of the buffer as the file still holds; 0 at its end.
    [[nodiscard]] std::size_t read(std::span<char> buffer);
    [[nodiscard]] std::uint64_t size() const { return identity_.size; }
    // As the file was opened: a write during the read leaves it behind.
    [[nodiscard]] const FileIdentity& identity() const { return identity_; }

private:
    FileReader(std::string name, int fd, const FileIdentity& identity)
        : name_(std::move(name)), fd_(fd), identity_(identity) {}

    std::string name_;
    int fd_ = -1;
    FileIdentity identity_;
};

// The whole content, or nothing when the file does not exist. With an identity given,
// it receives the file's as it was opened.
[[nodiscard]] std::optional<std::string> readWholeFile(const std::string& name,
                                                       FileIdentity* identity = nullptr);

// True when the file exists and opens for reading and writing; false when it
// does not exist; throws when it exists but cannot be opened so.
[[nodiscard]] bool opensForReadWrite(const std::string& name);

// Creates an empty file; false when one of that name already exists (it is not touched).
bool createEmptyFile(const std::string& name);

// New content for a file, written to a file created beside it (same directory)
// that takes its place only on commit(), once it is completely on disk. Until then
// the old file is untouched; without a commit the new file is removed again. A
// file that may not be written is refused, as writing into it would be.
class FileReplacement {
public:
    explicit FileReplacement(const std::string& name);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    void write(std::span<const char> bytes);
    // The new file's identity, as it takes the old one's place.
    FileIdentity commit();

private:
    [[noreturn]] void fail(int error);

    std::string name_;    // as the user typed it, for messages
    std::string target_;  // the file that is replaced: a symbolic link's target
    std::string temp_;
    int fd_ = -1;
    std::uint64_t written_ = 0;
    bool committed_ = false;
};

// Held by every writer of a file from its check of what the file holds to its last
// write, so that two programs writing one log never lose each other's entries. The new
// copy takes the file's place by rename, so a lock on the file itself would not outlast
// the first save: the lock is on the folder of the file (of a symbolic link's target),
// which needs no write permission and leaves nothing behind. Readers take no lock: a
// renamed file is whole whenever it is read.
class FileLock {
public:
    // Waits for a writer that holds it at most this long: one that is stopped must not
    // hold up the program's tick.
    static constexpr std::chrono::milliseconds kPatience{2000};

    // Throws std::runtime_error when the folder cannot be opened, or is still held
    // after the wait.
    explicit FileLock(const std::string& name, std::chrono::milliseconds patience = kPatience);
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    int fd_ = -1;
};

// Removes the new files that replacements of this file left when their process was
// killed before its commit (they hold a whole copy of the file each); those of a
// process that still runs stay. Failures are ignored: the copies only take space.
void removeLeftoverReplacements(const std::string& name);

// Replaces the file's content in one step: afterwards it holds the bytes, or,
// after an exception, what it held before. Returns the new file's identity.
FileIdentity replaceFile(const std::string& name, std::string_view bytes);

// Writes bytes after the end of a file that has the given identity, and returns its
// identity once they are on disk. Throws when the file is not that one any more (it
// is not touched then), or when the write or its flush fails: the file is then cut
// back to its size before, so that no part of the bytes stays in it.
FileIdentity appendToFile(const std::string& name, const FileIdentity& before,
                          std::string_view bytes);

// Cuts a file back to its first bytes, on disk before this returns.
void truncateFile(const std::string& name, std::uint64_t size);

}  // namespace minzaro
