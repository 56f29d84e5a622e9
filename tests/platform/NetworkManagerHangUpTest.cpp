#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <thread>

#include "fakes/FakeSettings.h"
#include "fakes/TempDir.h"
#include "platform/NetnsTun.h"
#include "platform/linux/LinuxHangUp.h"

namespace minzaro::test {

namespace {

using Settings = QMap<QString, QVariantMap>;

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManager = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A Python that has python-dbusmock; Debian's own comes first, as a python3 earlier
// in PATH may lack the module.
QString pythonWithDbusmock() {
    for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        // A program that cannot be started makes waitForFinished return false, so a missing
        // python3 simply leads on to the next candidate or to the empty result.
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return {};
}

// A system bus of the test's own, with NetworkManager played by python-dbusmock's
// template. The real bus and any real NetworkManager stay untouched.
class MockNetworkManager {
public:
    MockNetworkManager() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString python = pythonWithDbusmock();
        if (daemon.isEmpty()) {
            missing_ = "dbus-daemon is not installed (dbus-daemon)";
            return;
        }
        if (python.isEmpty()) {
            missing_ = "python-dbusmock is not installed (python3-dbusmock)";
            return;
        }
        const QString socket = QString::fromStdString(dir_.file("bus"));
        QFile config(QString::fromStdString(dir_.file("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) {
            failure_ = "cannot write the bus configuration";
            return;
        }
        config.write(QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
)")
                         .arg(socket)
                         .toUtf8());
        // Closing writes out what is still buffered, so the daemon started below finds the
        // complete file.
        config.close();
        address_ = QStringLiteral("unix:path=") + socket;

        // Their complaints (a file limit root may not raise, the stand-in's report of an
        // unknown interface) are expected; the test reports what matters itself.
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        // Without forking, the daemon stays the direct child of this process, so the destructor's
        // terminate reaches it.
        daemon_.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--config-file=") + config.fileName()});
        // A started process may not be listening yet; the socket file shows that it has come that
        // far.
        if (!daemon_.waitForStarted(5000) || !waitFor([&] { return QFile::exists(socket); })) {
            failure_ = "the private bus did not start";
            return;
        }
        auto environment = QProcessEnvironment::systemEnvironment();
        // dbusmock finds its system bus through this variable. It is set for the child only, so
        // the test process's own environment stays as it was.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(environment);
        mock_.setStandardOutputFile(QProcess::nullDevice());
        mock_.setStandardErrorFile(QProcess::nullDevice());
        mock_.start(python,
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                     QStringLiteral("--template"), QStringLiteral("networkmanager")});
        // The name given here is the one hangUpThrough passes on, so both sides share this
        // connection.
        bus_ = QDBusConnection::connectToBus(address_, connectionName());
        if (!bus_.isConnected()) {
            failure_ = "cannot connect to the private bus";
            return;
        }
        if (!waitFor([&] { return bus_.interface()->isServiceRegistered(kService).value(); }))
            failure_ = "the NetworkManager stand-in did not appear on the bus";
    }

    ~MockNetworkManager() {
        // Qt keeps connections by name and hands out an existing one again, so the name is freed
        // for the next test's object, whose bus has another address.
        QDBusConnection::disconnectFromBus(connectionName());
        for (QProcess* process : {&mock_, &daemon_}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
    MockNetworkManager(const MockNetworkManager&) = delete;
    MockNetworkManager& operator=(const MockNetworkManager&) = delete;

    // Why the test cannot run here; empty when it can.
    [[nodiscard]] const std::string& missing() const { return missing_; }
    // What went wrong in setting up; empty when the stand-in is ready.
    [[nodiscard]] const std::string& failure() const { return failure_; }
    [[nodiscard]] static QString connectionName() { return QStringLiteral("minzaro-test-nm"); }

    // A device for the interface with a dial-up connection active on it; returns the
    // device's path.
    QString addActiveDialUp(const QString& interfaceName) {
        const QString device =
            callMock(kManager, kMock, QStringLiteral("AddEthernetDevice"),
                     {QStringLiteral("mock_") + interfaceName, interfaceName, 100})
                .value<QString>();
        Settings settings;
        settings[QStringLiteral("connection")] = {
            {QStringLiteral("id"), QStringLiteral("Einwahl")},
            {QStringLiteral("type"), QStringLiteral("pppoe")},
        };
        const auto connection =
            callMock(kManager + QStringLiteral("/Settings"),
                     QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                     QStringLiteral("AddConnection"), {QVariant::fromValue(settings)})
                .value<QDBusObjectPath>();
        // The interface is part of the name, as in Einwahl_dfue0, so that several dial-up links
        // can be active side by side.
        callMock(kManager, kMock, QStringLiteral("AddActiveConnection"),
                 {QStringList{device}, connection.path(), QStringLiteral("/"),
                  QStringLiteral("Einwahl_") + interfaceName, 2u});
        return device;
    }

    // NetworkManager refuses every deactivation from now on, as it does for a
    // connection that is no longer active.
    void refuseDeactivation() {
        // Defines the method with one object path as input and no output. Its Python body raises
        // the error, so the caller gets an error reply and the connection stays active.
        callMock(kManager, kMock, QStringLiteral("AddMethod"),
                 {kService, QStringLiteral("DeactivateConnection"), QStringLiteral("o"), QString(),
                  QStringLiteral("raise dbus.exceptions.DBusException('Not active', "
                                 "name='org.freedesktop.NetworkManager.ConnectionNotActive')")});
    }

    [[nodiscard]] QString activeConnectionOf(const QString& device) {
        const auto reply = callMock(device, kProperties, QStringLiteral("Get"),
                                    {QStringLiteral("org.freedesktop.NetworkManager.Device"),
                                     QStringLiteral("ActiveConnection")});
        // A property arrives wrapped in a variant, which is taken off first. The path is "/" when
        // no connection is active, but empty when the call itself failed, so a failed call cannot
        // pass for a link that has ended.
        return qvariant_cast<QDBusVariant>(reply).variant().value<QDBusObjectPath>().path();
    }

    [[nodiscard]] int activeConnectionCount() {
        const auto reply = callMock(kManager, kProperties, QStringLiteral("Get"),
                                    {kService, QStringLiteral("ActiveConnections")});
        const QVariant value = qvariant_cast<QDBusVariant>(reply).variant();
        QList<QDBusObjectPath> paths;
        // The list can arrive as raw D-Bus data that must still be read out, or already as a list
        // of paths; both forms are handled.
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> paths;
        else
            paths = value.value<QList<QDBusObjectPath>>();
        return static_cast<int>(paths.size());
    }

private:
    // Looks before it checks the time, so a condition that already holds returns at once.
    // Otherwise it asks every 50 milliseconds and gives up after 15 seconds.
    template <typename Condition>
    static bool waitFor(Condition condition) {
        QDeadlineTimer deadline(15000);
        while (!condition()) {
            if (deadline.hasExpired()) return false;
            QThread::msleep(50);
        }
        return true;
    }

    QVariant callMock(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        auto message = QDBusMessage::createMethodCall(kService, path, interface, method);
        message.setArguments(arguments);
        const auto reply = bus_.call(message, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            ADD_FAILURE() << method.toStdString() << ": " << reply.errorMessage().toStdString();
            return {};
        }
        return reply.arguments().value(0);
    }

    // Declared first and so destroyed last, after the processes that use its files.
    TempDir dir_;
    QString address_;
    QProcess daemon_;
    QProcess mock_;
    // Unconnected until the constructor opens the private bus.
    QDBusConnection bus_{QString()};
    std::string missing_;
    std::string failure_;
};

// Only NetworkManager can end the link here: no pppd pid file exists.
LinuxHangUp hangUpThrough(FakeSettings& settings, const TempDir& noPidFiles) {
    // The pid file pattern points into a directory the tests leave empty. The connection name
    // means a MockNetworkManager must be alive while the result is used.
    HangUpWays ways{true, HangUpPppd({noPidFiles.file("{}.pid")}),
                    HangUpNetworkManager(MockNetworkManager::connectionName())};
    return LinuxHangUp(settings, ways);
}

}  // namespace

TEST(NetworkManagerHangUp, deactivates_the_connection_active_on_the_dial_up_link) {
    // Qt can only send the nested settings map of addActiveDialUp once its type is registered.
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    // GTEST_SKIP leaves only the function it stands in, so this check is repeated in each test
    // body.
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    const QString device = nm.addActiveDialUp(QStringLiteral("dfue0"));
    // A second active connection, to show that only the named link is ended: the count goes from 2
    // to 1.
    nm.addActiveDialUp(QStringLiteral("eth0"));
    ASSERT_NE(nm.activeConnectionOf(device), QStringLiteral("/"));
    ASSERT_EQ(nm.activeConnectionCount(), 2);

    FakeSettings settings;
    const TempDir noPidFiles;
    const auto hangUp = hangUpThrough(settings, noPidFiles);
    EXPECT_TRUE(hangUp.endLinks({"dfue0"}));

    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));
    EXPECT_EQ(nm.activeConnectionCount(), 1) << "the other connection stays up";
}

TEST(NetworkManagerHangUp, reports_failure_when_nothing_ended_the_link) {
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    const QString device = nm.addActiveDialUp(QStringLiteral("dfue0"));
    FakeSettings settings;
    const TempDir noPidFiles;
    const auto hangUp = hangUpThrough(settings, noPidFiles);

    // A link NetworkManager does not know, beside one it knows.
    EXPECT_FALSE(hangUp.endLinks({"dfue0", "ppp7"}));
    // The unknown ppp7 makes the whole result false, yet dfue0 was still ended.
    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));

    nm.addActiveDialUp(QStringLiteral("dfue1"));
    // Comes after the first part, which needs a working deactivation. As dfue0 is already down,
    // the refused dfue1 is the one connection left in the count.
    nm.refuseDeactivation();
    EXPECT_FALSE(hangUp.endLinks({"dfue1"}));
    EXPECT_EQ(nm.activeConnectionCount(), 1);
}

TEST(NetworkManagerHangUp, ends_a_dial_up_link_of_the_kernel_as_the_limit_watch_does) {
    qDBusRegisterMetaType<Settings>();
    MockNetworkManager nm;
    if (!nm.missing().empty()) GTEST_SKIP() << nm.missing();
    ASSERT_TRUE(nm.failure().empty()) << nm.failure();
    const QString device = nm.addActiveDialUp(QStringLiteral("dfue0"));
    FakeSettings settings;
    // Unlike endLinks, hangUp() is given no link names; this pattern covers the dfue0 created
    // below.
    settings.values["dfue"] = "dfue*";
    const TempDir noPidFiles;
    auto hangUp = hangUpThrough(settings, noPidFiles);

    // The link lives in a network namespace of one thread's own; the bus connection
    // is a socket in the file system, reached from there alike.
    std::string skipped;
    std::string error;
    bool ended = false;
    // The new namespace applies to the calling thread alone, so the rest of the test process keeps
    // its network. Skipping inside the lambda would leave only the lambda, so the outcome goes
    // into the variables above. The immediate join makes them readable without a lock.
    std::thread([&] {
        if (::unshare(CLONE_NEWNET) != 0) {
            skipped =
                std::string("no private network namespace (needs root): ") + std::strerror(errno);
            return;
        }
        if (const int tun = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC); tun < 0) {
            skipped = std::string("no tun devices (/dev/net/tun): ") + std::strerror(errno);
            return;
        } else {
            ::close(tun);
        }
        // An exception that left the thread's function would end the whole test program, so its
        // text is handed over instead.
        try {
            // The link exists as long as this object, so hangUp() has to run within the same
            // scope.
            NetnsTun link("dfue0");
            link.up();
            ended = hangUp.hangUp();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }).join();
    // Checked before the result, since ended is also false when the thread never got as far as
    // hanging up.
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(ended);
    EXPECT_EQ(nm.activeConnectionOf(device), QStringLiteral("/"));
}

}  // namespace minzaro::test
