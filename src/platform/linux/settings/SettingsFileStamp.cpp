#include "platform/linux/settings/SettingsFileStamp.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace minzaro {

SettingsFileStamp SettingsFileStamp::of(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A missing file, or a missing folder above it, is a store with no values yet.
        if (errno == ENOENT || errno == ENOTDIR) return {};
        throw std::runtime_error("Die Einstellungsdatei " + path +
                                 " ist nicht lesbar: " + std::strerror(errno));
    }
    return {true,
            info.st_dev,
            info.st_ino,
            info.st_size,
            static_cast<long long>(info.st_mtim.tv_sec),
            info.st_mtim.tv_nsec,
            static_cast<long long>(info.st_ctim.tv_sec),
            info.st_ctim.tv_nsec};
}

bool SettingsFileStamp::changedNear(std::chrono::system_clock::time_point moment) const {
    // Some file systems keep whole seconds only.
    constexpr auto kCoarsestTick = std::chrono::seconds(1);
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(changedSeconds) + std::chrono::nanoseconds(changedNanoseconds)));
    return exists && moment - changed < kCoarsestTick;
}

}  // namespace minzaro
