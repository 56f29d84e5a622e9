#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "fakes/ScopedFileSizeLimit.h"
#include "fakes/TempDir.h"
#include "platform/linux/settings/LinuxSettingsStore.h"

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs work on a thread of its own and fails the test when it has not finished in
// time, so that a store that hangs on a special file fails instead of blocking the run.
// A thread that hangs is left behind; the process ends with the run. The time is far
// beyond any wait of a store that works: ten megabytes read and written twice take
// seconds in a sanitizer build on a busy machine.
void withinTimeout(const std::function<void()>& work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work, done] {
        try {
            work();
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    }).detach();
    ASSERT_EQ(finished.wait_for(90s), std::future_status::ready) << "the store hangs";
    finished.get();
}

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

// How often this thread has gone to sleep (waited for the disk, a lock, a timer): each
// is a wake-up of the program.
long sleepsOfThisThread() {
    std::ifstream status("/proc/thread-self/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return std::stol(line.substr(key.size()));
    ADD_FAILURE() << "no count of sleeps in /proc/thread-self/status";
    return 0;
}

// Points XDG_CONFIG_HOME at a fresh folder for the test's lifetime.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) savedConfigHome = old;
        ::setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
        fs::create_directories(configHome() + "/traskel");
    }
    void TearDown() override {
        if (savedConfigHome)
            ::setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    [[nodiscard]] std::string configHome() const { return folder.path().string(); }
    [[nodiscard]] std::string filePath() const { return configHome() + "/traskel/minzaro.conf"; }

    // An edit by hand, and the wait until the store looks at the file again.
    void writeByHand(const std::string& text) const {
        std::ofstream(filePath(), std::ios::trunc | std::ios::binary) << text;
        waitForRecheck();
    }
    static void waitForRecheck() {
        std::this_thread::sleep_for(LinuxSettingsStore::kRecheckAfter + 1ms);
    }
    static void waitForRetry() {
        std::this_thread::sleep_for(LinuxSettingsStore::kRetryAfter + 50ms);
    }

    [[nodiscard]] struct stat fileState(const std::string& path = {}) const {
        struct stat info {};
        EXPECT_EQ(::stat((path.empty() ? filePath() : path).c_str(), &info), 0);
        return info;
    }
    [[nodiscard]] std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(configHome() + "/traskel"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir folder;
    std::optional<std::string> savedConfigHome;
};

TEST_F(SettingsStore, lives_in_the_users_config_folder_and_reads_empty_before_any_write) {
    LinuxSettingsStore store;
    EXPECT_EQ(store.path(), filePath());
    EXPECT_EQ(store.read("count"), "");
    EXPECT_EQ(store.read("tz"), "");
    EXPECT_EQ(store.takeProblem(), "");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(filePath())));
}

// An empty value may mean something of its own ("warnung=" switches the warnings off).
TEST_F(SettingsStore, tells_a_value_written_empty_from_one_never_written) {
    LinuxSettingsStore store;
    EXPECT_EQ(store.find("warnung"), std::nullopt);
    writeByHand("[General]\nwarnung=\ndfue=ppp0\n");
    EXPECT_EQ(store.find("warnung"), "");
    EXPECT_EQ(store.find("dfue"), "ppp0");
    EXPECT_EQ(store.find("count"), std::nullopt);
    store.write("messen", "");
    EXPECT_EQ(store.find("messen"), "");
    EXPECT_EQ(LinuxSettingsStore().find("messen"), "");
}

// The file stays what the program wrote before: QSettings reads our values, we read its.
TEST_F(SettingsStore, values_round_trip_with_qsettings_ini_in_both_directions) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"count", "30"},
        {"datei-name", "C:\\log, neu.txt"},
        {"a-laden", "1"},
        {"zeit_von1", "08:00"},
        {"tz", "17.12.2026   10:00:00   10:05:00   00:05 1,5 KByte"},
        {"tz1", "  @Leerzeichen = Gleich;Semikolon \"Anführung\"  "},
        {"messen", "@eth0"},
        {"stunden",
         "a\tb\x01"
         "c\n"},
        {"preis1", "\\\\server\\share\\"},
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
    const std::string text = contentOf(filePath());
    EXPECT_TRUE(text.starts_with("[General]\ncount=30\n")) << text;

    std::remove(filePath().c_str());
    {
        QSettings writer(QString::fromStdString(filePath()), QSettings::IniFormat);
        for (const auto& [name, value] : values)
            writer.setValue(QString::fromStdString(name), QString::fromStdString(value));
    }
    // Outside quotes only "\\" and "\"" are escapes, so that a path typed by hand keeps
    // its backslashes; QSettings writes a control character unquoted, which then reads
    // as its escape. The program quotes such a value (above).
    LinuxSettingsStore reader;
    for (const auto& [name, value] : values) {
        if (name == "stunden") continue;
        EXPECT_EQ(reader.read(name), value) << name;
    }
    EXPECT_EQ(reader.read("stunden"), "a\\tb\\x1\\x63\\n");
}

TEST_F(SettingsStore, an_edit_by_hand_between_accesses_is_seen) {
    LinuxSettingsStore store;
    store.write("dfue", "ppp0");
    ASSERT_EQ(store.read("dfue"), "ppp0");

    writeByHand("[General]\ndfue=wwan0 usb*\nzeit-aktiv=1\n");
    EXPECT_EQ(store.read("dfue"), "wwan0 usb*");
    EXPECT_EQ(store.read("zeit-aktiv"), "1");

    // Same size as before: the file's stamp may not tell this edit, its watch does.
    writeByHand("[General]\ndfue=wwan1 usb*\nzeit-aktiv=0\n");
    EXPECT_EQ(store.read("dfue"), "wwan1 usb*");
    EXPECT_EQ(store.read("zeit-aktiv"), "0");

    // A bare comma is part of the text.
    writeByHand("[General]\ndfue=a,b\n");
    EXPECT_EQ(store.read("dfue"), "a,b");

    // A write keeps what was edited by hand beside it.
    writeByHand("[General]\nstunden=12\n");
    store.write("tz", "-");
    EXPECT_EQ(LinuxSettingsStore().read("stunden"), "12");
}

TEST_F(SettingsStore, a_hand_edit_keeps_its_comments_backslashes_bytes_and_duplicates) {
    const std::string byHand =
        "; Minzaro, von Hand gepflegt\r\n"
        "[General]\r\n"
        "# Pfade wie unter Windows\r\n"
        "pfad=C:\\logs\\x.log\r\n"
        "datei-name=M\xFCller.log ; Latin-1, kein UTF-8\r\n"
        "count=10\r\n"
        "unbekannte Zeile ohne Gleichheitszeichen\r\n"
        "count=20\r\n"
        "\r\n"
        "[Andere]\r\n"
        "count=99\r\n";
    writeByHand(byHand);
    LinuxSettingsStore store;
    EXPECT_EQ(store.read("pfad"), "C:\\logs\\x.log");
    EXPECT_EQ(store.read("datei-name"), "M\xFCller.log");
    EXPECT_EQ(store.read("count"), "20");  // the last of equal keys counts

    store.write({{"count", "45"}, {"a-laden", "1"}});
    std::string expected = byHand;
    expected.replace(expected.find("count=20"), 8, "count=45");
    expected.insert(expected.find("\r\n[Andere]"), "a-laden=1\n");
    EXPECT_EQ(contentOf(filePath()), expected);
    EXPECT_EQ(LinuxSettingsStore().read("count"), "45");
}

TEST_F(SettingsStore, writing_the_stored_values_again_leaves_the_file_alone) {
    LinuxSettingsStore store;
    store.write({{"tz", "-"}, {"tz1", "-"}});
    const struct stat before = fileState();

    store.write({{"tz", "-"}, {"tz1", "-"}});
    store.write("tz", "-");
    const struct stat after = fileState();
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // A value of another length than the stored one writes the whole file anew.
    store.write({{"tz", "-"}, {"tz1", "1 KByte"}});
    EXPECT_EQ(contentOf(filePath()), "[General]\ntz=-\ntz1=1 KByte\n");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"minzaro.conf"});
    EXPECT_EQ(LinuxSettingsStore().read("tz1"), "1 KByte");
}

// The journal's write once a second must not rewrite a large file.
TEST_F(SettingsStore, a_changed_value_of_the_same_length_is_overwritten_in_place) {
    const std::string filler(1 << 20, 'x');
    writeByHand("[General]\nnotiz=" + filler.substr(0, 8000) + "\n[Ballast]\nb=" + filler + "\n");
    LinuxSettingsStore store;
    store.write({{"tz", "17.12.2026   10:00:00   10:00:05   00:00"}, {"tz1", "10,00 KByte"}});
    const struct stat first = fileState();
    const std::string before = contentOf(filePath());

    store.write({{"tz", "17.12.2026   10:00:00   10:00:06   00:00"}, {"tz1", "10,50 KByte"}});
    const std::string after = contentOf(filePath());
    EXPECT_EQ(fileState().st_ino, first.st_ino);
    ASSERT_EQ(after.size(), before.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        differing += after[i] != before[i];
    EXPECT_EQ(differing, 2u);  // the seconds 5 to 6, the traffic 10,00 to 10,50

    QSettings byQt(QString::fromStdString(filePath()), QSettings::IniFormat);
    EXPECT_EQ(byQt.value("tz1").toString(), "10,50 KByte");
    EXPECT_EQ(LinuxSettingsStore().read("tz"), "17.12.2026   10:00:00   10:00:06   00:00");
    store.write("tz", "-");
    EXPECT_EQ(LinuxSettingsStore().read("tz"), "-");
}

// Online, the journal is written each second and mostly keeps its length; the second's
// wake-up is then the program's only one. A write that waited for the disk, a lock or a
// timer would wake it once more for each wait.
TEST_F(SettingsStore, the_journals_writes_of_one_length_never_put_the_program_to_sleep) {
    LinuxSettingsStore store;
    const auto journal = [&store](int second, const std::string& traffic) {
        const std::string clock = (second < 10 ? "10:00:0" : "10:00:") + std::to_string(second);
        store.write({{"tz", "17.12.2026   10:00:00   " + clock + "   00:00"}, {"tz1", traffic}});
        static_cast<void>(store.read("tz"));
    };
    journal(0, "0.00 KByte");
    // A change of length replaces the file, on disk before the write returns: where that
    // waits, the count sees waits at all.
    const long beforeReplacement = sleepsOfThisThread();
    journal(1, "86.96 KByte");
    if (sleepsOfThisThread() == beforeReplacement)
        GTEST_SKIP() << "this file system never waits for its disk";

    const long before = sleepsOfThisThread();
    for (int second = 2; second < 40; ++second)
        journal(second, std::to_string(second + 10) + ".50 KByte");
    EXPECT_EQ(sleepsOfThisThread() - before, 0);
    EXPECT_EQ(LinuxSettingsStore().read("tz1"), "49.50 KByte");
}

TEST_F(SettingsStore, a_write_keeps_the_files_mode_and_owner_and_follows_a_link) {
    const std::string realFile = configHome() + "/dotfiles-minzaro.conf";
    std::ofstream(realFile) << "[General]\ncount=30\n";
    ::chmod(realFile.c_str(), 0640);
    const passwd* tester = ::getpwnam("tester");
    if (runningAsRoot() && tester != nullptr)
        ::chown(realFile.c_str(), tester->pw_uid, tester->pw_gid);
    const struct stat before = fileState(realFile);
    fs::create_symlink(realFile, filePath());

    LinuxSettingsStore store;
    ASSERT_EQ(store.read("count"), "30");
    store.write("datei-name", "juni.log");  // a new line: the whole file is written anew
    EXPECT_TRUE(fs::is_symlink(filePath()));
    const struct stat after = fileState(realFile);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(LinuxSettingsStore(realFile).read("datei-name"), "juni.log");

    // A hand edit of the file behind the link is seen too.
    std::ofstream(realFile, std::ios::trunc) << "[General]\ncount=45\n";
    waitForRecheck();
    EXPECT_EQ(store.read("count"), "45");
}

TEST_F(SettingsStore, leftovers_of_an_ended_process_are_removed_at_start) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string ended = std::to_string(child);
    const std::string running = std::to_string(::getpid());
    const std::string base = filePath();
    std::ofstream(base) << "[General]\ncount=30\n";
    std::ofstream(base + ".neu-" + ended + "-3") << "halb";
    std::ofstream(base + ".neu-" + running + "-1") << "laufend";
    std::ofstream(base + ".lock") << ended << "\nMinzaro\nrechner\n";

    LinuxSettingsStore store;
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{"minzaro.conf", "minzaro.conf.neu-" + running + "-1"}));
    EXPECT_EQ(store.read("count"), "30");
}

struct BrokenFile {
    const char* what;
    std::function<void(const std::string& path)> make;
};

// None of these may hang, be read endlessly or be replaced; all are told once.
TEST_F(SettingsStore, a_file_that_is_no_regular_file_is_refused_without_hanging) {
    const BrokenFile cases[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a link to itself", [](const std::string& p) { fs::create_symlink(p, p); }},
        {"a link loop",
         [](const std::string& p) {
             fs::create_symlink(p + ".b", p);
             fs::create_symlink(p, p + ".b");
         }},
    };
    for (const BrokenFile& broken : cases) {
        SCOPED_TRACE(broken.what);
        fs::remove_all(configHome() + "/traskel");
        fs::create_directories(configHome() + "/traskel");
        broken.make(filePath());
        const auto entries = folderEntries();
        withinTimeout([&] {
            LinuxSettingsStore store;
            EXPECT_EQ(store.read("count"), "");
            const std::string problem = store.takeProblem();
            EXPECT_NE(problem.find(filePath()), std::string::npos) << problem;
            EXPECT_EQ(store.takeProblem(), "");

            store.write({{"count", "30"}, {"tz", "-"}});
            EXPECT_EQ(store.read("count"), "30");  // kept in memory
            EXPECT_EQ(store.takeProblem(), "");
        });
        EXPECT_EQ(folderEntries(), entries);
    }
}

struct Breakage {
    const char* what;
    bool rootIgnoresIt;
    std::function<void(const std::string& path)> breakIt;
    std::function<void(const std::string& path)> mend;
};

TEST_F(SettingsStore, an_unreadable_file_keeps_the_values_read_and_is_written_once_readable) {
    const Breakage cases[] = {
        {"mode 000", true, [](const std::string& p) { ::chmod(p.c_str(), 0); },
         [](const std::string& p) { ::chmod(p.c_str(), 0644); }},
        {"a folder in its place", false,
         [](const std::string& p) {
             fs::rename(p, p + ".weg");
             fs::create_directory(p);
         },
         [](const std::string& p) {
             fs::remove(p);
             fs::rename(p + ".weg", p);
         }},
    };
    for (const Breakage& breakage : cases) {
        SCOPED_TRACE(breakage.what);
        if (breakage.rootIgnoresIt && runningAsRoot()) continue;  // run as a plain user too
        writeByHand("; meine Einstellungen\n[General]\ncount=30\ntz=-\n");
        withinTimeout([&] {
            LinuxSettingsStore store;
            ASSERT_EQ(store.read("count"), "30");
            breakage.breakIt(filePath());
            waitForRetry();
            EXPECT_EQ(store.read("count"), "30");
            EXPECT_NE(store.takeProblem().find(filePath()), std::string::npos);
            store.write("tz", "17.12.2026   10:00:00   10:00:05   00:00");
            EXPECT_EQ(store.read("tz"), "17.12.2026   10:00:00   10:00:05   00:00");
            EXPECT_EQ(store.takeProblem(), "");

            breakage.mend(filePath());
            EXPECT_EQ(contentOf(filePath()), "; meine Einstellungen\n[General]\ncount=30\ntz=-\n");
            waitForRetry();
            EXPECT_EQ(store.read("count"), "30");
            EXPECT_EQ(contentOf(filePath()),
                      "; meine Einstellungen\n[General]\ncount=30\n"
                      "tz=17.12.2026   10:00:00   10:00:05   00:00\n");
        });
        std::remove(filePath().c_str());
    }
    if (runningAsRoot()) GTEST_SKIP() << "root reads a file of mode 000; run as a plain user too";
}

TEST_F(SettingsStore, a_file_never_read_gives_empty_values_and_is_not_overwritten) {
    if (runningAsRoot()) GTEST_SKIP() << "root reads a file of mode 000; run as a plain user";
    writeByHand("[General]\ncount=30\n");
    ::chmod(filePath().c_str(), 0);
    LinuxSettingsStore store;
    EXPECT_EQ(store.read("count"), "");
    store.write("count", "45");
    EXPECT_EQ(store.read("count"), "45");
    ::chmod(filePath().c_str(), 0644);
    EXPECT_EQ(contentOf(filePath()), "[General]\ncount=30\n");
}

TEST_F(SettingsStore, a_write_protected_file_is_left_alone_until_it_may_be_written) {
    if (runningAsRoot()) GTEST_SKIP() << "root writes a write-protected file; run as a plain user";
    writeByHand("[General]\ncount=30\n");
    ::chmod(filePath().c_str(), 0444);
    LinuxSettingsStore store;
    store.write({{"count", "45"}, {"datei-name", "juni.log"}});
    EXPECT_EQ(store.read("count"), "45");
    EXPECT_NE(store.takeProblem().find(filePath()), std::string::npos);
    EXPECT_EQ(contentOf(filePath()), "[General]\ncount=30\n");

    ::chmod(filePath().c_str(), 0644);
    waitForRetry();
    EXPECT_EQ(store.read("count"), "45");
    EXPECT_EQ(contentOf(filePath()), "[General]\ncount=45\ndatei-name=juni.log\n");
}

// What waits to be logged grows with every entry: no length is refused, in the file
// or from the program.
TEST_F(SettingsStore, a_value_of_any_length_is_stored_and_read_back_whole) {
    std::string waiting;
    for (int i = 0; waiting.size() < (1 << 20); ++i)
        waiting += "17.12.2026 10:00:00 10:" + std::to_string(i % 60) + ":00 1,00 KByte|";
    const std::string huge(10 << 20, 'w');
    writeByHand("[General]\ncount=30\ndfue=" + huge + "\n");
    withinTimeout([&] {
        LinuxSettingsStore store;
        EXPECT_EQ(store.read("dfue"), huge);
        store.write("warten", waiting);
        EXPECT_EQ(store.takeProblem(), "");
        EXPECT_EQ(LinuxSettingsStore().read("warten"), waiting);
        store.write("count", "45");
        LinuxSettingsStore fresh;
        EXPECT_EQ(fresh.read("warten"), waiting);
        EXPECT_EQ(fresh.read("dfue"), huge);
        EXPECT_EQ(fresh.read("count"), "45");
    });
}

// A full disk fails a write part way: the file stays as it was, the value stays in
// force, the failure is told once however often it is tried again, and the value is
// written as soon as there is room.
TEST_F(SettingsStore, a_write_on_a_full_disk_leaves_the_file_whole_and_is_done_once_there_is_room) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to mount a small tmpfs";
    const std::string folder = configHome() + "/traskel";
    ASSERT_EQ(::mount("minzaro-voll", folder.c_str(), "tmpfs", 0, "size=64k"), 0);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{folder};
    const std::string byHand =
        "; von Hand\n[General]\ncount=30\ntz=-\n[Notizen]\ntext=" + std::string(3000, 'n') + "\n";
    writeByHand(byHand);
    LinuxSettingsStore store;
    ASSERT_EQ(store.read("count"), "30");
    const std::string ballast = folder + "/ballast";
    {
        const int fd = ::open(ballast.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::string block(4096, 'b');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const std::string rest(1, 'b');
        while (::write(fd, rest.data(), rest.size()) > 0) {
        }
        ::close(fd);
    }
    const std::string waiting(6000, 'x');
    store.write({{"warten", waiting}, {"tz", "+"}});
    EXPECT_EQ(contentOf(filePath()), byHand);
    EXPECT_EQ(store.read("warten"), waiting);
    EXPECT_NE(store.takeProblem().find(filePath()), std::string::npos);
    waitForRetry();
    EXPECT_EQ(store.read("tz"), "+");  // tried again, failed again: told no more
    EXPECT_EQ(store.takeProblem(), "");
    EXPECT_EQ(contentOf(filePath()), byHand);

    fs::remove(ballast);
    waitForRetry();
    EXPECT_EQ(store.read("count"), "30");
    LinuxSettingsStore fresh;
    EXPECT_EQ(fresh.read("warten"), waiting);
    EXPECT_EQ(fresh.read("tz"), "+");
    EXPECT_EQ(contentOf(filePath()), "; von Hand\n[General]\ncount=30\ntz=+\nwarten=" + waiting +
                                         "\n[Notizen]\ntext=" + std::string(3000, 'n') + "\n");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"minzaro.conf"});
}

TEST_F(SettingsStore, a_value_that_failed_to_reach_the_disk_is_written_once_it_can_be) {
    LinuxSettingsStore store;
    store.write("count", "10");
    {
        // A file size limit makes the replacement file fail to be written, even for root.
        const ScopedFileSizeLimit limit(8);
        store.write("count", "a value longer than the limit");
        EXPECT_EQ(store.read("count"), "a value longer than the limit");
        EXPECT_EQ(LinuxSettingsStore().read("count"), "10");
        EXPECT_NE(store.takeProblem().find(filePath()), std::string::npos);
    }
    waitForRetry();
    EXPECT_EQ(store.read("tz"), "");
    EXPECT_EQ(LinuxSettingsStore().read("count"), "a value longer than the limit");
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"minzaro.conf"});
}

// The program ends while a value still waits: one more try then, at once.
TEST_F(SettingsStore, what_waits_in_memory_is_written_at_the_end_if_the_file_takes_it) {
    LinuxSettingsStore store;
    store.write("count", "10");
    {
        const ScopedFileSizeLimit limit(8);
        store.write("count", "a value longer than the limit");
        EXPECT_FALSE(store.flush());
    }
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(LinuxSettingsStore().read("count"), "a value longer than the limit");
}

TEST_F(SettingsStore, a_write_where_no_folder_can_be_made_is_told_and_kept) {
    // A plain file where the folder should be stops even root.
    fs::remove_all(configHome() + "/traskel");
    std::ofstream(configHome() + "/traskel") << "kein Ordner";
    LinuxSettingsStore blocked;
    EXPECT_EQ(blocked.read("count"), "");
    blocked.write("count", "30");
    EXPECT_EQ(blocked.read("count"), "30");
    EXPECT_NE(blocked.takeProblem().find(filePath()), std::string::npos);
    EXPECT_EQ(contentOf(configHome() + "/traskel"), "kein Ordner");
}

// Deleted while the program runs: the values in force stay, and the next write puts
// them all back, never the defaults of an empty file.
TEST_F(SettingsStore, a_file_deleted_while_running_keeps_its_values_and_is_written_whole) {
    writeByHand("; von Hand\n[General]\ncount=30\ndfue=wwan0 usb*\nzeit-limit=10\n");
    LinuxSettingsStore store;
    ASSERT_EQ(store.read("dfue"), "wwan0 usb*");
    std::remove(filePath().c_str());
    waitForRecheck();
    EXPECT_EQ(store.read("dfue"), "wwan0 usb*");  // an editor's move aside, perhaps
    waitForRetry();
    EXPECT_EQ(store.read("dfue"), "wwan0 usb*");
    EXPECT_EQ(store.read("count"), "30");
    const std::string problem = store.takeProblem();
    EXPECT_NE(problem.find("verschwunden"), std::string::npos) << problem;
    EXPECT_EQ(store.takeProblem(), "");
    EXPECT_FALSE(fs::exists(filePath()));

    store.write("tz", "17.12.2026   10:00:00   10:00:05   00:00");
    EXPECT_EQ(contentOf(filePath()),
              "; von Hand\n[General]\ncount=30\ndfue=wwan0 usb*\nzeit-limit=10\n"
              "tz=17.12.2026   10:00:00   10:00:05   00:00\n");
}

TEST_F(SettingsStore, a_link_that_leads_nowhere_is_told_with_its_path_and_never_written) {
    const std::string nowhere = configHome() + "/fehlt/minzaro.conf";
    fs::create_symlink(nowhere, filePath());
    LinuxSettingsStore store;
    EXPECT_EQ(store.read("count"), "");
    const std::string problem = store.takeProblem();
    EXPECT_NE(problem.find(filePath()), std::string::npos) << problem;
    EXPECT_NE(problem.find(nowhere), std::string::npos) << problem;
    store.write("count", "30");
    waitForRetry();
    EXPECT_EQ(store.read("count"), "30");
    EXPECT_FALSE(fs::exists(configHome() + "/fehlt"));
    EXPECT_TRUE(fs::is_symlink(filePath()));
}

TEST_F(SettingsStore, section_headers_are_read_as_qsettings_reads_them) {
    for (const char* header : {"[general]", "[ General ]", "  [GENERAL]"}) {
        SCOPED_TRACE(header);
        writeByHand(std::string(header) + "\ncount=30\n[Andere]\ncount=99\n");
        QSettings byQt(QString::fromStdString(filePath()), QSettings::IniFormat);
        ASSERT_EQ(byQt.value("count").toString(), "30");
        LinuxSettingsStore store;
        EXPECT_EQ(store.read("count"), "30");
        store.write("tz", "-");
        EXPECT_EQ(contentOf(filePath()),
                  std::string(header) + "\ncount=30\ntz=-\n[Andere]\ncount=99\n");
    }
}

// A second process saves the file as editors do while the store writes a value of its
// own many times a second: every save is read whole, none is damaged or undone.
TEST_F(SettingsStore, saves_by_another_process_in_place_and_by_rename_are_kept_whole) {
    const std::string path = filePath();
    const auto save = [&](int n) {
        return "; von Hand " + std::to_string(n) + "\n[General]\ncount=30\ndfue=wwan" +
               std::to_string(n) + " usb*\ndatei-name=/home/anna/minzaro/juni.log\n" +
               "tz=17.12.2026   10:00:00   10:00:00   00:00\n";
    };
    std::ofstream(path) << save(0);
    constexpr int kSaves = 120;
    // The child uses plain system calls only: a forked copy of a threaded process may
    // not allocate.
    std::vector<std::string> texts;
    for (int n = 0; n <= kSaves; ++n)
        texts.push_back(save(n));
    const std::string draft = path + ".editor~";
    const pid_t editor = ::fork();
    if (editor == 0) {
        for (int n = 1; n <= kSaves; ++n) {
            const std::string& text = texts[static_cast<std::size_t>(n)];
            if (n % 2 == 0) {  // by rename, as most editors save
                const int fd = ::open(draft.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                static_cast<void>(::write(fd, text.data(), text.size()));
                ::close(fd);
                ::rename(draft.c_str(), path.c_str());
            } else {  // in place, in two halves: a slow save
                const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
                static_cast<void>(::write(fd, text.data(), text.size() / 2));
                ::usleep(20000);
                static_cast<void>(
                    ::write(fd, text.data() + text.size() / 2, text.size() - text.size() / 2));
                ::close(fd);
            }
            ::usleep(15000);
        }
        ::_exit(0);
    }
    LinuxSettingsStore store;
    int damaged = 0;
    for (int i = 0; ::waitpid(editor, nullptr, WNOHANG) == 0; ++i) {
        char journal[64];
        std::snprintf(journal, sizeof journal, "17.12.2026   10:00:00   10:%02d:%02d   00:%02d",
                      i / 60 % 60, i % 60, i / 60 % 60);
        store.write("tz", journal);
        const std::string dfue = store.read("dfue");
        damaged += !dfue.starts_with("wwan") || !dfue.ends_with(" usb*");
        std::this_thread::sleep_for(3ms);
    }
    store.write("tz", "-");
    waitForRecheck();
    const std::string last = save(kSaves);
    EXPECT_EQ(contentOf(path), last.substr(0, last.find("tz=")) + "tz=-\n");
    EXPECT_EQ(store.read("dfue"), "wwan" + std::to_string(kSaves) + " usb*");
    EXPECT_EQ(damaged, 0);
}

// An editor that holds the file open for writing is amid its save: the store waits
// for it and then writes onto what it saved.
TEST_F(SettingsStore, a_file_open_for_writing_elsewhere_is_written_after_the_save) {
    writeByHand("[General]\ncount=30\n");
    LinuxSettingsStore store;
    ASSERT_EQ(store.read("count"), "30");
    int toEditor[2];
    ASSERT_EQ(::pipe(toEditor), 0);
    const std::string path = filePath();
    const pid_t editor = ::fork();
    if (editor == 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        static_cast<void>(::write(fd, "[General]\ncount=4", 17));
        char go = 0;
        static_cast<void>(::read(toEditor[0], &go, 1));
        static_cast<void>(::write(fd, "5\ndfue=wwan0\n", 13));
        ::close(fd);
        ::_exit(0);
    }
    std::this_thread::sleep_for(100ms);
    store.write("tz", "-");
    EXPECT_EQ(store.read("count"), "30");  // half a save is not taken
    EXPECT_EQ(contentOf(filePath()), "[General]\ncount=4");
    ASSERT_EQ(::write(toEditor[1], "x", 1), 1);
    ::waitpid(editor, nullptr, 0);
    std::this_thread::sleep_for(LinuxSettingsStore::kBusyRetry + 5ms);
    EXPECT_EQ(store.read("count"), "45");
    EXPECT_EQ(contentOf(filePath()), "[General]\ncount=45\ndfue=wwan0\ntz=-\n");
    ::close(toEditor[0]);
    ::close(toEditor[1]);
}

// An editor's open() finds the file by its name and reaches it a moment later; on a
// busy machine that moment can outlast the store's whole write. Here the editor holds
// what its lookup found (an O_PATH descriptor) across a write of the store's that
// changes the file's length, and only then opens it for its save in place: the file
// it saves into no name leads to any more, and the store takes its save from there to
// the name, with the program's value put onto it.
TEST_F(SettingsStore, an_editors_open_that_found_the_file_before_a_write_saves_into_the_file) {
    writeByHand("[General]\ncount=30\n");
    LinuxSettingsStore store;
    ASSERT_EQ(store.read("count"), "30");
    int toStore[2];
    int toEditor[2];
    ASSERT_EQ(::pipe(toStore), 0);
    ASSERT_EQ(::pipe(toEditor), 0);
    const std::string path = filePath();
    const pid_t editor = ::fork();
    if (editor == 0) {
        const int found = ::open(path.c_str(), O_PATH | O_CLOEXEC);
        char through[64];
        std::snprintf(through, sizeof through, "/proc/self/fd/%d", found);
        static_cast<void>(::write(toStore[1], "f", 1));
        char go = 0;
        static_cast<void>(::read(toEditor[0], &go, 1));
        const int fd = ::open(through, O_WRONLY | O_TRUNC);
        static_cast<void>(::write(fd, "[General]\ncount=45\n", 19));
        ::close(fd);
        ::_exit(fd >= 0 && found >= 0 ? 0 : 1);
    }
    char found = 0;
    ASSERT_EQ(::read(toStore[0], &found, 1), 1);
    store.write("tz", "17.12.2026   10:00:00   10:00:00   00:00");
    ASSERT_EQ(::write(toEditor[1], "x", 1), 1);
    int status = 0;
    ::waitpid(editor, &status, 0);
    ASSERT_EQ(status, 0) << "the editor could not open the file";
    waitForRecheck();
    EXPECT_EQ(store.read("count"), "45");
    EXPECT_EQ(contentOf(path),
              "[General]\ncount=45\ntz=17.12.2026   10:00:00   10:00:00   00:00\n");
    store.write("tz", "-");
    EXPECT_EQ(contentOf(path), "[General]\ncount=45\ntz=-\n");
    for (const int fd : {toStore[0], toStore[1], toEditor[0], toEditor[1]})
        ::close(fd);
}

}  // namespace
}  // namespace minzaro::test
