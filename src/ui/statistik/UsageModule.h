#pragma once

#include <QLibrary>
#include <QStringList>
#include <QWidget>

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/statistik/UsageWindowData.h"

namespace minzaro::ui {

// The module that holds the "Statistik" window and Qt Charts with it. The program
// loads it the first time the window is asked for and keeps it loaded; until then
// none of it is mapped.
class UsageModule {
public:
    // Looks in these folders, in order, for the module's file.
    explicit UsageModule(QStringList folders) : folders_(std::move(folders)) {}

    // The program's own module: beside the running executable (the build folder),
    // then where it is installed relative to the executable, then where this build
    // installs it. Only places that follow from the program itself, never the
    // current folder or the environment: a module is code.
    [[nodiscard]] static UsageModule& installed();
    [[nodiscard]] static QStringList installedFolders();
    // The module's file name in each of those folders.
    [[nodiscard]] static QString fileName();

    // Shows the window of this main window; throws std::runtime_error with a German
    // text naming the file and the reason when the module cannot be loaded. A failed
    // load is tried again at the next call.
    void show(QWidget* mainWindow, const UsageWindowData& data);

private:
    [[nodiscard]] QString fileToLoad() const;

    QStringList folders_;
    QLibrary library_;
    ShowUsageWindow show_ = nullptr;
};

// "&Statistik" of the "&Optionen" menu: the window with the log and the limits as
// they stand now, one window per main window.
void showUsageWindow(Program& program, HandlerGuard& guard, QWidget* mainWindow,
                     UsageModule& module = UsageModule::installed());

}  // namespace minzaro::ui
