#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace minzaro {

// The log's bytes on disk: its lines in Windows-1252, each ended by CR LF, then
// scrambled under the key of the file name.

// The stored bytes of the memo's (UTF-8) lines.
[[nodiscard]] std::string storedFormOf(const std::vector<std::string>& lines, std::uint8_t key);

// The plain text of stored bytes (the same bytes, unscrambled).
[[nodiscard]] std::string plainTextOf(std::string stored, std::uint8_t key);

// False when the text is no log as a whole: more of its lines hold control
// characters, which no log line contains, than are entries (start and end times
// of 8 characters). A file written under another key, or binary data, unscrambles
// to that. A log with a few damaged lines is still a log: the load's rules decide
// on each of its lines.
[[nodiscard]] bool looksLikeLogText(std::string_view plain);

// True when the text holds a control character other than CR, LF and tab: a sound
// log holds none.
[[nodiscard]] bool holdsControlCharacters(std::string_view plain);

// The lines of a plain text, still in Windows-1252 and pointing into it. CR LF, a
// bare LF and a bare CR all end a line; a last line may lack its end.
[[nodiscard]] std::vector<std::string_view> linesOf(std::string_view plain);

// Where the line that begins at from ends (its CR or LF), or npos.
[[nodiscard]] std::size_t lineEndIn(std::string_view plain, std::size_t from);

// The lines of a plain text as linesOf takes them apart, one by one, until take
// returns false.
template <typename Take>
void forEachLine(std::string_view plain, Take&& take) {
    std::size_t start = 0;
    while (start < plain.size()) {
        const std::size_t end = lineEndIn(plain, start);
        if (end == std::string_view::npos) {
            take(plain.substr(start));
            return;
        }
        if (!take(plain.substr(start, end - start))) return;
        start = end + 1;
        if (plain[end] == '\r' && start < plain.size() && plain[start] == '\n') ++start;
    }
}

}  // namespace minzaro
