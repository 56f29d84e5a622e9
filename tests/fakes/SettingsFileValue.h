#pragma once

#include <sstream>
#include <string>

#include "log/FileBytes.h"

namespace minzaro::test {

// A value as the settings file holds it, read as a person reads the file (QSettings
// quotes values with blanks at an end); empty when the file has none.
inline std::string settingsFileValue(const std::string& file, const std::string& name) {
    std::istringstream lines(readBytes(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + "=", 0) != 0) continue;
        std::string value = line.substr(name.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return {};
}

}  // namespace minzaro::test
