#pragma once

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace minzaro::test {

// A fresh directory that is the working directory while it lives, so that a test's
// relative log file names never touch the build tree.
class TempDir {
public:
    TempDir() : previous_(std::filesystem::current_path()) {
        std::random_device random;
        path_ =
            std::filesystem::temp_directory_path() / ("minzaro-test-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace minzaro::test
