/*
 * Checks DesktopNotifications against a notification service that python's dbusmock plays on a
 * private session bus. PrivateSessionBus starts the dbus-daemon, reads the address it prints and
 * connects to it. The service joins later, on demand, so that one test sees notify() fail, succeed
 * and fail again as the service comes and goes. What arrived is read back from the mock's log
 * file. Without dbus-daemon or dbusmock the test is skipped.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "fakes/TempDir.h"
#include "platform/linux/DesktopNotifications.h"

namespace minzaro::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

// A python with the D-Bus mock library, or nothing.
QString pythonWithDbusmock() {
    // The fixed path is tried before the python3 found in PATH, and the first that can import
    // dbusmock wins. findExecutable gives an empty path when it finds nothing, which is passed
    // over.
    for (const QString& python :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable("python3")}) {
        if (python.isEmpty()) continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
            probe.exitCode() == 0)
            return python;
    }
    return {};
}

bool waitFor(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        QThread::msleep(20);
    }
    // One last look after the deadline, for a condition that came true during the final sleep.
    return condition();
}

// A session bus of the test's own, so that no desktop's notifications are touched,
// and the notification service's mock on it, which logs every call.
struct PrivateSessionBus {
    PrivateSessionBus() {
        daemon.start(QStandardPaths::findExecutable("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1"),
                      QStringLiteral("--address=unix:dir=") + QString::fromStdString(dir.path())});
        // The daemon picks the socket's name in the directory itself, so the address is known only
        // from the line it prints on standard output. On failure the constructor just returns and
        // bus stays unconnected, which the test checks.
        if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000)) return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        bus = QDBusConnection::connectToBus(address, QStringLiteral("minzaro-notify-test"));
    }
    ~PrivateSessionBus() {
        for (QProcess* process : {&mock, &daemon}) {
            process->terminate();
            process->waitForFinished(5000);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("minzaro-notify-test"));
    }

    bool startNotificationService(const QString& python) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the mock's environment names the private bus; the test process keeps its own.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        mock.setProcessEnvironment(env);
        mock.start(python,
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                    QStringLiteral("notification_daemon"), QStringLiteral("-l"), logPath()});
        // A started process has not yet claimed the name, and a notification sent before that
        // would find no service.
        return waitFor([this] { return bus.interface()->isServiceRegistered(kService).value(); });
    }
    void stopNotificationService() {
        mock.terminate();
        mock.waitForFinished(5000);
    }
    [[nodiscard]] QString logPath() const { return QString::fromStdString(dir.file("calls.log")); }
    [[nodiscard]] QByteArray calls() const {
        QFile log(logPath());
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    TempDir dir;
    QProcess daemon;
    QProcess mock;
    QString address;
    QDBusConnection bus{QStringLiteral("none")};
};

}  // namespace

TEST(DesktopNotifications, sends_one_notification_to_the_service_and_reports_none_without_it) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const QString python = pythonWithDbusmock();
    if (python.isEmpty()) GTEST_SKIP() << "python3-dbusmock is not installed";

    PrivateSessionBus session;
    ASSERT_TRUE(session.bus.isConnected()) << "no private session bus";
    DesktopNotifications notifications(session.bus);
    EXPECT_FALSE(notifications.notify("Minzaro: 80 % der Zeit verbraucht", "vorher"));

    ASSERT_TRUE(session.startNotificationService(python));
    EXPECT_TRUE(notifications.notify("Minzaro: 80 % der Zeit verbraucht",
                                     "Verbraucht: 8:00 h von 10:00 h."));
    ASSERT_TRUE(waitFor([&] { return session.calls().contains("Notify"); }));
    const QByteArray calls = session.calls();
    // The service's own name holds "Notifications" but not "Notify", so it adds nothing to this
    // count.
    EXPECT_EQ(calls.count("Notify"), 1);
    // The closing quote matters: the title starts with "Minzaro: ", so only a string that is
    // Minzaro alone matches.
    EXPECT_TRUE(calls.contains("\"Minzaro\"")) << calls.toStdString();
    EXPECT_TRUE(calls.contains("80 % der Zeit verbraucht")) << calls.toStdString();
    EXPECT_TRUE(calls.contains("Verbraucht: 8:00 h von 10:00 h.")) << calls.toStdString();

    session.stopNotificationService();
    ASSERT_TRUE(
        waitFor([&] { return !session.bus.interface()->isServiceRegistered(kService).value(); }));
    EXPECT_FALSE(notifications.notify("Minzaro", "nachher"));
}

}  // namespace minzaro::test
