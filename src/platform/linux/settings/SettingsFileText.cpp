/*
 * Turns the text of an INI file into names and values and changes single values while the bytes
 * around them stay. index() walks the lines and notes a Slot for each top-level name; valueOf()
 * decodes the text in that Slot, and stored() is the way back. Slots are offsets into bytes_, so
 * they hold only while no length changes: overwrite() relies on an equal length and refreshes just
 * one value, while set() may shift the text and therefore indexes anew. The slot and text for
 * overwrite() come from inPlace(), asked on the same state of the text.
 */
#include "platform/linux/settings/SettingsFileText.h"

#include <algorithm>

namespace minzaro {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Where the stored text ends: before a ";" outside quotes (a comment) or the line's end,
// and before the blanks that lead there, which a change keeps.
std::size_t storedLength(std::string_view rest) {
    bool quoted = false;
    std::size_t end = rest.size();
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        // The character after a backslash is skipped, so an escaped quote does not end the quoted
        // part: in "a\";b" ; note the first semicolon is still text, the second ends it, and the
        // length is 7 without the blank.
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';' && !quoted) {
            end = i;
            break;
        }
    }
    end = std::min(end, rest.size());
    while (end > 0 && isBlank(rest[end - 1]))
        --end;
    return end;
}

// Returns -1 for anything else. Reading and writing share this test, so stored() escapes exactly
// those characters that unescapeAt() would otherwise draw into a preceding hex escape.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one to three bytes: 0xE4 becomes C3 A4. A code above 0xFFFF becomes the replacement
// character U+FFFD.
void appendUtf8(std::string& out, unsigned long code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        code = code > 0xFFFF ? 0xFFFD : code;
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// One escape inside quotes, starting at the backslash; returns the index of its last
// character. An unknown escape stands for itself, backslash included.
std::size_t unescapeAt(std::string_view s, std::size_t at, std::string& out) {
    // The caller must have checked that a character follows the backslash.
    const char c = s[at + 1];
    switch (c) {
        case 'a':
            out += '\a';
            return at + 1;
        case 'b':
            out += '\b';
            return at + 1;
        case 'f':
            out += '\f';
            return at + 1;
        case 'n':
            out += '\n';
            return at + 1;
        case 'r':
            out += '\r';
            return at + 1;
        case 't':
            out += '\t';
            return at + 1;
        case 'v':
            out += '\v';
            return at + 1;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out += c;
            return at + 1;
        default:
            break;
    }
    std::size_t i = at + 1;
    unsigned long code = 0;
    if (c == 'x' && i + 1 < s.size() && hexDigit(s[i + 1]) >= 0) {
        // The number of digits is not fixed: \x41 is "A", but \x41b is the single code 0x41B. The
        // bound is tested before each digit, so the code cannot overflow; digits left after that
        // are read as plain text.
        while (i + 1 < s.size() && hexDigit(s[i + 1]) >= 0 && code <= 0xFFFF)
            code = code * 16 + static_cast<unsigned long>(hexDigit(s[++i]));
        appendUtf8(out, code);
        return i;
    }
    if (c >= '0' && c <= '7') {
        // Steps back because, unlike the x, the character after the backslash is itself the first
        // digit: \101 gives 65, "A".
        --i;
        while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && code <= 0xFFFF)
            code = code * 8 + static_cast<unsigned long>(s[++i] - '0');
        appendUtf8(out, code);
        return i;
    }
    // Only the backslash is consumed here; valueOf() goes on with the character after it as
    // ordinary text.
    out += '\\';
    return at;
}

}  // namespace

SettingsFileText::SettingsFileText(std::string bytes) : bytes_(std::move(bytes)) {
    index();
}

// Names are compared byte for byte, case included. A line with nothing after its "=" gives an
// empty string, not nullopt.
std::optional<std::string> SettingsFileText::value(std::string_view name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SettingsFileText::index() {
    entries_.clear();
    values_.clear();
    topLevelEnd_.reset();
    bool topLevel = true;
    for (std::size_t start = 0; start < bytes_.size();) {
        const std::size_t lineBreak = bytes_.find('\n', start);
        const std::size_t next = lineBreak == std::string::npos ? bytes_.size() : lineBreak + 1;
        std::size_t end = lineBreak == std::string::npos ? bytes_.size() : lineBreak;
        // Keeps the carriage return of a CRLF line out of the slot, so that a changed value leaves
        // the line break whole.
        if (end > start && bytes_[end - 1] == '\r') --end;
        const std::string_view line(bytes_.data() + start, end - start);
        const std::string_view text = trimmed(line);
        if (!text.empty() && text.front() == '[') {
            // As QSettings reads a header: blanks inside the brackets do not count, and
            // "General" in any case is the top level.
            const std::size_t close = text.find(']');
            const std::string_view section =
                trimmed(text.substr(1, close == std::string_view::npos ? close : close - 1));
            topLevel =
                section.size() == 7 && std::equal(section.begin(), section.end(), "general",
                                                  [](char a, char b) { return (a | 0x20) == b; });
            if (topLevel) topLevelEnd_ = next;
        } else if (topLevel && !text.empty() && text.front() != ';' && text.front() != '#') {
            // Lines without "=" and comments do not move topLevelEnd_, so a new value lands right
            // after the last value line or [General] header, ahead of comments that trail it.
            if (const std::size_t equals = line.find('='); equals != std::string_view::npos) {
                const std::string_view rest = line.substr(equals + 1);
                // The slot starts directly after the "=", leading blanks included: for "name = abc
                // ; note" it is the 4 bytes " abc". A later line with the same name takes the
                // entry over.
                const Slot slot{start + equals + 1, storedLength(rest)};
                entries_.insert_or_assign(std::string(trimmed(line.substr(0, equals))),
                                          Entry{slot, end});
                topLevelEnd_ = next;
            }
        }
        start = next;
    }
    // Decoded only after the walk, so that of duplicate lines just the last one is.
    for (const auto& [name, entry] : entries_)
        values_.emplace(
            name, valueOf(std::string_view(bytes_).substr(entry.slot.offset, entry.slot.length)));
}

// Compares lengths in stored form, quotes and escapes included: "a;b" takes 5 bytes with its
// quotes. Changes nothing itself.
std::optional<std::pair<SettingsFileText::Slot, std::string>> SettingsFileText::inPlace(
    std::string_view name, std::string_view value) const {
    const auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    std::string text = stored(value);
    if (text.size() != it->second.slot.length) return std::nullopt;
    return std::pair{it->second.slot, std::move(text)};
}

// The text must be as long as the slot, since the other entries keep their offsets without a new
// index(). Each entry has its own line, so the offset alone finds the name.
void SettingsFileText::overwrite(const Slot& slot, std::string_view stored) {
    bytes_.replace(slot.offset, slot.length, stored);
    if (const auto name =
            std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& e) { return e.second.slot.offset == slot.offset; });
        name != entries_.end())
        values_.insert_or_assign(name->first, valueOf(stored));
}

void SettingsFileText::set(std::string_view name, std::string_view value) {
    const std::string text = stored(value);
    if (const auto it = entries_.find(name); it != entries_.end()) {
        bytes_.replace(it->second.slot.offset, it->second.slot.length, text);
    } else {
        // The name goes in unescaped, so it must hold no "=" or line break if index() is to find
        // it again.
        std::string line = std::string(name) + "=" + text + "\n";
        if (topLevelEnd_) {
            // A last line without a line break gets one first: "a=1" becomes "a=1", then "b=2" on
            // its own line.
            if (*topLevelEnd_ > 0 && bytes_[*topLevelEnd_ - 1] != '\n') line.insert(0, "\n");
            bytes_.insert(*topLevelEnd_, line);
        } else {
            if (!bytes_.empty() && bytes_.back() != '\n') bytes_ += '\n';
            if (!bytes_.empty()) bytes_ += '\n';
            bytes_ += "[General]\n" + line;
        }
    }
    // Slots handed out before this are void, as everything behind the change may have moved.
    index();
}

// As QSettings writes a text: "\\" and "\"" escaped, control characters as escapes,
// quotes around a value with ";", ",", "=" or blanks at an end, "@" doubled at the
// start. Quotes also around every value with another escape, since outside quotes
// only "\\" and "\"" are read as escapes (a hand-written "C:\logs" stays as it is).
std::string SettingsFileText::stored(std::string_view value) {
    std::string result;
    bool quotes = false;
    bool escapeNextIfHex = false;
    if (!value.empty() && value.front() == '@') result += '@';
    static constexpr char kHex[] = "0123456789abcdef";
    const auto hexEscape = [&](unsigned char c) {
        result += "\\x";
        if (c >= 16) result += kHex[c >> 4];
        result += kHex[c & 15];
        quotes = true;
    };
    for (const char ch : value) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not count as negative and fall under the
        // control characters below.
        const auto c = static_cast<unsigned char>(ch);
        if (c == ';' || c == ',' || c == '=') quotes = true;
        // The flag stays set after this escape, because the next hex digit would extend it too: a
        // zero byte followed by "12" is written as \0\x31\x32.
        if (escapeNextIfHex && hexDigit(ch) >= 0) {
            hexEscape(c);
            continue;
        }
        escapeNextIfHex = false;
        switch (c) {
            case '\0':
                result += "\\0";
                escapeNextIfHex = quotes = true;
                break;
            case '\a':
                result += "\\a";
                quotes = true;
                break;
            case '\b':
                result += "\\b";
                quotes = true;
                break;
            case '\f':
                result += "\\f";
                quotes = true;
                break;
            case '\n':
                result += "\\n";
                quotes = true;
                break;
            case '\r':
                result += "\\r";
                quotes = true;
                break;
            case '\t':
                result += "\\t";
                quotes = true;
                break;
            case '\v':
                result += "\\v";
                quotes = true;
                break;
            case '"':
            case '\\':
                result += '\\';
                result += ch;
                break;
            default:
                if (c <= 0x1F) {
                    hexEscape(c);
                    escapeNextIfHex = true;
                } else {
                    result += ch;
                }
        }
    }
    // Testing for a space is enough, as a tab has already forced quotes. Without them valueOf()
    // would drop the blanks at the ends.
    if (quotes || (!result.empty() && (result.front() == ' ' || result.back() == ' ')))
        return '"' + result + '"';
    return result;
}

std::string SettingsFileText::valueOf(std::string_view stored) {
    std::string out;
    std::size_t keep = 0;  // blanks after the last character that counts are no part of it
    bool quoted = false;
    std::size_t i = 0;
    while (i < stored.size() && isBlank(stored[i]))
        ++i;
    for (; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\' && i + 1 < stored.size()) {
            // The index returned is the last one consumed; the loop's own step then moves past it.
            i = unescapeAt(stored, i, out);
        } else if (!quoted && c == ';') {
            break;
        } else if (!quoted && c == '\\' && i + 1 < stored.size() &&
                   (stored[i + 1] == '\\' || stored[i + 1] == '"')) {
            out += stored[++i];
        } else {
            out += c;
            // An unquoted blank leaves keep behind until something that counts follows: a "b "
            // with blanks after it gives "a b ", where the quoted blank stays and the later ones
            // go.
            if (!quoted && isBlank(c)) continue;
        }
        keep = out.size();
    }
    out.resize(keep);
    // Undoes the doubling by stored(); a single "@" at the start, as in a hand-written value,
    // stays.
    if (out.starts_with("@@")) out.erase(0, 1);
    return out;
}

}  // namespace minzaro
