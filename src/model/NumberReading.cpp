#include "model/NumberReading.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace minzaro {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::size_t skipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    return i;
}

// 10 to a power, from a table for the powers a log's numbers have: a long log reads
// one number a line, and pow() was a good part of reading it. The table holds pow()'s
// own values, so every reading is the same as before.
long double powerOfTen(int exponent) {
    constexpr int kLowest = -32;
    static const auto table = [] {
        std::array<long double, 65> powers{};
        for (int k = 0; k < static_cast<int>(powers.size()); ++k)
            powers[static_cast<std::size_t>(k)] = std::pow(10.0L, k + kLowest);
        return powers;
    }();
    const int index = exponent - kLowest;
    if (index < 0 || index >= static_cast<int>(table.size())) return std::pow(10.0L, exponent);
    return table[static_cast<std::size_t>(index)];
}

}  // namespace

IntegerReading readInteger(std::string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint64_t magnitude = 0;
    bool overflow = false;
    const std::size_t firstDigit = i;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? hexValue(text[i]) : (isDigit(text[i]) ? text[i] - '0' : -1);
        if (digit < 0) break;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull) {
            overflow = true;
            magnitude &= 0xFFFFFFFFull;
        }
    }
    IntegerReading result;
    const bool complete = i == text.size() && i > firstDigit;
    const std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (!complete || overflow || (base == 10 && magnitude > limit)) {
        result.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
        return result;
    }
    // A hexadecimal text may spell a negative 32-bit number ($FFFFFFFF is -1).
    const auto bits = static_cast<std::uint32_t>(magnitude);
    const auto value = static_cast<std::int64_t>(static_cast<std::int32_t>(bits));
    result.value = static_cast<std::int32_t>(negative ? -value : value);
    result.ok = true;
    return result;
}

DecimalReading readDecimal(std::string_view text) {
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long double digitsOnly = 0;
    long double mantissa = 0;
    int fractionDigits = 0;
    int digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDigit(c)) {
            digitsOnly = digitsOnly * 10 + (c - '0');
            mantissa = mantissa * 10 + (c - '0');
            if (point) ++fractionDigits;
            ++digits;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    DecimalReading failed{digitsOnly, false};
    if (digits == 0) return failed;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t firstExponentDigit = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == firstExponentDigit) return failed;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return failed;
    // A zero stays zero under any exponent: 0 × 10^5000 must not become 0 × infinity.
    const long double value =
        mantissa == 0 ? 0.0L : mantissa * powerOfTen(exponent - fractionDigits);
    if (!std::isfinite(value)) return failed;
    return {negative ? -value : value, true};
}

std::int32_t leadingNumber(std::string_view text) {
    std::size_t i = skipBlanks(text);
    std::int64_t value = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) value %= 1000000000;
    }
    return static_cast<std::int32_t>(value);
}

// Figures are rounded as their decimal form reads, not as their binary value lies:
// taken to 15 significant digits (finer than any figure here, coarser than the
// noise of binary fractions), halves go away from zero. So 1.125 gives 1.13, and
// 2.675 gives 2.68 although the nearest binary number lies just below 2.675.
std::string Fixed2(long double value) {
    if (!std::isfinite(value)) return "0.00";
    const bool negative = value < 0;
    const long double magnitude = negative ? -value : value;
    // to_chars, not printf: the desktop's locale may use "," as the decimal point.
    std::array<char, 5000> buffer{};
    constexpr long double kNoHundredths = 1e13L;  // 15 digits no longer reach the hundredths
    if (magnitude >= kNoHundredths) {
        const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                std::chars_format::fixed, 2);
        return error == std::errc{} ? std::string(buffer.data(), end) : "0.00";
    }
    constexpr int kSignificant = 15;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                            std::chars_format::scientific, kSignificant - 1);
    if (error != std::errc{}) return "0.00";
    // "d.dddddddddddddde±x": the digits as one integer, and its power of ten.
    std::uint64_t digits = 0;
    const char* at = buffer.data();
    for (; at != end && *at != 'e'; ++at) {
        if (isDigit(*at)) digits = digits * 10 + static_cast<unsigned>(*at - '0');
    }
    int exponent = 0;
    if (at != end) std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
    // Hundredths = digits × 10^(exponent - 12), rounded half away from zero.
    int shift = exponent - (kSignificant - 1) + 2;
    std::uint64_t hundredths = digits;
    for (; shift > 0; --shift)
        hundredths *= 10;
    if (shift < 0) {
        constexpr int kBeyondAllDigits = 17;
        if (-shift >= kBeyondAllDigits) {
            hundredths = 0;
        } else {
            std::uint64_t divisor = 1;
            for (; shift < 0; ++shift)
                divisor *= 10;
            const std::uint64_t rest = digits % divisor;
            hundredths = digits / divisor + (rest * 2 >= divisor ? 1 : 0);
        }
    }
    std::string text;
    if (negative && hundredths != 0) text.push_back('-');
    text.append(std::to_string(hundredths / 100));
    text.push_back('.');
    text.append(twoDigits(static_cast<unsigned>(hundredths % 100)));
    return text;
}

std::string twoDigits(unsigned value) {
    std::string text = std::to_string(value);
    if (text.size() < 2) text = {'0', text.front()};
    return text;
}

}  // namespace minzaro
