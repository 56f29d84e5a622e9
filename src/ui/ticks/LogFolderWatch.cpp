/*
 * Keeps one directory watch on the folder a waiting save depends on, chosen anew after each tick.
 * A change there counts only if the filtered list of names differs from the last one seen; then
 * the tracker is told and a tick requested.
 */
#include "ui/ticks/LogFolderWatch.h"

#include <QDir>
#include <QFileInfo>

namespace minzaro::ui {

LogFolderWatch::LogFolderWatch(MainTimers& timers, Tracker& tracker)
    : timers_(timers), tracker_(tracker), afterTick_(timers.afterTick.connect([this] { aim(); })) {
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, [this] { changed(); });
}

void LogFolderWatch::aim() {
    QString wanted;
    if (tracker_.nextSaveRetry() && !tracker_.state.logFileName.empty()) {
        const QFileInfo log(QString::fromStdString(tracker_.state.logFileName));
        // For a log named a.log this is ".a.log.neu-". Set before names() runs below, which
        // filters by it.
        ownCopies_ = "." + log.fileName() + ".neu-";
        wanted = log.absolutePath();
        // With /x/y/z missing and only /x there, this climbs to /x; the root ends the climb.
        while (!QFileInfo(wanted).isDir() && !QDir(wanted).isRoot())
            wanted = QFileInfo(wanted).absolutePath();
    }
    if (wanted == folder_) return;
    if (!folder_.isEmpty()) watcher_.removePath(folder_);
    folder_ = wanted;
    if (folder_.isEmpty()) return;
    names_ = names();
    watcher_.addPath(folder_);
}

void LogFolderWatch::changed() {
    if (folder_.isEmpty()) return;
    QStringList now = names();
    // Equal lists mean that only the program's own copies came or went, or a file's content
    // changed.
    if (now == names_) return;
    names_ = std::move(now);
    tracker_.logFolderChanged();
    timers_.requestTick();
}

QStringList LogFolderWatch::names() const {
    QStringList names = QDir(folder_).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeIf([this](const QString& name) { return name.startsWith(ownCopies_); });
    return names;
}

}  // namespace minzaro::ui
