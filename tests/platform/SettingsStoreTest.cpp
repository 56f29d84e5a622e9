#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/linux/LinuxSettingsStore.h"

namespace minzaro::test {
namespace {

class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};

// Points XDG_CONFIG_HOME at a fresh folder for the test's lifetime.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfigHome = old;
        ::setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    }
    void TearDown() override {
        if (savedConfigHome)
            ::setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    [[nodiscard]] std::string configHome() const { return folder.path().toStdString(); }
    [[nodiscard]] std::string filePath() const { return configHome() + "/traskel/minzaro.conf"; }

    // An edit by hand, and the wait until the store looks at the file again.
    void writeByHand(const std::string& text) const {
        std::ofstream(filePath(), std::ios::trunc) << text;
        waitForRecheck();
    }
    static void waitForRecheck() {
        std::this_thread::sleep_for(LinuxSettingsStore::kRecheckAfter +
                                    std::chrono::milliseconds(1));
    }

    [[nodiscard]] struct stat fileState() const {
        struct stat info {};
        EXPECT_EQ(::stat(filePath().c_str(), &info), 0);
        return info;
    }

    QTemporaryDir folder;
    std::optional<std::string> savedConfigHome;
};

TEST_F(SettingsStoreTest, lives_in_the_users_config_folder_and_reads_empty_before_any_write) {
    LinuxSettingsStore store;
    EXPECT_EQ(store.path(), filePath());
    EXPECT_EQ(store.read("count"), "");
    EXPECT_EQ(store.read("tz"), "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(filePath())));
}

TEST_F(SettingsStoreTest, values_come_back_as_written_and_the_file_is_qsettings_ini) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"count", "30"},
        {"datei-name", "C:\\log, neu.txt"},
        {"a-laden", "1"},
        {"zeit_von1", "08:00"},
        {"tz", "17.12.2026   10:00:00   10:05:00   00:05 1,5 KByte"},
        {"tz1", "  @Leerzeichen = Gleich;Semikolon \"Anführung\"  "},
        {"wt1-7", ""},
    };
    LinuxSettingsStore store;
    store.write(values);

    LinuxSettingsStore fresh;
    QSettings byQt(QString::fromStdString(filePath()), QSettings::IniFormat);
    for (const auto& [name, value] : values) {
        EXPECT_EQ(store.read(name), value) << name;
        EXPECT_EQ(fresh.read(name), value) << name;
        EXPECT_EQ(byQt.value(QString::fromStdString(name)).toString().toStdString(), value) << name;
    }

    std::ifstream file(filePath());
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[General]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ncount=30\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\na-laden=1\n"), std::string::npos) << text;
}

TEST_F(SettingsStoreTest, an_edit_by_hand_between_accesses_is_seen) {
    LinuxSettingsStore store;
    store.write("dfue", "ppp0");
    ASSERT_EQ(store.read("dfue"), "ppp0");

    writeByHand("[General]\ndfue=wwan0 usb*\nzeit-aktiv=1\n");
    EXPECT_EQ(store.read("dfue"), "wwan0 usb*");
    EXPECT_EQ(store.read("zeit-aktiv"), "1");

    // Same size as before: only the file's time and identity tell the edit.
    writeByHand("[General]\ndfue=wwan1 usb*\nzeit-aktiv=0\n");
    EXPECT_EQ(store.read("dfue"), "wwan1 usb*");
    EXPECT_EQ(store.read("zeit-aktiv"), "0");

    // Bare commas make a list for QSettings; the text is kept.
    writeByHand("[General]\ndfue=a,b\n");
    EXPECT_EQ(store.read("dfue"), "a, b");

    std::remove(filePath().c_str());
    waitForRecheck();
    EXPECT_EQ(store.read("dfue"), "");

    // A write keeps what was edited by hand beside it.
    writeByHand("[General]\nstunden=12\n");
    store.write("tz", "-");
    EXPECT_EQ(LinuxSettingsStore().read("stunden"), "12");
}

TEST_F(SettingsStoreTest, writing_the_stored_values_again_leaves_the_file_alone) {
    LinuxSettingsStore store;
    store.write({{"tz", "-"}, {"tz1", "-"}});
    const struct stat before = fileState();

    store.write({{"tz", "-"}, {"tz1", "-"}});
    store.write("tz", "-");
    const struct stat after = fileState();
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // One changed value among stored ones replaces the file.
    store.write({{"tz", "-"}, {"tz1", "1 KByte"}});
    EXPECT_NE(fileState().st_ino, before.st_ino);
    EXPECT_EQ(LinuxSettingsStore().read("tz1"), "1 KByte");
}

TEST_F(SettingsStoreTest, a_write_that_cannot_reach_the_disk_throws) {
    // A plain file where the folder should be stops even root.
    std::ofstream(configHome() + "/traskel") << "kein Ordner";
    LinuxSettingsStore blocked;
    EXPECT_EQ(blocked.read("count"), "");
    EXPECT_THROW(blocked.write("count", "30"), std::runtime_error);

    // The file's place taken by a folder: neither reading nor writing pretends.
    ::setenv("XDG_CONFIG_HOME", (configHome() + "/zwei").c_str(), 1);
    LinuxSettingsStore taken;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(taken.path())));
    EXPECT_THROW(taken.write("count", "30"), std::runtime_error);
    EXPECT_THROW((void)taken.read("count"), std::runtime_error);
}

TEST_F(SettingsStoreTest, a_value_that_failed_to_reach_the_disk_is_not_read_back) {
    LinuxSettingsStore store;
    store.write("count", "10");
    {
        // A file size limit makes the replacement file fail to be written, even for root.
        const ScopedFileSizeLimit limit(8);
        EXPECT_THROW(store.write("count", "a value longer than the limit"), std::runtime_error);
    }
    EXPECT_EQ(store.read("count"), "10");
    EXPECT_EQ(LinuxSettingsStore().read("count"), "10");
    store.write("tz", "-");
    EXPECT_EQ(LinuxSettingsStore().read("count"), "10");
}

}  // namespace
}  // namespace minzaro::test

namespace minzaro::test {
namespace {

TEST_F(SettingsStoreTest, an_edit_by_hand_is_seen_through_a_link_to_the_real_file) {
    const std::string realFile = configHome() + "/dotfiles-minzaro.conf";
    std::ofstream(realFile) << "[General]\ncount=30\n";
    std::filesystem::create_directories(configHome() + "/traskel");
    std::filesystem::create_symlink(realFile, filePath());
    LinuxSettingsStore store;
    ASSERT_EQ(store.read("count"), "30");

    std::ofstream(realFile, std::ios::trunc) << "[General]\ncount=45\n";
    waitForRecheck();
    EXPECT_EQ(store.read("count"), "45");
}

}  // namespace
}  // namespace minzaro::test
