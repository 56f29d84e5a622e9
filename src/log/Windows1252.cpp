/*
 * Converts between UTF-8 and Windows-1252 one character at a time, with a Unicode code point as
 * the step between. Towards Windows-1252, decodeUtf8 moves the position and encode turns its
 * result into exactly one byte; the way back looks the byte up and appends its UTF-8 form. No
 * input makes a conversion fail: what has no counterpart becomes a question mark.
 */
#include "log/Windows1252.h"

#include <array>

namespace minzaro {

namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where Windows-1252 leaves a byte undefined.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The ranges below 0x80 and from 0xA0 to 0xFF have the same numbers in both sets. The rest is
// searched in kHigh: U+20AC stands at index 0 and gives 0x80.
char encode(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Decodes one UTF-8 sequence at pos; a malformed one gives U+FFFD and one byte.
char32_t decodeUtf8(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (length == 0 || pos + static_cast<std::size_t>(length) > s.size()) {
        ++pos;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC the length is 3 and the mask 0x0F,
    // so cp goes from 0x2 to 0x82 to 0x20AC.
    char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Skips the lead byte alone, so the byte that broke the sequence is decoded afresh: C3
            // 41 gives a replacement and then "A".
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    pos += static_cast<std::size_t>(length);
    return cp;
}

// Three bytes are enough here: the callers pass single bytes or values of kHigh, the largest of
// which is 0x2122.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::string toWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size())
        out.push_back(encode(decodeUtf8(utf8, pos)));
    return out;
}

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (b >= 0xA0) {
            appendUtf8(out, b);
        } else {
            const char32_t cp = kHigh[b - 0x80];
            appendUtf8(out, cp != 0 ? cp : U'?');
        }
    }
    return out;
}

// Only the first character counts, decoded whole: a name that starts with "ä" gives 0xE4, not the
// first of its two UTF-8 bytes.
std::uint8_t ScrambleKeyOf(std::string_view fileName) {
    if (fileName.empty()) return 0;
    std::size_t pos = 0;
    return static_cast<std::uint8_t>(encode(decodeUtf8(fileName, pos)));
}

}  // namespace minzaro
