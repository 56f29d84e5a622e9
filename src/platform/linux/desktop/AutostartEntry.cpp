#include "platform/linux/desktop/AutostartEntry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace minzaro {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "de.traskel.Minzaro.desktop";

// A variable that is unset, empty or relative does not count: the desktop's base
// directory rules ignore such values as well.
fs::path absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return {};
    return value;
}

// The Exec key's quoting: an argument holding a blank or a reserved character goes
// in double quotes, where ", `, $ and \ take a backslash; "%" starts a field code and
// is doubled. The value is then a desktop entry string, where a backslash is doubled.
std::string execValue(const std::string& program) {
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = program.find_first_of(reserved) != std::string::npos;
    std::string argument;
    for (const char c : program) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
        if (c == '%') argument += '%';
        argument += c;
    }
    if (quote) argument = '"' + argument + '"';
    std::string value;
    for (const char c : argument) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

// A desktop entry string, as TryExec takes the path: no quoting, only the escapes of
// the entry's own syntax.
std::string stringValue(const std::string& text) {
    std::string value;
    for (const char c : text) {
        switch (c) {
            case '\\':
                value += "\\\\";
                break;
            case '\n':
                value += "\\n";
                break;
            case '\t':
                value += "\\t";
                break;
            case '\r':
                value += "\\r";
                break;
            default:
                value += c;
        }
    }
    return value;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string failure(const std::string& what, const fs::path& file, const std::string& reason) {
    return "Der Autostart-Eintrag " + file.string() + " konnte nicht " + what +
           " werden: " + reason;
}

}  // namespace

fs::path AutostartEntry::standardFile() {
    fs::path config = absoluteFromEnvironment("XDG_CONFIG_HOME");
    if (config.empty()) {
        const fs::path home = absoluteFromEnvironment("HOME");
        if (home.empty()) throw std::runtime_error("Ohne HOME ist kein Autostart-Ordner bekannt.");
        config = home / ".config";
    }
    return config / "autostart" / kFileName;
}

std::string AutostartEntry::text(const std::string& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Minzaro\n"
           "Comment=Zählt Online-Zeit, Traffic und Kosten der Verbindung\n"
           // A program removed since (its package, or a build folder) is then not
           // started at every login.
           "TryExec=" +
           stringValue(program) +
           "\n"
           "Exec=" +
           execValue(program) +
           "\n"
           "Icon=minzaro\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::enabled() const {
    std::ifstream in(file_);
    if (!in) return false;
    // The desktop's session settings switch an entry off by these keys rather than
    // removing it.
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false"))
            return false;
    }
    return true;
}

void AutostartEntry::enable(const std::string& program) const {
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error) throw std::runtime_error(failure("geschrieben", file_, error.message()));
    // Written beside the entry and renamed over it, so that a session starting
    // meanwhile never reads half an entry.
    const fs::path temporary = file_.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error(failure("geschrieben", file_, std::strerror(errno)));
        out << text(program);
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            throw std::runtime_error(failure("geschrieben", file_, "Schreibfehler"));
        }
    }
    fs::rename(temporary, file_, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw std::runtime_error(failure("geschrieben", file_, error.message()));
    }
}

void AutostartEntry::disable() const {
    std::error_code error;
    fs::remove(file_, error);
    if (error) throw std::runtime_error(failure("entfernt", file_, error.message()));
}

}  // namespace minzaro
