#pragma once

#include <QDialog>

#include "tariffs/TariffDialog.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/Bind.h"

namespace minzaro::ui {

// The tariff dialog "Preis Einstellungen": three rows of "Aktiv", seven weekday boxes
// and the from, to and price boxes, bound to the dialog's model. OK always ends the
// showing, refused or not; the close box ends it without OK.
class TariffWindow : public QDialog {
public:
    // userChanged is told of every edit the user makes in the dialog.
    TariffWindow(TariffDialog& model, HandlerGuard& guard, QWidget* parent = nullptr,
                 std::function<void()> userChanged = {});

private:
    void layOut();

    TariffDialog& model_;
    HandlerGuard& guard_;
    Binding binding_;
};

}  // namespace minzaro::ui
