#include <QApplication>
#include <QDateTime>
#include <QTimer>
#include <cstdio>
#include <functional>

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
#include "ui/ticks/SettingsProblemReport.h"
#include "ui/ticks/TickSources.h"
#include "ui/ticks/UsageWarningTimer.h"
#include "ui/tray/GermanQtTexts.h"
#include "ui/tray/ProgramStyle.h"
#include "ui/windows/ConnectionsDialog.h"
#include "ui/windows/QtUserInterface.h"
#include "ui/windows/Windows.h"

int main(int argc, char** argv) {
    // The report and the help need no display: they run before any window exists.
    if (const auto exitStatus = minzaro::runCommandLine(argc, argv)) return *exitStatus;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Minzaro"));
    // The main window hides to the notification area; closing a message box then
    // must not end the program. Only the main window's close does.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new minzaro::ui::ProgramStyle);
    minzaro::ui::installGermanQtTexts();

    using namespace minzaro;
    // One program per settings file: a second start shows the first one's window.
    SingleProgram single(LinuxSettingsStore::defaultPath());
    switch (single.claim()) {
        case SingleProgram::Outcome::First:
            break;
        case SingleProgram::Outcome::FirstShown:
            return 0;
        case SingleProgram::Outcome::OtherWithoutBus:
            std::fprintf(stderr, "minzaro: Minzaro l\u00E4uft schon mit %s.\n",
                         LinuxSettingsStore::defaultPath().c_str());
            return 0;
    }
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
    connection.onProxyReadingEnded([&wakeTick] {
        if (wakeTick) wakeTick();
    });
    DesktopNotifications desktop;
    ui::UsageWarningTimer warnings(program, settings, guard, desktop,
                                   windows.mainWindow().trayIcon(), windows.mainWindow(),
                                   windows.mainWindow().timers());
    single.onShowWanted(
        [&windows] { windows.mainWindow().restoreFromTray(QSystemTrayIcon::Trigger); });
    windows.show(program.Form1.startsMinimized());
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
