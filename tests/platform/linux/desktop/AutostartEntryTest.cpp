#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fakes/ScopedEnv.h"
#include "fakes/TempDir.h"
#include "platform/linux/desktop/AutostartEntry.h"

namespace minzaro::test {

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lineOf(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) return line;
    }
    return {};
}

std::string execLine(const std::string& entry) {
    return lineOf(entry, "Exec");
}

}  // namespace

TEST(AutostartEntry, lives_in_the_autostart_folder_of_the_user_configuration) {
    const struct {
        const char* configHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/cfg", "/home/anna", "/tmp/cfg/autostart/de.traskel.Minzaro.desktop"},
        {nullptr, "/home/anna", "/home/anna/.config/autostart/de.traskel.Minzaro.desktop"},
        {"", "/home/anna", "/home/anna/.config/autostart/de.traskel.Minzaro.desktop"},
        // A relative value is not a base directory; the default stands in for it.
        {"cfg", "/home/anna", "/home/anna/.config/autostart/de.traskel.Minzaro.desktop"},
    };
    for (const auto& c : cases) {
        ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(AutostartEntry::standardFile(), fs::path(c.expected))
            << "XDG_CONFIG_HOME=" << (c.configHome ? c.configHome : "(unset)");
    }
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_THROW((void)AutostartEntry::standardFile(), std::runtime_error);
}

TEST(AutostartEntry, switching_on_writes_the_entry_and_switching_off_removes_it) {
    TempDir dir{TempDir::asWorkingDirectory};
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
    const AutostartEntry entry;
    const fs::path file = dir.path() / "autostart" / "de.traskel.Minzaro.desktop";
    ASSERT_EQ(entry.file(), file);
    EXPECT_FALSE(entry.enabled());

    entry.enable("/usr/bin/minzaro");
    EXPECT_TRUE(entry.enabled());
    EXPECT_EQ(contents(file), AutostartEntry::text("/usr/bin/minzaro"));
    EXPECT_EQ(execLine(contents(file)), "Exec=/usr/bin/minzaro");
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1)
        << "nothing else is left in the folder";

    entry.disable();
    EXPECT_FALSE(entry.enabled());
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NO_THROW(entry.disable());
}

TEST(AutostartEntry, an_entry_the_desktop_switched_off_counts_as_off_until_switched_on_again) {
    TempDir dir{TempDir::asWorkingDirectory};
    const AutostartEntry entry(dir.path() / "autostart" / "m.desktop");
    for (const char* key : {"Hidden=true", "Hidden = true", "X-GNOME-Autostart-enabled=false"}) {
        entry.enable("/usr/bin/minzaro");
        std::ofstream(entry.file(), std::ios::app) << key << "\n";
        EXPECT_FALSE(entry.enabled()) << key;
    }
    entry.enable("/usr/bin/minzaro");
    EXPECT_TRUE(entry.enabled());
}

TEST(AutostartEntry, names_the_program_to_try_and_quotes_a_path_with_blanks_or_special_characters) {
    // TryExec names the same file, so that a removed program is not started at login.
    const struct {
        const char* program;
        const char* exec;
        const char* tryExec;
    } cases[] = {
        {"/usr/bin/minzaro", "Exec=/usr/bin/minzaro", "TryExec=/usr/bin/minzaro"},
        {"/opt/Minzaro 1.3/minzaro", R"(Exec="/opt/Minzaro 1.3/minzaro")",
         "TryExec=/opt/Minzaro 1.3/minzaro"},
        {"/home/x$y/minzaro", R"(Exec="/home/x\\$y/minzaro")", "TryExec=/home/x$y/minzaro"},
        {"/home/a\"b/minzaro", R"(Exec="/home/a\\"b/minzaro")", "TryExec=/home/a\"b/minzaro"},
        {"/home/a\\b/minzaro", R"(Exec="/home/a\\\\b/minzaro")", R"(TryExec=/home/a\\b/minzaro)"},
        {"/home/100%/minzaro", "Exec=/home/100%%/minzaro", "TryExec=/home/100%/minzaro"},
    };
    TempDir dir{TempDir::asWorkingDirectory};
    for (const auto& c : cases) {
        EXPECT_EQ(execLine(AutostartEntry::text(c.program)), c.exec) << c.program;
        EXPECT_EQ(lineOf(AutostartEntry::text(c.program), "TryExec"), c.tryExec) << c.program;
        // Where the desktop's own checker is installed, it accepts the entry.
        const fs::path file = dir.path() / "check.desktop";
        std::ofstream(file) << AutostartEntry::text(c.program);
        if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
            const std::string command = "desktop-file-validate '" + file.string() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0) << c.program;
        }
    }
}

TEST(AutostartEntry, a_folder_that_cannot_be_made_is_reported_with_the_file_name) {
    TempDir dir{TempDir::asWorkingDirectory};
    std::ofstream(dir.path() / "autostart") << "a file where the folder belongs";
    const AutostartEntry entry(dir.path() / "autostart" / "m.desktop");
    try {
        entry.enable("/usr/bin/minzaro");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(entry.file().string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(entry.enabled());
}

}  // namespace minzaro::test
