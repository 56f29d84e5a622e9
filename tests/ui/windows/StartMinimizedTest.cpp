#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "fakes/PrivateSessionBus.h"
#include "fakes/TempDir.h"
#include "fakes/WaitFor.h"
#include "platform/RunningProgram.h"

namespace minzaro::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A desktop's panel as far as a program can tell: a StatusNotifierWatcher on the
// session bus with a host registered, played by python-dbusmock.
constexpr const char* kWatcherTemplate = R"(import dbus
BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False

def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {
        'IsStatusNotifierHostRegistered': True,
        'ProtocolVersion': dbus.Int32(0),
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s')})
    mock.AddMethods(MAIN_IFACE, [('RegisterStatusNotifierItem', 's', '', ''),
                                 ('RegisterStatusNotifierHost', 's', '', '')])
)";

std::string textOf(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// An X display of the test's own, its number chosen by the server.
struct VirtualDisplay {
    VirtualDisplay() {
        server.start(QStandardPaths::findExecutable("Xvfb"),
                     {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
        if (!server.waitForStarted() || !server.waitForReadyRead(10000)) return;
        name = ":" + QString::fromUtf8(server.readLine()).trimmed().toStdString();
    }
    ~VirtualDisplay() {
        server.terminate();
        server.waitForFinished(5000);
    }
    QProcess server;
    std::string name;  // empty when the server did not start
};

// Started minimised, the program shows its icon in the panel and never maps its
// window, not even for the moment until its first tick. Without a panel the window
// shows, so that the program can be reached. The X server's own word on every window
// mapped on it decides, on a display with nothing else on it.
TEST(StartMinimized, the_window_is_never_mapped_where_the_desktop_has_a_panel) {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
        QStandardPaths::findExecutable("xev").isEmpty())
        GTEST_SKIP() << "needs Xvfb (xvfb) and xev (x11-utils)";
    const QString python = pythonWithDbusmock();
    if (python.isEmpty()) GTEST_SKIP() << "python-dbusmock is not installed (python3-dbusmock)";

    const struct {
        bool panel;
        bool mapped;
    } rows[] = {{true, false}, {false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.panel ? "with a panel" : "without a panel");
        VirtualDisplay display;
        if (display.name.empty()) GTEST_SKIP() << "Xvfb did not start";
        PrivateSessionBus bus(QStringLiteral("start-minimized"));
        ASSERT_TRUE(bus.bus.isConnected());
        TempDir home;
        const fs::path config = home.path() / "traskel" / "minzaro.conf";
        fs::create_directories(config.parent_path());
        std::ofstream(config) << "[General]\nminimieren=1\n";

        QProcess watcher;
        if (row.panel) {
            const fs::path templ = home.path() / "sni_watcher.py";
            std::ofstream(templ) << kWatcherTemplate;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address);
            watcher.setProcessEnvironment(environment);
            watcher.start(python, {"-m", "dbusmock", "--template", QString::fromStdString(templ)});
            ASSERT_TRUE(waitFor([&] {
                return bus.bus.interface()
                    ->isServiceRegistered("org.kde.StatusNotifierWatcher")
                    .value();
            })) << "the panel's watcher did not come";
        }

        QProcess maps;
        maps.start(QStandardPaths::findExecutable("stdbuf"),
                   {"-oL", QStandardPaths::findExecutable("xev"), "-display",
                    QString::fromStdString(display.name), "-root", "-event", "substructure"});
        ASSERT_TRUE(maps.waitForStarted());
        QThread::msleep(200);  // xev selects the root's events before the program starts

        const fs::path messages = home.path() / "messages";
        RunningProgram program(home.path(), bus.address.toStdString(), {}, messages,
                               {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.name}});
        ASSERT_TRUE(
            waitFor([&] { return textOf(messages).find("shown ") != std::string::npos; }, 10s))
            << textOf(messages);
        // The first ticks have run: the old way hid the window only at the second one.
        QThread::msleep(1500);
        EXPECT_TRUE(program.running()) << textOf(messages);
        maps.waitForReadyRead(100);
        const std::string events = maps.readAllStandardOutput().toStdString();
        EXPECT_EQ(events.find("MapNotify") != std::string::npos, row.mapped) << events;
        program.kill();
        maps.kill();
        maps.waitForFinished(2000);
        watcher.kill();
        watcher.waitForFinished(2000);
    }
}

}  // namespace
}  // namespace minzaro::test
