#pragma once

#include <QIcon>

namespace minzaro::ui {

// The program's icon, drawn from the same picture the desktop's menu shows.
[[nodiscard]] QIcon programIcon();

// The notification area's icon: the program's icon in colour with a green mark
// while a connection is up, in grey while offline.
[[nodiscard]] QIcon connectionIcon(bool online);

}  // namespace minzaro::ui
