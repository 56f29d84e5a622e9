#pragma once

#include <QAction>
#include <QMenu>

#include "tracking/HandlerGuard.h"

namespace minzaro::ui {

// Appends the checkable item "Beim Anmelden starten" to the menu. It shows whether
// the program's autostart entry is in place each time the menu opens, and writes
// or removes the entry when the user switches it.
QAction* addStartAtLogin(QMenu& menu, HandlerGuard& guard);

}  // namespace minzaro::ui
