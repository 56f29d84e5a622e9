#pragma once

#include <string>
#include <string_view>

namespace minzaro {

// The meter's KByte is 1149.96 bytes: the counted bytes less an estimated 12 %
// of protocol overhead, in units of 1026.75 bytes. Logged traffic depends on it.
[[nodiscard]] long double ToKByte(long double bytes);

// "1023.50 KByte", "1.50 MByte", ...: the largest unit whose value is at least 1.
[[nodiscard]] std::string TrafficText(long double kbyte);

// KByte per unit of a logged traffic text ("KByte" 1, "MByte" 1024, ...); 0 for
// any other text, so an unknown unit adds nothing.
[[nodiscard]] long double KByteFactor(std::string_view unit);

}  // namespace minzaro
