/*
 * Compares the program's number readings and Fixed2 with the conversions of the C and C++
 * libraries. The first eight bytes become a double for Fixed2; the rest, cut to 200 characters, is
 * one text for the integer, decimal and leading number checks. The integer and decimal checks walk
 * the text by a grammar of their own to decide whether it has to be accepted, and only then
 * compare values. A decimal that reads well goes through the Fixed2 check too.
 */
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzInput.h"
#include "Properties.h"
#include "model/NumberReading.h"
#include "model/TrafficText.h"

namespace minzaro::fuzz {

namespace {

bool isDigitIn(char c, int base) {
    if (c >= '0' && c <= '9') return true;
    return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The integer reading by its grammar, valued with from_chars.
void checkInteger(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    // With nothing but blanks, i moves to the end, since substr would throw on npos; the digits
    // then come out empty and the text has to be refused.
    if (i == std::string_view::npos) i = text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    // "$1F", "x1F" and "0x1F" all mean 31, also after a sign.
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (text.substr(i, 2) == "0x" || text.substr(i, 2) == "0X") {
        base = 16;
        i += 2;
    }
    std::size_t end = i;
    while (end < text.size() && isDigitIn(text[end], base))
        ++end;
    const std::string_view digits = text.substr(i, end - i);
    // Stays 0 when there are no digits or they overflow 64 bits; from_chars reports either in ec.
    std::uint64_t magnitude = 0;
    const auto parsed =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // Hexadecimal may fill all 32 bits, decimal has to fit a signed 32-bit number: -2147483648 is
    // accepted, 2147483648 is not.
    const bool fits = parsed.ec == std::errc{} && magnitude <= 0xFFFFFFFFu &&
                      (base == 16 || magnitude <= (negative ? 0x80000000u : 0x7FFFFFFFu));
    const bool ok = !digits.empty() && end == text.size() && fits;

    const IntegerReading reading = readInteger(text);
    require(reading.ok == ok,
            "integer reading of " + quoted(text) + " ok=" + std::to_string(reading.ok));
    // This many digits cannot overflow 32 bits. A refused text of that length still has to give
    // the digits read so far, without the sign: "-12a" gives 12. Longer ones are not judged.
    const std::size_t exactDigits = base == 16 ? 8 : 9;
    if (ok) {
        // Hexadecimal digits are a bit pattern, so "$FFFFFFFF" is -1 and "-$FFFFFFFF" is 1. The 64
        // bits let $80000000 be negated without overflow.
        const auto bits = static_cast<std::int64_t>(
            static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)));
        const auto value =
            base == 16 ? static_cast<std::int32_t>(negative ? -bits : bits)
                       : static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                                            : static_cast<std::int64_t>(magnitude));
        require(reading.value == value, "integer value of " + quoted(text));
    } else if (digits.size() <= exactDigits) {
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        require(reading.value == value,
                "integer error value of " + quoted(text) + " is " + std::to_string(reading.value));
    }
}

// The decimal reading by its grammar, valued with strtold in the C locale.
void checkDecimal(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) i = text.size();
    const std::size_t numberStart = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // Moves the position past the digits and returns how many there were.
    auto digitsFrom = [&](std::size_t& at) {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - start;
    };
    std::size_t mantissaDigits = digitsFrom(i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digitsFrom(i);
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." does not.
    bool grammar = mantissaDigits > 0;
    if (grammar && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // An e needs digits after it, so "1e" is refused as a whole and not read as 1.
        grammar = digitsFrom(i) > 0;
    }
    grammar = grammar && i == text.size();
    long double value = 0;
    if (grammar) {
        // strtold needs a terminated string, which a view does not promise. It would also take
        // "inf" or stop before trailing characters, so it is asked only once the grammar holds.
        const std::string number(text.substr(numberStart));
        value = std::strtold(number.c_str(), nullptr);
    }
    // "1e99999" is well formed but overflows to infinity, so it has to be refused.
    const bool ok = grammar && std::isfinite(value);

    const DecimalReading reading = readDecimal(text);
    require(reading.ok == ok,
            "decimal reading of " + quoted(text) + " ok=" + std::to_string(reading.ok));
    require(std::isfinite(reading.value), "decimal value of " + quoted(text) + " is not finite");
    if (ok) {
        // The relative part allows 1e-12 at 1000; the tiny fixed part is for values next to 0,
        // where the relative one vanishes.
        const long double tolerance = 1e-15L * std::fabs(value) + 1e-4900L;
        require(std::fabs(reading.value - value) <= tolerance,
                "decimal value of " + quoted(text) + " differs from strtold");
        // The logged traffic takes the same reading, and only a sane non-negative one.
        const long double kbyte = LoggedKByte(text, "KByte");
        // Outside 0 to 1e300 the traffic counts as 0, so "-5" and "1e301" both give 0.
        require(kbyte == (reading.value >= 0 && reading.value <= 1e300L ? reading.value : 0),
                "LoggedKByte of " + quoted(text));
    } else {
        require(reading.value >= 0, "decimal error value of " + quoted(text) + " is negative");
        require(LoggedKByte(text, "MByte") == 0, "LoggedKByte counts " + quoted(text));
    }
}

void checkLeadingNumber(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return;
    std::size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // Ten digits can exceed 32 bits, so such texts are not compared.
    if (end - i > 9) return;
    // Stays 0 without digits: "12abc" is to give 12, "abc" and "-5" are to give 0.
    std::int32_t value = 0;
    std::from_chars(text.data() + i, text.data() + end, value);
    require(leadingNumber(text) == value, "leadingNumber of " + quoted(text));
}

// Fixed2 gives the number to the hundredth, two decimals, rounded alike on both sides of 0.
void checkFixed2(long double x) {
    const std::string text = Fixed2(x);
    const std::size_t point = text.find('.');
    require(point != std::string::npos && point + 3 == text.size() && point > 0,
            "Fixed2 wrote " + text);
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        require((c >= '0' && c <= '9') || k == point || (k == 0 && c == '-'),
                "Fixed2 wrote " + text);
    }
    // Infinity and NaN have to keep the form checked above, but there is no number to compare.
    if (!std::isfinite(x)) return;
    const long double back = std::strtold(text.c_str(), nullptr);
    // At 1e13 the relative part alone would allow 0.1, so larger numbers are checked only for
    // their form and their mirror image.
    if (std::fabs(x) < 1e13L) {
        require(std::fabs(back - x) <= 0.005L + 1e-14L * std::fabs(x),
                "Fixed2 of a number gave " + text);
    }
    const std::string mirrored = Fixed2(-x);
    // "1.25" mirrors to "-1.25", but "0.00" to itself: if 0.001 gives "0.00", -0.001 must not give
    // "-0.00".
    const std::string expected =
        text == "0.00" ? text : (text[0] == '-' ? text.substr(1) : "-" + text);
    require(mirrored == expected, "Fixed2 rounds " + text + " and " + mirrored + " unalike");
}

}  // namespace

void numberReadingsAgreeWithTheLibrary(std::string_view bytes) {
    FuzzInput input(bytes);
    std::uint64_t bits = input.number();
    double asDouble = 0;
    static_assert(sizeof asDouble == sizeof bits);
    // Copying the bits, not converting the number, lets infinities, NaN and the tiniest values
    // turn up.
    std::memcpy(&asDouble, &bits, sizeof bits);
    checkFixed2(asDouble);
    const std::string_view text = input.rest().substr(0, 200);
    checkInteger(text);
    checkDecimal(text);
    checkLeadingNumber(text);
    const DecimalReading reading = readDecimal(text);
    if (reading.ok) checkFixed2(reading.value);
}

}  // namespace minzaro::fuzz
