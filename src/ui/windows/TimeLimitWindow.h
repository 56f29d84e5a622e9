#pragma once

#include <functional>

#include "limits/TimeLimitDialog.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/LimitDialogView.h"

namespace minzaro::ui {

// The time-limit dialog "Zeit Einstellungen".
class TimeLimitWindow : public LimitDialogView {
    Q_OBJECT
public:
    // userChanged is told of every edit the user makes in the dialog.
    TimeLimitWindow(TimeLimitDialog& model, HandlerGuard& guard, QWidget* parent = nullptr,
                    std::function<void()> userChanged = {});
};

}  // namespace minzaro::ui
