#pragma once

#include <QDialog>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <functional>
#include <string>

#include "limits/LimitDialog.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/Bind.h"

namespace minzaro::ui {

// What the two limit dialogs share: a fixed window at the original's pixel layout,
// a number box, the switch box, the hidden hang-up box, OK and "Abrechen". OK runs
// the model's check and closes; a refused input brings the dialog back through the
// menu's loop. "Abrechen", Escape and the window manager's close all put the
// stored values back.
class LimitDialogView : public QDialog {
    Q_OBJECT
public:
    void reject() override;

protected:
    struct Layout {
        QString caption;
        int clientWidth;
        int clientHeight;
        QPoint edit;
        QPoint okButton;
        QPoint cancelButton;
    };

    LimitDialogView(HandlerGuard& guard, QWidget* parent, std::function<void()> userChanged);

    // Builds the controls shared by both dialogs and sizes the window around them.
    // ok and cancel are the model's handlers, named okName and cancelName.
    void build(const Layout& layout, LimitDialog& model, std::function<void()> ok,
               std::function<void()> cancel, const char* okName, const char* cancelName);
    QLabel* label(const char* objectName, const char* text, int x, int y);

private:
    void runGuarded(const char* name, const std::function<void()>& handler);

    HandlerGuard& guard_;
    Binding binding_;
    std::function<void()> cancel_;
    std::string cancelName_;
};

}  // namespace minzaro::ui
