#pragma once

#include <string>

namespace minzaro {

// Tells cheaply whether the settings file may have changed since the last question:
// an inotify watch on its folder, so that the tick's many reads need no path lookup.
// Where no watch can be set (the folder does not exist yet, no inotify), the answer
// is always yes and the caller looks at the file itself.
class SettingsFolderWatch {
public:
    explicit SettingsFolderWatch(std::string folder) : folder_(std::move(folder)) {}
    ~SettingsFolderWatch();
    SettingsFolderWatch(const SettingsFolderWatch&) = delete;
    SettingsFolderWatch& operator=(const SettingsFolderWatch&) = delete;

    // Takes every event queued so far; true when there was one, or when unsure.
    [[nodiscard]] bool mayHaveChanged();

private:
    [[nodiscard]] bool watching();

    std::string folder_;
    int fd_ = -1;
    int watch_ = -1;
};

}  // namespace minzaro
