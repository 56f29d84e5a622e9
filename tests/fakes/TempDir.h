#pragma once

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace minzaro::test {

// A fresh folder of the test's own under the temporary directory ($TMPDIR), removed
// with everything in it afterwards, even where the test took its permissions away.
// As the working directory, it keeps a test's relative file names out of the build tree.
class TempDir {
public:
    enum Use { asFolder, asWorkingDirectory };

    explicit TempDir(Use use = asFolder) {
        std::string pattern = (std::filesystem::temp_directory_path() / "minzaro-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "no temporary folder");
        path_ = pattern;
        if (use == asWorkingDirectory) {
            previous_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~TempDir() {
        std::error_code ignored;
        if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const {
        return (path_ / name).string();
    }

    // The names in the folder, to see that no temporary file stays behind.
    [[nodiscard]] std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename());
        return names;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace minzaro::test
