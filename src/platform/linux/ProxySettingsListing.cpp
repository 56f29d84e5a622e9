/*
 * Finds out from a text listing of settings, one per line as schema, key and quoted value, whether
 * a manual HTTP proxy is set. Each line is split by settingOf(), and quotedString() decodes the
 * two values that matter. Lines of another shape are passed over.
 */
#include "platform/linux/ProxySettingsListing.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace minzaro {

namespace {

// Views into the listing, valid as long as its text is.
struct Setting {
    std::string_view schema;
    std::string_view key;
    std::string_view value;
};

// Splits at the first two spaces, so the value may hold more of them: "org.gnome.system.proxy mode
// 'manual'" gives the schema, "mode" and "'manual'" with its quotes. A line with fewer than two
// spaces gives nothing.
std::optional<Setting> settingOf(std::string_view line) {
    const std::size_t keyStart = line.find(' ');
    if (keyStart == std::string_view::npos) return std::nullopt;
    const std::size_t valueStart = line.find(' ', keyStart + 1);
    if (valueStart == std::string_view::npos) return std::nullopt;
    return Setting{line.substr(0, keyStart), line.substr(keyStart + 1, valueStart - keyStart - 1),
                   line.substr(valueStart + 1)};
}

// Appends the code as one to four UTF-8 bytes: the first tells the length, the others carry six
// bits each. 0xE4 becomes 0xC3 0xA4, and 0x20AC becomes 0xE2 0x82 0xAC.
void appendUtf8(std::string& text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The character a backslash and the letter after it stand for; any other character
// stands for itself.
char escaped(char letter) {
    switch (letter) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        default:
            return letter;
    }
}

// A string as the tool writes it: in single or double quotes, with backslash escapes.
// Nothing when the text is no such string.
std::optional<std::string> quotedString(std::string_view text) {
    if (text.size() < 2) return std::nullopt;
    const char quote = text.front();
    if ((quote != '\'' && quote != '"') || text.back() != quote) return std::nullopt;
    const std::string_view inner = text.substr(1, text.size() - 2);
    std::string value;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // The string's own quote must be escaped inside it; the other kind may stand bare.
        if (c == quote) return std::nullopt;
        if (c != '\\') {
            value += c;
            continue;
        }
        // A backslash at the very end has nothing to escape: the closing quote was itself escaped,
        // so the string is unfinished.
        if (++i == inner.size()) return std::nullopt;
        const char letter = inner[i];
        const std::size_t digits = letter == 'u' ? 4 : letter == 'U' ? 8 : 0;
        if (digits == 0) {
            value += escaped(letter);
            continue;
        }
        std::uint32_t code = 0;
        const char* first = inner.data() + i + 1;
        if (inner.size() - i - 1 < digits ||
            std::from_chars(first, first + digits, code, 16).ptr != first + digits)
            return std::nullopt;
        appendUtf8(value, code);
        // Moves to the last digit; the loop's own step then goes past it.
        i += digits;
    }
    return value;
}

}  // namespace

bool listingShowsManualHttpProxy(std::string_view listing) {
    std::optional<std::string> mode;
    std::optional<std::string> httpHost;
    while (!listing.empty()) {
        const std::size_t end = listing.find('\n');
        const std::string_view line = listing.substr(0, end);
        // A last line without a newline uses up the rest, which ends the loop.
        listing.remove_prefix(end == std::string_view::npos ? listing.size() : end + 1);
        const auto setting = settingOf(line);
        if (!setting) continue;
        // When a key appears twice the later line counts, even if its value is malformed and
        // leaves none.
        if (setting->schema == "org.gnome.system.proxy" && setting->key == "mode")
            mode = quotedString(setting->value);
        else if (setting->schema == "org.gnome.system.proxy.http" && setting->key == "host")
            httpHost = quotedString(setting->value);
    }
    // A mode that was not found compares unequal to "manual", so an empty listing gives false.
    return mode == "manual" && httpHost && !httpHost->empty();
}

}  // namespace minzaro
