#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "fakes/PrivateSessionBus.h"
#include "fakes/ScopedEnv.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "platform/RunningProgram.h"
#include "platform/linux/desktop/SingleProgram.h"

namespace minzaro::test {
namespace {

using namespace std::chrono_literals;

std::string settingsPathIn(const TempDir& home) {
    return (home.path() / "traskel" / "minzaro.conf").string();
}

// Once the program's window is shown it holds the settings file.
bool shownIn(const std::filesystem::path& messages) {
    std::ifstream file(messages);
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with("shown ")) return true;
    return false;
}

bool saysItRuns(const std::filesystem::path& messages) {
    std::ifstream file(messages);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return text.find("Minzaro l\u00E4uft schon") != std::string::npos;
}

}  // namespace

// Without a session bus the lock decides: a second start on the same settings, also
// through a linked folder, ends at once and says why; one on other settings runs
// beside, and the report only reads.
TEST(SingleProgram, without_a_bus_the_lock_keeps_a_second_start_out) {
    TempDir home;
    TempDir otherHome;
    TempDir links;
    const auto firstSays = links.path() / "first.txt";
    RunningProgram first(home.path(), "", {}, firstSays);
    ASSERT_TRUE(waitFor([&] { return shownIn(firstSays); }));

    const auto linked = links.path() / "home";
    std::filesystem::create_directory_symlink(home.path(), linked);
    for (const auto& configHome : {home.path(), linked}) {
        SCOPED_TRACE(configHome);
        const auto secondSays = links.path() / "second.txt";
        RunningProgram second(configHome, "", {}, secondSays);
        EXPECT_EQ(second.endsWithin(10s), 0);
        EXPECT_TRUE(saysItRuns(secondSays));
    }
    const std::string log = (home.path() / "dez.log").string();
    std::ofstream(log).close();
    RunningProgram report(home.path(), "", {"--bericht", log});
    EXPECT_EQ(report.endsWithin(10s), 0);
    RunningProgram beside(otherHome.path(), "");
    EXPECT_EQ(beside.endsWithin(1500ms), std::nullopt);
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(beside.running());

    // Once the first has ended, however it ended, a new start takes its place.
    first.kill();
    const auto nextSays = links.path() / "next.txt";
    RunningProgram next(home.path(), "", {}, nextSays);
    EXPECT_TRUE(waitFor([&] { return shownIn(nextSays); }));
    EXPECT_TRUE(next.running());
}

// A settings folder the user may not write takes no lock file, and needs none.
TEST(SingleProgram, a_read_only_settings_folder_keeps_a_second_start_out) {
    if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
    TempDir home;
    const auto folder = home.path() / "traskel";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "minzaro.conf") << "[General]\ncount=0\n";
    std::filesystem::permissions(
        folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // Writable again at the end, however the test ends, so that the folder can go.
    const struct Writable {
        std::filesystem::path folder;
        ~Writable() { std::filesystem::permissions(folder, std::filesystem::perms::owner_all); }
    } writable{folder};
    TempDir says;
    RunningProgram first(home.path(), "", {}, says.path() / "first.txt");
    ASSERT_TRUE(waitFor([&] { return shownIn(says.path() / "first.txt"); }));
    RunningProgram second(home.path(), "", {}, says.path() / "second.txt");
    EXPECT_EQ(second.endsWithin(10s), 0);
    EXPECT_TRUE(saysItRuns(says.path() / "second.txt"));
    EXPECT_TRUE(first.running());
}

// The bus only finds the running program; whatever it does, a second start never runs
// and never waits on it for long: one without a bus (a terminal, another user), or one
// that meets the bus stopped.
TEST(SingleProgram, whatever_the_bus_does_a_second_start_ends) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    enum class Bus { None, Stopped };
    for (const Bus bus : {Bus::None, Bus::Stopped}) {
        SCOPED_TRACE(bus == Bus::None ? "no bus" : "stopped bus");
        PrivateSessionBus session{QStringLiteral("minzaro-single-bus-test")};
        ASSERT_TRUE(session.bus.isConnected());
        TempDir home;
        const QString name = SingleProgram(settingsPathIn(home)).busName();
        RunningProgram first(home.path(), session.address.toStdString());
        ASSERT_TRUE(
            waitFor([&] { return session.bus.interface()->isServiceRegistered(name).value(); }));

        const pid_t daemon = static_cast<pid_t>(session.daemon.processId());
        std::optional<RunningProgram> second;
        {
            // Nor may a second start find a bus through the runtime folder.
            const ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
            if (bus == Bus::Stopped) ::kill(daemon, SIGSTOP);
            second.emplace(home.path(), bus == Bus::None ? "" : session.address.toStdString());
        }
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(second->endsWithin(15s), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::chrono::milliseconds(SingleProgram::kBusWaitMs) + 5s);
        if (bus == Bus::Stopped) ::kill(daemon, SIGCONT);
        EXPECT_TRUE(first.running());
    }
}

// On a session bus the first start holds a name made from its settings file; a second
// start asks it to show its window (the call a test can make too) and ends.
TEST(SingleProgram, on_the_bus_a_second_start_shows_the_first_and_ends) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateSessionBus session{QStringLiteral("minzaro-single-test")};
    ASSERT_TRUE(session.bus.isConnected());
    TempDir home;
    TempDir otherHome;
    const QString name = SingleProgram(settingsPathIn(home)).busName();
    const QString otherName = SingleProgram(settingsPathIn(otherHome)).busName();
    ASSERT_NE(name, otherName);

    RunningProgram first(home.path(), session.address.toStdString());
    ASSERT_TRUE(
        waitFor([&] { return session.bus.interface()->isServiceRegistered(name).value(); }));
    const QDBusMessage shown =
        session.bus.call(QDBusMessage::createMethodCall(name, QStringLiteral("/Minzaro"),
                                                        QStringLiteral("org.traskel.Minzaro"),
                                                        QStringLiteral("Zeigen")),
                         QDBus::Block, 5000);
    EXPECT_EQ(shown.type(), QDBusMessage::ReplyMessage) << shown.errorMessage().toStdString();

    RunningProgram second(home.path(), session.address.toStdString());
    EXPECT_EQ(second.endsWithin(10s), 0);
    const std::string log = (home.path() / "dez.log").string();
    std::ofstream(log).close();
    RunningProgram report(home.path(), session.address.toStdString(), {"--bericht", log});
    EXPECT_EQ(report.endsWithin(10s), 0);
    RunningProgram beside(otherHome.path(), session.address.toStdString());
    EXPECT_TRUE(
        waitFor([&] { return session.bus.interface()->isServiceRegistered(otherName).value(); }));
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(beside.running());
}

}  // namespace minzaro::test
