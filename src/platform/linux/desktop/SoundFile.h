#pragma once

#include <string>

namespace minzaro {

// The absolute path of a sound file named relative to the current directory, as
// the sound server needs it; empty when there is no such regular file.
[[nodiscard]] std::string soundFileFor(const std::string& fileName);

}  // namespace minzaro
