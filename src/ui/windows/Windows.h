#pragma once

#include <memory>

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/windows/BillingWindow.h"
#include "ui/windows/GenericDialog.h"
#include "ui/windows/HelpWindow.h"
#include "ui/windows/MainWindow.h"
#include "ui/windows/QtUserInterface.h"
#include "ui/windows/TariffWindow.h"
#include "ui/windows/TimeLimitWindow.h"
#include "ui/windows/TrafficLimitWindow.h"

namespace minzaro::ui {

// The program's six windows, made in their order: the main window, the help page,
// the generic dialog, then the time-limit, tariff and traffic-limit dialogs.
class Windows {
public:
    Windows(Program& program, HandlerGuard& guard, QtUserInterface& ui);
    ~Windows();

    // Shows the main window and runs the main window's creation (the traffic meter's start).
    // The main window; inTray: only its icon, where the desktop has a notification area.
    void show(bool inTray = false);
    [[nodiscard]] MainWindow& mainWindow() { return *main_; }

private:
    [[nodiscard]] std::function<void()> tickRequest();

    Program& program_;
    HandlerGuard& guard_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<HelpWindow> help_;
    std::unique_ptr<GenericDialog> generic_;
    std::unique_ptr<TimeLimitWindow> timeDialog_;
    std::unique_ptr<TariffWindow> tariffDialog_;
    std::unique_ptr<TrafficLimitWindow> trafficDialog_;
    std::unique_ptr<BillingWindow> billingDialog_;
};

}  // namespace minzaro::ui
