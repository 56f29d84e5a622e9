#include "log/StoredLog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "log/LogEntry.h"
#include "log/Scramble.h"
#include "log/Windows1252.h"

namespace minzaro {

std::string storedFormOf(const std::vector<std::string>& lines, std::uint8_t key) {
    std::string bytes;
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const auto& line : lines) {
        bytes += toWindows1252(line);
        bytes += "\r\n";
    }
    scrambleBytes(bytes, 0, key);
    return bytes;
}

std::string plainTextOf(std::string stored, std::uint8_t key) {
    unscrambleBytes(stored, 0, key);
    return stored;
}

namespace {

bool holdsControlCharacter(std::string_view line) {
    return std::any_of(line.begin(), line.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 && c != '\t';
    });
}

}  // namespace

bool looksLikeLogText(std::string_view plain) {
    if (!holdsControlCharacters(plain)) return true;
    std::size_t damaged = 0;
    std::size_t entries = 0;
    // A line that reads as an entry counts as one even with a stray control character:
    // the memo keeps such a line, and a log the program saved must load again.
    for (const auto line : linesOf(plain)) {
        if (const LogEntry entry = LogEntry::parse(line);
            entry.fieldCount >= 3 && entry.startAndEndAreTimes())
            ++entries;
        else if (holdsControlCharacter(line))
            ++damaged;
    }
    return damaged <= entries;
}

bool holdsControlCharacters(std::string_view plain) {
    // Looked for eight characters at a time: a log of many years is megabytes, and a
    // sound one holds none. Only a word with a character below 0x20 in it (a line's
    // end, mostly) is looked at character by character.
    const auto isControl = [](char c) {
        return static_cast<unsigned char>(c) < 0x20 && c != '\r' && c != '\n' && c != '\t';
    };
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    bool anyControlCharacter = false;
    std::size_t at = 0;
    for (; at + 8 <= plain.size() && !anyControlCharacter; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, plain.data() + at, 8);
        // Nonzero when some byte of the word is below 0x20.
        if (((word - kOnes * 0x20) & ~word & kOnes * 0x80) == 0) continue;
        anyControlCharacter =
            std::any_of(plain.begin() + static_cast<std::ptrdiff_t>(at),
                        plain.begin() + static_cast<std::ptrdiff_t>(at + 8), isControl);
    }
    if (!anyControlCharacter)
        anyControlCharacter =
            std::any_of(plain.begin() + static_cast<std::ptrdiff_t>(at), plain.end(), isControl);
    return anyControlCharacter;
}

std::size_t lineEndIn(std::string_view plain, std::size_t from) {
    if (from >= plain.size()) return std::string_view::npos;
    // The log's lines end in CR LF: the first CR or LF lies at the LF or just before it.
    const char* begin = plain.data() + from;
    const std::size_t rest = plain.size() - from;
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', rest));
    const std::size_t scan = lf ? static_cast<std::size_t>(lf - begin) : rest;
    const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', scan));
    if (cr) return from + static_cast<std::size_t>(cr - begin);
    return lf ? from + scan : std::string_view::npos;
}

std::vector<std::string_view> linesOf(std::string_view plain) {
    std::vector<std::string_view> lines;
    forEachLine(plain, [&lines](std::string_view line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

}  // namespace minzaro
