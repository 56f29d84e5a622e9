#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <csignal>
#include <vector>

#include "fakes/PrivateSessionBus.h"
#include "fakes/WaitFor.h"
#include "platform/linux/desktop/DesktopNotifications.h"

namespace minzaro::test {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

// A session bus of the test's own, so that no desktop's notifications are touched,
// and the notification service's mock on it, which logs every call.
struct NotificationBus : PrivateSessionBus {
    NotificationBus() : PrivateSessionBus(QStringLiteral("minzaro-notify-test")) {}
    ~NotificationBus() { stopNotificationService(); }

    bool startNotificationService(const QString& python) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        mock.setProcessEnvironment(env);
        mock.start(python,
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                    QStringLiteral("notification_daemon"), QStringLiteral("-l"), logPath()});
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

    QProcess mock;
};

}  // namespace

// The answers a notifier gave, in order, as the window's thread sees them.
struct Answers {
    Notifier::Shown record() {
        return [this](bool shown) { given.push_back(shown); };
    }
    bool waitForCount(std::size_t count, int ms = 10000) {
        const QDeadlineTimer deadline(ms);
        while (given.size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return given.size() >= count;
    }
    std::vector<bool> given;
};

TEST(DesktopNotifications, sends_one_notification_to_the_service_and_reports_none_without_it) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const QString python = pythonWithDbusmock();
    if (python.isEmpty()) GTEST_SKIP() << "python3-dbusmock is not installed";

    NotificationBus session;
    ASSERT_TRUE(session.bus.isConnected()) << "no private session bus";
    DesktopNotifications notifications(session.address);
    Answers answers;
    notifications.notify("Minzaro: 80 % der Zeit verbraucht", "vorher", answers.record());
    ASSERT_TRUE(answers.waitForCount(1));
    EXPECT_FALSE(answers.given[0]);  // no service on the bus

    ASSERT_TRUE(session.startNotificationService(python));
    notifications.notify("Minzaro: 80 % der Zeit verbraucht", "Verbraucht: 8:00 h von 10:00 h.",
                         answers.record());
    ASSERT_TRUE(answers.waitForCount(2));
    EXPECT_TRUE(answers.given[1]);
    ASSERT_TRUE(waitFor([&] { return session.calls().contains("Notify"); }));
    const QByteArray calls = session.calls();
    EXPECT_EQ(calls.count("Notify"), 1);
    EXPECT_TRUE(calls.contains("\"Minzaro\"")) << calls.toStdString();
    EXPECT_TRUE(calls.contains("80 % der Zeit verbraucht")) << calls.toStdString();
    EXPECT_TRUE(calls.contains("Verbraucht: 8:00 h von 10:00 h.")) << calls.toStdString();

    session.stopNotificationService();
    ASSERT_TRUE(
        waitFor([&] { return !session.bus.interface()->isServiceRegistered(kService).value(); }));
    notifications.notify("Minzaro", "nachher", answers.record());
    ASSERT_TRUE(answers.waitForCount(3));
    EXPECT_FALSE(answers.given[2]);
}

// A bus that is stopped (its daemon halted) answers nothing: the notifier returns at
// once, whether it joins the bus then or had joined it before, and says "not shown"
// once its call has timed out, so that the message goes another way.
TEST(DesktopNotifications, a_stopped_bus_never_holds_up_the_caller) {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    const QString python = pythonWithDbusmock();
    if (python.isEmpty()) GTEST_SKIP() << "python3-dbusmock is not installed";

    NotificationBus session;
    ASSERT_TRUE(session.startNotificationService(python));
    DesktopNotifications joinedBefore(session.address);
    Answers before;
    joinedBefore.notify("Minzaro", "eins", before.record());
    ASSERT_TRUE(before.waitForCount(1));
    ASSERT_TRUE(before.given[0]);

    const auto daemon = static_cast<pid_t>(session.daemon.processId());
    ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
    struct GoOn {
        pid_t daemon;
        ~GoOn() { ::kill(daemon, SIGCONT); }
    } goOn{daemon};
    joinedBefore.notify("Minzaro", "zwei", before.record());
    // The call has returned without an answer: the bus holds it, not the caller.
    EXPECT_EQ(before.given.size(), 1U);
    ASSERT_TRUE(before.waitForCount(2, DesktopNotifications::kCallTimeoutMs + 5000));
    EXPECT_FALSE(before.given[1]);

    DesktopNotifications joinedLater(session.address);
    Answers later;
    joinedLater.notify("Minzaro", "drei", later.record());
    EXPECT_TRUE(later.given.empty());
    later.waitForCount(1, 500);
    EXPECT_TRUE(later.given.empty());

    // Running again, the bus takes the waiting message.
    ASSERT_EQ(::kill(daemon, SIGCONT), 0);
    ASSERT_TRUE(later.waitForCount(1, 40000));
    EXPECT_TRUE(later.given[0]);
}

}  // namespace minzaro::test
