/*
 * Loads the statistics window's module on first use and passes the data to its entry function.
 * show() takes the first folder that holds the file, loads it, looks up the function and keeps the
 * pointer, so later calls go straight to the window.
 */
#include "ui/statistik/UsageModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <stdexcept>

#include "ui/statistik/UsageWindowDataOf.h"

namespace minzaro::ui {

UsageModule& UsageModule::installed() {
    // Built at the first call, which needs the application object to exist, as
    // applicationDirPath() depends on it.
    static UsageModule module(installedFolders());
    return module;
}

QStringList UsageModule::installedFolders() {
    // Qt reads the executable's path from /proc/self/exe, links resolved.
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // This is the search order: beside the program, then relative to it, then the configured
    // folder, which also names the file in the error when none holds it.
    return {
        programFolder.absolutePath(),
        QDir::cleanPath(programFolder.absoluteFilePath(QStringLiteral(MINZARO_MODULE_FROM_BIN))),
        QStringLiteral(MINZARO_MODULE_DIR)};
}

QString UsageModule::fileName() {
    return QStringLiteral(MINZARO_STATISTIK_MODULE);
}

QString UsageModule::fileToLoad() const {
    const QString name = fileName();
    for (const QString& folder : folders_) {
        const QString file = QDir(folder).absoluteFilePath(name);
        if (QFileInfo::exists(file)) return file;
    }
    // None holds it: the last place is where an installation should have put it.
    return QDir(folders_.isEmpty() ? QStringLiteral("/") : folders_.last()).absoluteFilePath(name);
}

void UsageModule::show(QWidget* mainWindow, const UsageWindowData& data) {
    // A failed attempt leaves show_ null, so the next call searches and loads again.
    if (show_ == nullptr) {
        library_.setFileName(fileToLoad());
        QString reason;
        if (!library_.load()) {
            reason = library_.errorString();
        } else {
            show_ = reinterpret_cast<ShowUsageWindow>(library_.resolve(kShowUsageWindowSymbol));
            // Qt's own text says nothing here; a module of another version lacks it.
            if (show_ == nullptr) {
                reason = QStringLiteral("ihr fehlt die Funktion ") + kShowUsageWindowSymbol;
                library_.unload();
            }
        }
        if (show_ == nullptr) {
            throw std::runtime_error("Die Statistik kann nicht angezeigt werden: das Modul " +
                                     library_.fileName().toStdString() +
                                     " lässt sich nicht laden (" + reason.toStdString() + ").");
        }
    }
    show_(mainWindow, data);
}

void showUsageWindow(Program& program, HandlerGuard& guard, QWidget* mainWindow,
                     UsageModule& module) {
    // The figures are computed before the module is tried, and a load failure is thrown on to the
    // caller.
    module.show(mainWindow, usageWindowDataOf(program, guard));
}

}  // namespace minzaro::ui
