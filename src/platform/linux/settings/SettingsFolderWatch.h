#pragma once

#include <string>

namespace minzaro {

// Tells cheaply whether the settings file may have changed since the last question:
// inotify watches on its folder (a file replaced or created) and on the file itself
// (which follows a link to wherever the file really lies), so that the tick's many
// reads need no path lookup. An event is proof enough: a file rewritten with the same
// size within one tick of the kernel's file clock keeps its stamp. Where no watch can
// be set (the folder does not exist yet, no inotify), the answer is unsure.
class SettingsFolderWatch {
public:
    SettingsFolderWatch(std::string folder, std::string file)
        : folder_(std::move(folder)), file_(std::move(file)) {}
    ~SettingsFolderWatch();
    SettingsFolderWatch(const SettingsFolderWatch&) = delete;
    SettingsFolderWatch& operator=(const SettingsFolderWatch&) = delete;

    enum class Change { None, Seen, Unsure };

    // Takes every event queued so far: Seen when there was one, Unsure when no watch
    // stands (the caller must look at the file itself), None otherwise.
    [[nodiscard]] Change sinceLastAsked();
    // Takes the events queued so far as no news (the caller's own write) and sets the
    // watches again, so that the next question reports only what came after.
    void settle();

private:
    // Sets the watches still missing; true when both stand after it.
    [[nodiscard]] bool watching(bool& setJustNow);
    void forget(int watch);

    std::string folder_;
    std::string file_;
    int fd_ = -1;
    int folderWatch_ = -1;
    int fileWatch_ = -1;
};

}  // namespace minzaro
