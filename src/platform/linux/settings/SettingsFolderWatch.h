#pragma once

#include <string>

#include "platform/linux/settings/SettingsFileStamp.h"

namespace minzaro {

// The one inotify watch on the settings file: on its folder (a file replaced or
// created), on the file itself (which follows a link to wherever the file really
// lies), and, while the folder does not exist yet, on the nearest folder above it.
// Two readers share it, each with its own question:
//
// - The settings store asks whether anything changed since it last asked, so that the
//   tick's many reads need no path lookup. An event is proof enough: a file rewritten
//   with the same size within one tick of the kernel's file clock keeps its stamp.
//   Where no watch can be set (the folder does not exist yet, no inotify), the answer
//   is unsure.
// - What wakes the tick asks whether another hand has finished a save: a file closed
//   after writing, renamed onto the name, made or removed. A save's partial writes do
//   not wake it, and neither does the store's own write, which the store takes as its
//   own (settle) before anything else runs, or which leaves the file as the tick saw it.
//
// Whoever reads the queue keeps what it read for the other, so neither misses news the
// other took first.
class SettingsFolderWatch {
public:
    SettingsFolderWatch(std::string folder, std::string file);
    ~SettingsFolderWatch();
    SettingsFolderWatch(const SettingsFolderWatch&) = delete;
    SettingsFolderWatch& operator=(const SettingsFolderWatch&) = delete;

    enum class Change { None, Seen, Unsure };

    // Takes every event queued so far: Seen when there was one, Unsure when no watch
    // stands (the caller must look at the file itself), None otherwise.
    [[nodiscard]] Change sinceLastAsked();
    // Takes the events queued so far as no news (the store's own write) and sets the
    // watches again, so that the next question reports only what came after.
    void settle();

    // Readable while events are queued; -1 while there is no inotify.
    [[nodiscard]] int descriptor() const { return fd_; }
    // Takes the queued events: true when one of them ends a save and the file is no
    // longer as it was at the last seen().
    [[nodiscard]] bool savedElsewhere();
    // The file as the program left it, after a tick.
    void seen();

private:
    struct Watches {
        bool standing = false;  // on the folder and on the file
        bool setNow = false;
    };

    void take();
    // Sets the watches still missing. A watch set now counts as news: what happened
    // before it was set went unseen.
    Watches watching();
    void awaitFolder();
    void forget(int watch);
    [[nodiscard]] SettingsFileStamp stampNow() const;

    std::string folder_;
    std::string file_;
    int fd_ = -1;
    int folderWatch_ = -1;
    int fileWatch_ = -1;
    int aboveWatch_ = -1;
    bool news_ = false;
    bool saveEnded_ = false;
    SettingsFileStamp seen_;
};

}  // namespace minzaro
