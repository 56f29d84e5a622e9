#include <QApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <sys/socket.h>
#include <unistd.h>

#include "CommandLine.h"
#include "platform/linux/desktop/DesktopNotifications.h"
#include "platform/linux/desktop/LinuxClock.h"
#include "platform/linux/desktop/LinuxSound.h"
#include "platform/linux/desktop/SingleProgram.h"
#include "platform/linux/links/LinuxConnectionSource.h"
#include "platform/linux/links/LinuxHangUp.h"
#include "platform/linux/links/LinuxInterfaceTable.h"
#include "platform/linux/links/LinuxLinkCatalog.h"
#include "platform/linux/links/NetworkManagerMetered.h"
#include "platform/linux/settings/LinuxSettingsStore.h"
#include "tracking/ConnectionChoice.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/notices/SettingsProblemReport.h"
#include "ui/notices/UsageWarningTimer.h"
#include "ui/style/GermanQtTexts.h"
#include "ui/style/ProgramStyle.h"
#include "ui/ticks/LogFolderWatch.h"
#include "ui/ticks/TickSources.h"
#include "ui/windows/ConnectionsDialog.h"
#include "ui/windows/QtUserInterface.h"
#include "ui/windows/Windows.h"

namespace {

// The write end of the socket pair that brings SIGTERM into the event loop.
int terminationSignal = -1;

void onTermination(int) {
    const char byte = 1;
    // Nothing can be done in a signal handler about a failed write; the result is taken
    // because hardened builds refuse to drop it.
    [[maybe_unused]] const ssize_t written = ::write(terminationSignal, &byte, 1);
}

// At a logout or shutdown the session's programs are ended with SIGTERM. That is a
// session end as the desktop's own request before a logout is: the list's unsaved
// entries wait in the settings, no box holds the end up, and the settings reach the
// disk before the program ends.
void quitAsTheSessionEndsOnTermination(minzaro::ui::MainWindow& window, QObject* owner) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
    terminationSignal = pair[1];
    auto* notifier = new QSocketNotifier(pair[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [&window, notifier] {
        notifier->setEnabled(false);
        window.sessionEnds();
        QApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    // The report and the help need no display: they run before any window exists.
    if (const auto exitStatus = minzaro::runCommandLine(argc, argv)) return *exitStatus;
    QApplication app(argc, argv);
    using namespace minzaro;
    // One program per settings file, decided before the settings or the log are touched:
    // a second start shows the first one's window, or says that it runs, and ends.
    SingleProgram single(LinuxSettingsStore::defaultPath());
    switch (single.claim()) {
        case SingleProgram::Outcome::First:
            break;
        case SingleProgram::Outcome::FirstShown:
            return 0;
        case SingleProgram::Outcome::OtherWithoutBus:
            std::fprintf(stderr, "minzaro: Minzaro l\u00E4uft schon mit %s.\n",
                         LinuxSettingsStore::defaultPath().c_str());
            // A bus that hangs keeps the call to it, and Qt's teardown would wait for that
            // call; this start holds nothing to save, so it ends at once.
            std::fflush(stderr);
            std::_Exit(0);
        case SingleProgram::Outcome::Undecided:
            std::fprintf(stderr,
                         "minzaro: Ob Minzaro mit %s schon l\u00E4uft, l\u00E4sst sich nicht "
                         "feststellen: %s\n",
                         LinuxSettingsStore::defaultPath().c_str(), single.lockProblem().c_str());
            return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Minzaro"));
    // The main window hides to the notification area; closing a message box then
    // must not end the program. Only the main window's close does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new minzaro::ui::ProgramStyle);
    minzaro::ui::installGermanQtTexts();

    LinuxSettingsStore settings;
    LinuxClock clock;
    // A link NetworkManager calls metered is a connection like a dial-up link; its
    // change wakes the tick as a link's change does.
    std::function<void()> wakeTick;
    NetworkManagerMetered metered([&wakeTick] {
        if (wakeTick) wakeTick();
    });
    LinuxConnectionSource connection(settings, &metered.links());
    LinuxInterfaceTable interfaces(settings, &metered.links());
    LinuxHangUp hangUp(settings, {}, &metered.links());
    LinuxSound sound;
    ui::QtUserInterface ui;
    Services services{clock, settings, connection, interfaces, hangUp, sound, ui};
    HandlerGuard guard(ui);
    Program program(services);

    ui::Windows windows(program, guard, ui);
    quitAsTheSessionEndsOnTermination(windows.mainWindow(), &app);
    LinuxLinkCatalog linkCatalog(&metered.links());
    ConnectionChoice connectionChoice(settings, linkCatalog);
    ui::addConnectionsMenu(windows.mainWindow(), connectionChoice, guard);
    const ui::SettingsProblemReport settingsProblems(windows.mainWindow().timers(), settings,
                                                     guard);
    // The tick runs when one of its inputs may have changed: a link, the settings file,
    // a control the user edits, the second of the clock.
    wakeTick = [&windows] { windows.mainWindow().timers().requestTick(); };
    ui::TickSources tickSources(windows.mainWindow().timers(),
                                {[&connection] { return connection.linkEventSocket(); },
                                 [&connection] { connection.takeLinkEvents(); }},
                                ui::SettingsFileWatch::Source::of(settings.folderWatch()),
                                {[&connection] { return connection.proxyWatchDescriptor(); },
                                 [&connection] { connection.takeProxyEvents(); }});
    const ui::LogFolderWatch logFolder(windows.mainWindow().timers(), program.tracker);
    connection.onProxyReadingEnded([&wakeTick] {
        if (wakeTick) wakeTick();
    });
    DesktopNotifications desktop;
    ui::UsageWarningTimer warnings(program, settings, guard, desktop,
                                   windows.mainWindow().trayIcon(), windows.mainWindow(),
                                   windows.mainWindow().timers());
    single.onShowWanted(
        [&windows] { windows.mainWindow().restoreFromTray(QSystemTrayIcon::Trigger); });
    windows.show(program.tracker.startsMinimized());
    // For bench/idle_cpu.sh: the moment the event loop first runs with the window shown.
    if (qEnvironmentVariableIsSet("MINZARO_REPORT_SHOWN")) {
        QTimer::singleShot(0, [] {
            std::fprintf(stderr, "shown %lld\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        });
    }
    const int status = QApplication::exec();
    // What the settings file could not take yet gets one more try; what is still
    // unwritten then is said where a desktop keeps a program's output.
    if (!settings.flush()) {
        std::fprintf(stderr, "minzaro: %s: Einstellungen konnten nicht gespeichert werden\n",
                     settings.path().c_str());
    }
    return status;
}
