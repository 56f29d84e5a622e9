#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "fakes/PrivateSessionBus.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "platform/RunningProgram.h"
#include "platform/linux/desktop/SingleProgram.h"

namespace minzaro::test {
namespace {

using namespace std::chrono_literals;

std::string firstLineOf(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

std::string settingsPathIn(const TempDir& home) {
    return (home.path() / "traskel" / "minzaro.conf").string();
}

}  // namespace

// Without a session bus the lock file decides: a second start on the same settings
// ends at once, one on other settings runs beside, and the report only reads.
TEST(SingleProgram, without_a_bus_the_lock_file_keeps_a_second_start_out) {
    TempDir home;
    TempDir otherHome;
    RunningProgram first(home.path(), "");
    const std::string lock = settingsPathIn(home) + ".lock";
    ASSERT_TRUE(waitFor([&] { return firstLineOf(lock) == std::to_string(first.pid()); }));

    RunningProgram second(home.path(), "");
    EXPECT_EQ(second.endsWithin(10s), 0);
    const std::string log = (home.path() / "dez.log").string();
    std::ofstream(log).close();
    RunningProgram report(home.path(), "", {"--bericht", log});
    EXPECT_EQ(report.endsWithin(10s), 0);
    RunningProgram beside(otherHome.path(), "");
    EXPECT_EQ(beside.endsWithin(1500ms), std::nullopt);
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(beside.running());

    // Once the first has ended, a new start takes its place.
    first.kill();
    RunningProgram next(home.path(), "");
    EXPECT_TRUE(waitFor([&] { return firstLineOf(lock) == std::to_string(next.pid()); }));
    EXPECT_TRUE(next.running());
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
