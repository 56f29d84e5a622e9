#pragma once

#include <QApplication>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <algorithm>

namespace minzaro::ui {

// The original's dialog font is narrower than the desktop's: at this size a fixed
// dialog's captions stay close to the original's pixel layout.
inline void useOriginalDialogFont(QWidget& dialog) {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    dialog.setFont(font);
}

// Fixes the dialog at the original's client size, grown where the desktop's font
// needs more room for a control, with a margin of 8 pixels: no caption is cut.
inline void fixSizeAroundControls(QWidget& dialog, int clientWidth, int clientHeight) {
    constexpr int kMargin = 8;
    const QRect used = dialog.childrenRect();
    dialog.setFixedSize(std::max(clientWidth, used.right() + 1 + kMargin),
                        std::max(clientHeight, used.bottom() + 1 + kMargin));
}

}  // namespace minzaro::ui
