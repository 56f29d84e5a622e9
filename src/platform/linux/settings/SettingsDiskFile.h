#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace minzaro {

// The settings file on disk. Failures throw std::runtime_error with a German text
// that names the file and the reason. Only a regular file, or a link to one, is
// read or written, and it is opened without blocking: a pipe, a device or a folder
// under the settings file's name gives an error instead of a hang or an endless copy.
namespace SettingsDiskFile {

// Beyond any real settings file; a larger one is refused as a whole, never read.
constexpr std::uint64_t kSizeLimit = 16 * 1024 * 1024;

// Thrown when someone is amid a write of the file (an editor that saves in place has
// it open for writing, another writer holds it): what stands there now may be half a
// save. The caller tries again a moment later.
struct Busy : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file's bytes, or nothing when there is no file yet. A link that leads nowhere is
// no missing file: it throws, so that nothing is ever written through it. Unless
// `evenWhileWritten`, a file open for writing elsewhere throws Busy (the kernel's lease
// tells it; where leases are not to be had, the file is read as it stands).
[[nodiscard]] std::optional<std::string> read(const std::string& path,
                                              bool evenWhileWritten = false);

// Watches a file that a replacement took the name from, for a save that an editor's
// late open() puts into it. Only a process that found the file by its name before the
// replacement can still open it; a save it makes there is to be taken in.
class LateSave {
public:
    // Watches the open file `fd`, which it then owns.
    explicit LateSave(int fd);
    ~LateSave();
    LateSave(const LateSave&) = delete;
    LateSave& operator=(const LateSave&) = delete;

    enum class State { Waiting, Saved, Untouched };
    // Saved: someone wrote into the file and has closed it, and nobody else has it open;
    // the bytes are in saved().
    // Untouched: nobody opened it for quietFor and nobody has it open; the watch may end.
    [[nodiscard]] State look(std::chrono::steady_clock::duration quietFor);
    [[nodiscard]] const std::string& saved() const { return saved_; }
    [[nodiscard]] int fd() const { return fd_; }

private:
    // One inotify instance serves every watched file: instances are few per user.
    static void takeEvents();
    int fd_ = -1;
    int watch_ = -1;
    int openNow_ = 0;
    bool written_ = false;
    bool closedAfterWrite_ = false;
    std::chrono::steady_clock::time_point lastNews_;
    std::string saved_;
};

// One read-modify-write of the program's own. While it lasts, a lock on the file's
// folder keeps out every other writer of this program, and a lease on the file keeps
// every other process from opening it (an editor that saves in place waits a moment
// in its open()). So the bytes read are what stands in the file until the update ends,
// and a write in place lands on exactly those bytes. An editor that saves by rename
// needs no open of this file; a replacement checks in its last step that the name
// still leads to the file read and otherwise leaves the editor's file alone.
class Update {
public:
    // Throws Busy when another writer holds the lock or someone has the file open
    // (unless `evenWhileOpen`, for a file that stays open for long), and
    // std::runtime_error when the file cannot be read or written.
    Update(const std::string& path, bool evenWhileOpen);
    ~Update();
    Update(const Update&) = delete;
    Update& operator=(const Update&) = delete;

    // Whether there is a file, and what it holds (read at the first ask).
    [[nodiscard]] bool exists() const { return fd_ >= 0; }
    [[nodiscard]] const std::string& read();
    [[nodiscard]] ino_t inode() const { return inode_; }

    // Puts bytes at an offset of the file read, in one write; its length stays.
    void overwrite(std::size_t offset, std::string_view bytes, bool waitForDisk);
    // Whether the update holds the file alone: every other open() waits until it ends.
    [[nodiscard]] bool heldAlone() const { return leased_; }
    // Replaces the file with the bytes in one step, or creates it: a new file, on disk
    // before it takes the name, so that a power cut, a full disk or a kill leaves the old
    // text or the new one, never a mix. False, with nothing changed, when the name
    // meanwhile leads to another file (an editor's save by rename): the caller reads that
    // one and starts again. Throws Busy, with nothing changed, when an editor waits to
    // open the file read.
    [[nodiscard]] bool replace(std::string_view bytes);
    // The file read, once a replacement has taken its name, to be watched: an editor's
    // open() that found it by the name just before (and waited on the update's lease,
    // however long) saves into it. Nothing when no file was replaced.
    [[nodiscard]] std::unique_ptr<LateSave> takeReplaced();
    // The inode that holds what was written, and whether the name still leads to it.
    [[nodiscard]] ino_t writtenInode() const { return writtenInode_; }
    [[nodiscard]] bool nameLeadsToWritten() const;

private:
    std::string path_;
    std::string target_;
    int folderFd_ = -1;
    [[nodiscard]] bool openWaiting() const;

    int fd_ = -1;
    bool leased_ = false;
    std::optional<std::string> bytes_;
    std::uint64_t size_ = 0;
    ino_t inode_ = 0;
    dev_t device_ = 0;
    ino_t writtenInode_ = 0;
    bool replaced_ = false;
};

// Waits until the disk holds what was written to the file.
void sync(const std::string& path);

// Removes the drafts and lock files that a process that has ended left beside the file.
void removeLeftovers(const std::string& path);

}  // namespace SettingsDiskFile

}  // namespace minzaro
