#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace minzaro {

// The log file holds its lines in Windows-1252, as files written by earlier
// versions do; the program works in UTF-8. A character that Windows-1252 lacks
// becomes "?", and malformed UTF-8 bytes do too.
[[nodiscard]] std::string toWindows1252(std::string_view utf8);
[[nodiscard]] std::string fromWindows1252(std::string_view bytes);

// The scramble key of a log file name: the Windows-1252 code of its first character.
[[nodiscard]] std::uint8_t ScrambleKeyOf(std::string_view fileName);

}  // namespace minzaro
