#pragma once

#include <functional>

#include "limits/TrafficLimitDialog.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/LimitDialogView.h"

namespace minzaro::ui {

// The traffic-limit dialog "Traffic-Function", the time-limit dialog's twin.
class TrafficLimitWindow : public LimitDialogView {
    Q_OBJECT
public:
    TrafficLimitWindow(TrafficLimitDialog& model, HandlerGuard& guard, QWidget* parent = nullptr,
                       std::function<void()> userChanged = {});
};

}  // namespace minzaro::ui
