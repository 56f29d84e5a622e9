#pragma once

#include <QDialog>
#include <functional>

#include "limits/BillingDialog.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/Bind.h"

namespace minzaro::ui {

// The dialog "Abrechnung": the billing day, whether sent data count, and whether a
// reached limit ends the connection. Laid out
// by Qt, so that its longer German texts are never cut. OK runs the model's check
// and closes; a refused day brings the dialog back through the menu's loop.
// "Abbrechen", Escape and the window manager's close put the stored values back.
class BillingWindow : public QDialog {
    Q_OBJECT
public:
    BillingWindow(BillingDialog& model, HandlerGuard& guard, QWidget* parent = nullptr,
                  std::function<void()> userChanged = {});
    void reject() override;

private:
    BillingDialog& model_;
    HandlerGuard& guard_;
    Binding binding_;
};

}  // namespace minzaro::ui
