#pragma once

#include <QDialog>

namespace minzaro::ui {

// The help page "Help": fixed German hints, the original page and below it what was
// added since, scrolled above an OK button.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);
};

}  // namespace minzaro::ui
