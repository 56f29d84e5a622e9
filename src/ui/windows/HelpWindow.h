#pragma once

#include <QDialog>

namespace minzaro::ui {

// The help page "Help": fixed German hints, the original page and below it what was
// added since, scrolled above an OK button.
class Unit2 : public QDialog {
    Q_OBJECT
public:
    explicit Unit2(QWidget* parent = nullptr);
};

}  // namespace minzaro::ui
