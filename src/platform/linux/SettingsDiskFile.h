#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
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

// The file's bytes, or nothing when there is no file yet.
[[nodiscard]] std::optional<std::string> read(const std::string& path);

// Replaces the file with the bytes in one step. Through a link, the file it points to
// is replaced. The file keeps its mode and owner; a new one is private to the user.
void replace(const std::string& path, std::string_view bytes);

// Whether a write waits until the disk holds it. Without the wait it is in the
// kernel's cache at once, safe from the program's own end or crash, and on the disk
// within the kernel's writeback delay.
enum class Wait { ForDisk, ForCache };

// Puts bytes at offsets of the file, which must still be the inode given (the one
// read); a kill cannot leave a part of one piece written. False when the file is no
// longer that inode.
[[nodiscard]] bool overwrite(const std::string& path, ino_t inode,
                             const std::vector<std::pair<std::size_t, std::string>>& pieces,
                             Wait wait = Wait::ForDisk);

// Waits until the disk holds what was written to the file.
void sync(const std::string& path);

// Removes the drafts and lock files that a process that has ended left beside the file.
void removeLeftovers(const std::string& path);

}  // namespace SettingsDiskFile

}  // namespace minzaro
