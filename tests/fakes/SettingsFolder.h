#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "fakes/TempDir.h"

namespace minzaro::test {

// A settings file of the test's own, where the program keeps it below its config
// folder, in a temporary working directory; written with the content given, if any.
struct SettingsFolder {
    TempDir dir{TempDir::asWorkingDirectory};
    std::string path = (dir.path() / "traskel" / "minzaro.conf").string();

    explicit SettingsFolder(const std::string& content = {}) {
        std::filesystem::create_directories(dir.path() / "traskel");
        if (!content.empty()) std::ofstream(path) << content;
    }
};

}  // namespace minzaro::test
