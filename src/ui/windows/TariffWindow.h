#pragma once

#include <QDialog>

#include "tariffs/TariffDialog.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/Bind.h"

namespace minzaro::ui {

// The tariff dialog "Preis Einstellungen": three rows of "Aktiv", seven weekday boxes
// and the from, to and price boxes, bound to the dialog's model. OK always ends the
// showing, refused or not; the close box ends it without OK.
class Unit5 : public QDialog {
public:
    // userChanged is told of every edit the user makes in the dialog.
    Unit5(TAboutBox2& model, HandlerGuard& guard, QWidget* parent = nullptr,
          std::function<void()> userChanged = {});

private:
    void layOut();

    TAboutBox2& model_;
    HandlerGuard& guard_;
    Binding binding_;
};

}  // namespace minzaro::ui
