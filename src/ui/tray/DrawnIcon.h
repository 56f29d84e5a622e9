#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <functional>

namespace minzaro::ui {

// An icon painted by the program at each size when it is asked for, so that no image
// file is read and only the sizes the desktop shows are ever held. Disabled, it is
// shown in grey.
[[nodiscard]] QIcon drawnIcon(std::function<QImage(int side)> draw, QList<QSize> sizes);

// The picture in grey, its transparency kept.
[[nodiscard]] QImage inGrey(QImage image);

}  // namespace minzaro::ui
