#include <QApplication>
#include <QTimer>
#include <stdexcept>

#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxConnectionSource.h"
#include "platform/linux/LinuxHangUp.h"
#include "platform/linux/LinuxInterfaceTable.h"
#include "platform/linux/LinuxSettingsStore.h"
#include "platform/linux/LinuxSound.h"
#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/QtUserInterface.h"
#include "ui/Windows.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Minzaro"));
    // The main window hides to the notification area; closing a message box then
    // must not end the program. Only the main window's close does.
    QApplication::setQuitOnLastWindowClosed(false);

    using namespace minzaro;
    LinuxSettingsStore settings;
    LinuxClock clock;
    LinuxConnectionSource connection(settings);
    LinuxInterfaceTable interfaces;
    LinuxHangUp hangUp(settings);
    LinuxSound sound;
    ui::QtUserInterface ui;
    Services services{clock, settings, connection, interfaces, hangUp, sound, ui};
    HandlerGuard guard(ui);
    Program program(services);

    // A broken settings file never stops the program; what is wrong is told once.
    QTimer settingsProblems;
    QObject::connect(&settingsProblems, &QTimer::timeout, [&] {
        guard.run("Einstellungen", [&] {
            if (const std::string problem = settings.takeProblem(); !problem.empty())
                throw std::runtime_error(problem);
        });
    });
    settingsProblems.start(250);

    ui::Windows windows(program, guard, ui);
    windows.show();
    return QApplication::exec();
}
