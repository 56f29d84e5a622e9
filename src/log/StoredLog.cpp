#include "log/StoredLog.h"

#include <algorithm>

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
    // Looked for a block at a time, without a branch for each character: a log of
    // many years is megabytes, and a sound one holds none.
    bool anyControlCharacter = false;
    constexpr std::size_t kBlock = 4096;
    for (std::size_t at = 0; at < plain.size() && !anyControlCharacter; at += kBlock) {
        const std::string_view block = plain.substr(at, kBlock);
        unsigned found = 0;
        for (const char c : block) {
            const auto b = static_cast<unsigned char>(c);
            found |= static_cast<unsigned>(b < 0x20) & static_cast<unsigned>(c != '\r') &
                     static_cast<unsigned>(c != '\n') & static_cast<unsigned>(c != '\t');
        }
        anyControlCharacter = found != 0;
    }
    if (!anyControlCharacter) return true;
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

std::vector<std::string_view> linesOf(std::string_view plain) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < plain.size()) {
        // A plain scan: find_first_of looks each character up in its set.
        std::size_t end = start;
        while (end < plain.size() && plain[end] != '\r' && plain[end] != '\n')
            ++end;
        if (end == plain.size()) {
            lines.push_back(plain.substr(start));
            break;
        }
        lines.push_back(plain.substr(start, end - start));
        start = end + 1;
        if (plain[end] == '\r' && start < plain.size() && plain[start] == '\n') ++start;
    }
    return lines;
}

}  // namespace minzaro
