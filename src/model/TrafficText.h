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

// KByteFactor of a logged unit, "Kbyte" (as older logs wrote it) read as "KByte".
[[nodiscard]] long double LoggedUnitFactor(std::string_view unit);

// KByte of a log line's traffic: its number and its unit ("Kbyte", as older logs
// wrote it, reads as "KByte"). The limit watch and the cost calculation both read
// a line with it, so they never disagree. Only a number the program could have
// written counts: a text that is no decimal number ("3,52", "1.2.3"), a negative
// one, or one too large for any sum counts 0.
[[nodiscard]] long double LoggedKByte(std::string_view number, std::string_view unit);

}  // namespace minzaro
