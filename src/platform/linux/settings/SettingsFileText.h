#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace minzaro {

// The settings file's text, byte for byte, and the top-level values it holds (the
// "[General]" section and the lines above the first section). A change rewrites
// only the value part of the line that is read, so comments, unknown lines, other
// sections, duplicate lines and bytes that are no UTF-8 stay as they were. Values
// are written in the form the program has always written (QSettings' INI form);
// hand-written values are read as literally as that form allows (see
// docs/settings.md).
class SettingsFileText {
public:
    // No value is too long to keep: what waits to be logged grows with every entry. The
    // one bound is the whole file's, beyond which it is not read at all.
    static constexpr std::size_t kValueLimit = 16 * 1024 * 1024;

    explicit SettingsFileText(std::string bytes = {});

    [[nodiscard]] const std::string& bytes() const { return bytes_; }
    [[nodiscard]] std::optional<std::string> value(std::string_view name) const;

    // Where a value's stored text lies: what may be overwritten in place.
    struct Slot {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    // The slot and the stored text when that text is as long as the one `name` has now.
    // (Padding a shorter one with blanks would be read right, but leaves blanks that a
    // person editing the file does not expect.)
    [[nodiscard]] std::optional<std::pair<Slot, std::string>> inPlace(std::string_view name,
                                                                      std::string_view value) const;
    // Puts the stored text into the slot that inPlace gave; the length stays.
    void overwrite(const Slot& slot, std::string_view stored);

    void set(std::string_view name, std::string_view value);

    // The stored form of a value, and the value of a stored form.
    [[nodiscard]] static std::string stored(std::string_view value);
    [[nodiscard]] static std::string valueOf(std::string_view stored);

private:
    void index();

    struct Entry {
        Slot slot;
        std::size_t lineEnd = 0;  // after the line's text, before its line break
    };

    std::string bytes_;
    std::map<std::string, Entry, std::less<>> entries_;  // the line that is read: the last
    std::map<std::string, std::string, std::less<>> values_;
    std::optional<std::size_t> topLevelEnd_;  // after the last top-level line, when there is one
};

}  // namespace minzaro
