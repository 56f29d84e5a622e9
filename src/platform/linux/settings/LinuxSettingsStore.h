#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/linux/settings/SettingsDiskFile.h"
#include "platform/linux/settings/SettingsFileStamp.h"
#include "platform/linux/settings/SettingsFileText.h"
#include "platform/linux/settings/SettingsFolderWatch.h"

namespace minzaro {

// The settings as an INI file in QSettings' form, all values at the top level, edited
// line by line so that what a person wrote by hand stays (see SettingsFileText).
// Reads are served from the file's last parse; the file is parsed again only when its
// watch or its stamp shows a change. The tick reads several values within a fraction
// of a millisecond, so the look is taken at most once per recheck interval: a hand
// edit is seen by the first read made that long after it.
//
// The file is shared: a person edits it while the program runs, with an editor that
// saves in place or by rename, at any moment. So every write of the program's own is
// one locked read-modify-write (SettingsDiskFile::Update): the file is read again while
// nobody else may open it, a save made since the last parse is taken in, and the
// program's values go onto what stands there now. An event of the folder's watch is
// taken for the program's own only while its update holds the file; a save by rename
// in that moment is seen by where the name leads afterwards. A file open for writing
// elsewhere (an editor amid its save) is neither read nor written until that save is
// done, or kBusyGivesWay has passed.
//
// Every write leaves the file, on disk too, holding the old text or the new one, never
// a mix, whatever stops it (a power cut, a full disk, a kill). When every changed
// value's stored text is as long as the one in the file and all of them lie in one
// block of the disk, those bytes are overwritten in one write, so the journal's write
// once a second (whose length seldom changes) costs the same whatever else the file
// holds: the disk writes a block whole or not at all. Otherwise a whole new file,
// on disk first, takes the file's name in one step. An editor's open() that found the
// old file by its name just before (it waits on the update's lease, however long that
// takes on a busy machine) then saves into a file that no name leads to: that file is
// watched, and a save in it is taken in and put under the name with the program's
// values, at the next look at the file. A replacement is on disk before the write
// returns. An overwrite is in the kernel's cache at once; it waits for the disk only
// when the last wait lies kDiskWaitEvery back: a wait for the disk each second would
// keep a laptop's disk from ever resting while online, for at most a minute more of a
// connection's time saved from a power cut. Opening and closing the journal changes its
// length, so those moments always reach the disk. A write of the values already stored
// leaves the file alone.
//
// A file that cannot be read (no permission, a folder, a pipe, a link loop, a link
// that leads nowhere, too large) or written (no space left) never stops the program:
// reads give the values last read (none before the first read), writes are kept in
// memory, in force, and reach the file once it can be read and written again. No value
// is too long to be kept. A file that could not be read is
// never overwritten. A file that is deleted while the program runs changes nothing: the
// values in force stay, and the next write puts all of them into a new file. Each new
// problem is told once through takeProblem().
class LinuxSettingsStore : public SettingsStore {
public:
    static constexpr std::chrono::microseconds kRecheckAfter{2000};
    // How long a broken file or a failed write waits before the next try without news.
    static constexpr std::chrono::seconds kRetryAfter{1};
    static constexpr std::chrono::seconds kDiskWaitEvery{60};
    // How soon a file that someone was amid writing is looked at again, and how long
    // the program waits for a save before it reads and writes the file as it stands.
    static constexpr std::chrono::milliseconds kBusyRetry{20};
    static constexpr std::chrono::seconds kBusyGivesWay{2};
    // The disk's unit of writing (a page, and ext4's block): a write within one is whole.
    static constexpr std::size_t kDiskBlock = 4096;
    // How many files that a write took the name from are watched for a late save.
    static constexpr std::size_t kLateSavesWatched = 16;

    LinuxSettingsStore();  // the per-user file, see defaultPath()
    explicit LinuxSettingsStore(std::string filePath,
                                std::chrono::microseconds recheckAfter = kRecheckAfter);

    // $XDG_CONFIG_HOME/traskel/minzaro.conf, or ~/.config/traskel/minzaro.conf.
    [[nodiscard]] static std::string defaultPath();

    [[nodiscard]] std::string read(std::string_view name) override;
    [[nodiscard]] std::optional<std::string> find(std::string_view name) override;
    void write(const std::vector<std::pair<std::string, std::string>>& values) override;
    using SettingsStore::write;
    [[nodiscard]] std::string takeProblem() override;
    [[nodiscard]] std::optional<std::chrono::milliseconds> untilBusyRetry() override;
    // A last try at the program's end to write what waits in memory, without waiting
    // for the next retry, and to put on disk what is only in the kernel's cache; false
    // when something is still unwritten.
    [[nodiscard]] bool flush();

    [[nodiscard]] const std::string& path() const { return path_; }
    // The watch on the file, shared with what wakes the tick on another hand's save.
    [[nodiscard]] SettingsFolderWatch& folderWatch() { return folderWatch_; }

private:
    // A problem told once; a new text, or the same after it went away, is told again.
    struct Problem {
        std::string text;
        bool told = false;
        void set(std::string newText);  // an empty text: the problem has gone
    };

    void refresh(bool evenWithinInterval);
    void parse();
    [[nodiscard]] std::optional<std::string> readFirstLook(
        std::chrono::steady_clock::time_point now);
    void adopt(std::string bytes);
    [[nodiscard]] bool busyTooLong(std::chrono::steady_clock::time_point now) const;
    void noteBusy(std::chrono::steady_clock::time_point now);
    [[nodiscard]] bool vanishedJustNow();
    [[nodiscard]] bool unchangedSinceParse(SettingsFolderWatch::Change change) const;
    [[nodiscard]] const std::string* pendingValue(std::string_view name) const;
    void keep(const std::string& name, const std::string& value);
    void writePending();
    [[nodiscard]] bool writeOnce(SettingsDiskFile::Update& update);
    [[nodiscard]] std::optional<std::pair<std::size_t, std::string>> inOneBlock() const;
    [[nodiscard]] bool takeLateSave();

    // A file that a replacement took the name from, and the values written since, which
    // a save that lands there lacks.
    struct LateSaveWatch {
        std::unique_ptr<SettingsDiskFile::LateSave> file;
        std::vector<std::pair<std::string, std::string>> written;
    };

    std::string path_;
    std::chrono::microseconds recheckAfter_;
    std::chrono::steady_clock::time_point lastLook_;
    std::chrono::steady_clock::time_point lastFailure_;
    std::optional<std::chrono::steady_clock::time_point> lastDiskWait_;
    bool onlyInCache_ = false;  // an overwrite has not reached the disk yet
    SettingsFolderWatch folderWatch_;
    SettingsFileText text_;
    std::vector<std::pair<std::string, std::string>> pending_;  // not on disk yet, in order
    SettingsFileStamp parsed_;
    std::chrono::system_clock::time_point parsedAt_;
    bool parsedValid_ = false;  // text_ is what the file holds now
    bool looked_ = false;       // the file has been looked at once
    bool parseDue_ = false;     // a look found the file amid a save, or renamed away
    std::optional<std::chrono::steady_clock::time_point> busySince_;
    std::chrono::steady_clock::time_point busyUntil_;
    std::optional<std::chrono::steady_clock::time_point> vanishedAt_;
    std::vector<LateSaveWatch> lateSaves_;
    std::optional<std::string> lateBase_;  // a late save, to be put under the name
    Problem readProblem_;
    Problem writeProblem_;
    Problem goneProblem_;
};

}  // namespace minzaro
