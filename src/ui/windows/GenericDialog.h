#pragma once

#include <QDialog>

namespace minzaro::ui {

// The generic dialog "Dialog": a framed panel with OK and Cancel. The program
// creates it and never shows it.
class GenericDialog : public QDialog {
    Q_OBJECT
public:
    explicit GenericDialog(QWidget* parent = nullptr);
};

}  // namespace minzaro::ui
