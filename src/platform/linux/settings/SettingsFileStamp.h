#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

namespace minzaro {

// What identifies one state of the settings file: a hand edit, a replacement or our
// own write changes it. Taking it costs one stat.
struct SettingsFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    long long changedSeconds = 0;
    long changedNanoseconds = 0;

    // Throws std::runtime_error when the file's state cannot be seen (no permission).
    [[nodiscard]] static SettingsFileStamp of(const std::string& path);

    // True when the file changed so close to the moment that a later change within the
    // same tick of the file system's clock would leave the stamp as it is.
    [[nodiscard]] bool changedNear(std::chrono::system_clock::time_point moment) const;

    friend bool operator==(const SettingsFileStamp&, const SettingsFileStamp&) = default;
};

}  // namespace minzaro
