#pragma once

#include <filesystem>
#include <string>

namespace minzaro {

// Whether the program starts when the user logs in: the desktop session starts
// every entry in the user's autostart folder ($XDG_CONFIG_HOME/autostart).
class AutostartEntry {
public:
    // The program's entry in the autostart folder that the environment names now.
    AutostartEntry() : file_(standardFile()) {}
    explicit AutostartEntry(std::filesystem::path file) : file_(std::move(file)) {}

    [[nodiscard]] static std::filesystem::path standardFile();
    [[nodiscard]] const std::filesystem::path& file() const { return file_; }

    // True when the entry exists and the desktop has not switched it off.
    [[nodiscard]] bool enabled() const;
    // Writes the entry so that the session starts the given executable. Failures
    // throw std::runtime_error with a message for the user.
    void enable(const std::string& program) const;
    // Removes the entry; one that is already gone is no error.
    void disable() const;

    // The entry's text for the given executable.
    [[nodiscard]] static std::string text(const std::string& program);

private:
    std::filesystem::path file_;
};

}  // namespace minzaro
