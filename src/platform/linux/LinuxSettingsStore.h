#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/linux/SettingsFileStamp.h"
#include "platform/linux/SettingsFolderWatch.h"

namespace minzaro {

// The settings as an INI file in QSettings' form, all values at the top level.
// Reads are served from the values of the file's last parse; the file is parsed again
// only when a stat shows it changed. The tick reads several values within a fraction
// of a millisecond, so the stat is taken at most once per recheck interval: a hand
// edit is seen by the first read made that long after it. A write that changes a
// value replaces the file atomically and is on disk before it returns; a write of the
// values already stored leaves the file alone.
class LinuxSettingsStore : public SettingsStore {
public:
    static constexpr std::chrono::microseconds kRecheckAfter{2000};

    LinuxSettingsStore();  // the per-user file, see defaultPath()
    explicit LinuxSettingsStore(std::string filePath,
                                std::chrono::microseconds recheckAfter = kRecheckAfter);

    // $XDG_CONFIG_HOME/traskel/minzaro.conf, or ~/.config/traskel/minzaro.conf.
    [[nodiscard]] static std::string defaultPath();

    [[nodiscard]] std::string read(std::string_view name) override;
    void write(const std::vector<std::pair<std::string, std::string>>& values) override;
    using SettingsStore::write;

    [[nodiscard]] const std::string& path() const { return path_; }

private:
    void refresh(bool evenWithinInterval);
    [[nodiscard]] bool alreadyStored(
        const std::vector<std::pair<std::string, std::string>>& values) const;
    void writeFile(const std::vector<std::pair<std::string, std::string>>& values);

    std::string path_;
    std::chrono::microseconds recheckAfter_;
    std::chrono::steady_clock::time_point lastLook_;
    SettingsFolderWatch folderWatch_;
    std::map<std::string, std::string, std::less<>> values_;
    SettingsFileStamp parsed_;
    std::chrono::system_clock::time_point parsedAt_;
    bool parsedValid_ = false;
    unsigned long drafts_ = 0;
};

}  // namespace minzaro
