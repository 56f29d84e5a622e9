#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include "fakes/TempDir.h"

namespace minzaro::test {

// A Python that has python-dbusmock, or nothing. Debian's own comes first, as a
// python3 earlier in PATH may lack the module.
inline QString pythonWithDbusmock() {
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

// A session bus of the test's own, so that no desktop's bus is touched: its daemon,
// its address and the test's connection to it under connectionName. Where the
// daemon does not start, the connection stays unconnected.
class PrivateSessionBus {
public:
    explicit PrivateSessionBus(QString connectionName) : name_(std::move(connectionName)) {
        daemon.start(QStandardPaths::findExecutable("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--print-address=1"),
                      QStringLiteral("--address=unix:dir=") + QString::fromStdString(dir.path())});
        if (!daemon.waitForStarted() || !daemon.waitForReadyRead(10000)) return;
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        bus = QDBusConnection::connectToBus(address, name_);
    }
    ~PrivateSessionBus() {
        QDBusConnection::disconnectFromBus(name_);
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    TempDir dir;
    QProcess daemon;
    QString address;
    QDBusConnection bus{QStringLiteral("none")};

private:
    QString name_;
};

}  // namespace minzaro::test
