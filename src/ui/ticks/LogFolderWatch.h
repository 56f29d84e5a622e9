#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>

#include "model/Signal.h"
#include "tracking/Tracker.h"
#include "ui/ticks/MainTimers.h"

namespace minzaro::ui {

// While entries wait for a save to the log, the log's folder (or, while it is
// missing, the nearest folder above it that exists) is watched: when names come or go
// there (space freed, the folder made again), the save is tried at once instead of at
// its next retry. The program's own copies of the log, which a failed save makes and
// removes, are no change: they would start a try at each try.
class LogFolderWatch {
public:
    LogFolderWatch(MainTimers& timers, Tracker& tracker);
    LogFolderWatch(const LogFolderWatch&) = delete;
    LogFolderWatch& operator=(const LogFolderWatch&) = delete;

private:
    void aim();
    void changed();
    [[nodiscard]] QStringList names() const;

    MainTimers& timers_;
    Tracker& tracker_;
    QFileSystemWatcher watcher_;
    QString folder_;        // empty while nothing waits
    QString ownCopies_;     // the start of the names of the program's own copies
    QStringList names_;     // the folder's names as last seen
    Connection afterTick_;  // the log's name and the waiting entries change in the tick
};

}  // namespace minzaro::ui
