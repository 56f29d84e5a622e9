#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace minzaro {

struct IntegerReading {
    std::int32_t value = 0;
    bool ok = false;
};

struct DecimalReading {
    long double value = 0;
    bool ok = false;
};

// The program's integer reading: leading blanks, an optional sign, decimal digits
// or hexadecimal digits after "$", "x", "X", "0x", "0X", and nothing after. On an
// error the value is that of the digits before the first character that does not
// fit, without the sign (0 for an empty text); beyond 32 bits is an error too.
[[nodiscard]] IntegerReading readInteger(std::string_view text);

// The program's decimal reading: leading blanks, a sign, digits with at most one
// ".", an optional exponent. A "," is never a decimal point. On an error the value
// is the digits read so far taken as one whole number, without sign and point.
[[nodiscard]] DecimalReading readDecimal(std::string_view text);

// Leading blanks skipped, then the decimal digits up to the first other character
// (0 when there is none): how dates, times and tariff times are read.
[[nodiscard]] std::int32_t leadingNumber(std::string_view text);

// Two decimals, "." as the point, whatever the locale: every figure the user sees.
[[nodiscard]] std::string Fixed2(long double value);

// A number of at least two digits, as the clock and the durations write them.
[[nodiscard]] std::string twoDigits(unsigned value);

}  // namespace minzaro
