/*
 * Resolves a sound's name to an absolute path; every failure ends in the empty string, which
 * LinuxSound plays as the desktop's alarm.
 */
#include "platform/linux/desktop/SoundFile.h"

#include <filesystem>
#include <system_error>

namespace minzaro {

std::string soundFileFor(const std::string& fileName) {
    if (fileName.empty()) return {};
    std::error_code error;
    const auto path = std::filesystem::absolute(fileName, error);
    // With the error argument, a path that cannot be examined gives false instead of throwing into
    // play().
    if (error || !std::filesystem::is_regular_file(path, error)) return {};
    return path.string();
}

}  // namespace minzaro
