#pragma once

#include <QDialog>

namespace minzaro::ui {

// The generic dialog "Dialog": a framed panel with OK and Cancel. The program
// creates it and never shows it.
class Unit3 : public QDialog {
    Q_OBJECT
public:
    explicit Unit3(QWidget* parent = nullptr);
};

}  // namespace minzaro::ui
