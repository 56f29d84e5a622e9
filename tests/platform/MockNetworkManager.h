#pragma once

#include <gtest/gtest.h>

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
#include <csignal>
#include <string>

#include "fakes/PrivateSessionBus.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"

namespace minzaro::test {

using Settings = QMap<QString, QVariantMap>;

inline const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
inline const QString kManager = QStringLiteral("/org/freedesktop/NetworkManager");
inline const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");
inline const QString kDevice = QStringLiteral("org.freedesktop.NetworkManager.Device");
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A system bus of the test's own, with NetworkManager played by python-dbusmock's
// template. The real bus and any real NetworkManager stay untouched.
class MockNetworkManager {
public:
    enum class Start { Now, Later };

    // Later: the bus runs, NetworkManager comes with startService().
    explicit MockNetworkManager(Start start = Start::Now) {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        python_ = pythonWithDbusmock();
        const QString& python = python_;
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
        config.close();
        address_ = QStringLiteral("unix:path=") + socket;

        // Their complaints (a file limit root may not raise, the stand-in's report of an
        // unknown interface) are expected; the test reports what matters itself.
        daemon_.setStandardOutputFile(QProcess::nullDevice());
        daemon_.setStandardErrorFile(QProcess::nullDevice());
        daemon_.start(daemon, {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                               QStringLiteral("--config-file=") + config.fileName()});
        if (!daemon_.waitForStarted(5000) || !waitFor([&] { return QFile::exists(socket); })) {
            failure_ = "the private bus did not start";
            return;
        }
        bus_ = QDBusConnection::connectToBus(address_, connectionName());
        if (!bus_.isConnected()) {
            failure_ = "cannot connect to the private bus";
            return;
        }
        if (start == Start::Now) startService();
    }

    // NetworkManager appears on the bus.
    void startService() {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
        mock_.setProcessEnvironment(environment);
        mock_.setStandardOutputFile(QProcess::nullDevice());
        mock_.setStandardErrorFile(QProcess::nullDevice());
        mock_.start(python_,
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                     QStringLiteral("--template"), QStringLiteral("networkmanager")});
        if (!waitFor([&] { return bus_.interface()->isServiceRegistered(kService).value(); }))
            failure_ = "the NetworkManager stand-in did not appear on the bus";
    }

    // NetworkManager ends and leaves the bus.
    void stopService() {
        mock_.terminate();
        mock_.waitForFinished(5000);
        if (!waitFor([&] { return !bus_.interface()->isServiceRegistered(kService).value(); }))
            failure_ = "the NetworkManager stand-in did not leave the bus";
    }

    // NetworkManager hangs: its name stays on the bus, but it answers nothing more.
    void freezeService() { ::kill(static_cast<pid_t>(mock_.processId()), SIGSTOP); }

    // A device of the interface in the given NMDeviceState, with NetworkManager's
    // "Metered" (NMMetered), which the stand-in's devices lack; returns its path.
    QString addDevice(const QString& interfaceName, unsigned state, unsigned metered) {
        const QString device =
            callMock(kManager, kMock, QStringLiteral("AddEthernetDevice"),
                     {QStringLiteral("mock_") + interfaceName, interfaceName, int(state)})
                .value<QString>();
        callMock(device, kMock, QStringLiteral("AddProperty"),
                 {kDevice, QStringLiteral("Metered"),
                  QVariant::fromValue(QDBusVariant(QVariant::fromValue(metered)))});
        // Added, it is not yet announced; NetworkManager's followers hear of it now.
        setDeviceProperty(device, QStringLiteral("Metered"), QVariant::fromValue(metered));
        return device;
    }

    // Changes a device's property as NetworkManager does: with a PropertiesChanged signal.
    void setDeviceProperty(const QString& device, const QString& name, const QVariant& value) {
        callMock(device, kProperties, QStringLiteral("Set"),
                 {kDevice, name, QVariant::fromValue(QDBusVariant(value))});
    }

    ~MockNetworkManager() {
        QDBusConnection::disconnectFromBus(connectionName());
        if (mock_.state() != QProcess::NotRunning)
            ::kill(static_cast<pid_t>(mock_.processId()), SIGCONT);  // after freezeService()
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
    // The private bus, for DBUS_SYSTEM_BUS_ADDRESS of a program started from the test.
    [[nodiscard]] const QString& address() const { return address_; }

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
        callMock(kManager, kMock, QStringLiteral("AddActiveConnection"),
                 {QStringList{device}, connection.path(), QStringLiteral("/"),
                  QStringLiteral("Einwahl_") + interfaceName, 2u});
        return device;
    }

    // NetworkManager refuses every deactivation from now on, as it does for a
    // connection that is no longer active.
    void refuseDeactivation() {
        callMock(kManager, kMock, QStringLiteral("AddMethod"),
                 {kService, QStringLiteral("DeactivateConnection"), QStringLiteral("o"), QString(),
                  QStringLiteral("raise dbus.exceptions.DBusException('Not active', "
                                 "name='org.freedesktop.NetworkManager.ConnectionNotActive')")});
    }

    [[nodiscard]] QString activeConnectionOf(const QString& device) {
        const auto reply = callMock(device, kProperties, QStringLiteral("Get"),
                                    {QStringLiteral("org.freedesktop.NetworkManager.Device"),
                                     QStringLiteral("ActiveConnection")});
        return qvariant_cast<QDBusVariant>(reply).variant().value<QDBusObjectPath>().path();
    }

    [[nodiscard]] int activeConnectionCount() {
        const auto reply = callMock(kManager, kProperties, QStringLiteral("Get"),
                                    {kService, QStringLiteral("ActiveConnections")});
        const QVariant value = qvariant_cast<QDBusVariant>(reply).variant();
        QList<QDBusObjectPath> paths;
        if (value.canConvert<QDBusArgument>())
            value.value<QDBusArgument>() >> paths;
        else
            paths = value.value<QList<QDBusObjectPath>>();
        return static_cast<int>(paths.size());
    }

private:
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

    TempDir dir_;
    QString python_;
    QString address_;
    QProcess daemon_;
    QProcess mock_;
    QDBusConnection bus_{QString()};
    std::string missing_;
    std::string failure_;
};

}  // namespace minzaro::test
