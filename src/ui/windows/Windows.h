#pragma once

#include <memory>

#include "tracking/HandlerGuard.h"
#include "tracking/Program.h"
#include "ui/windows/QtUserInterface.h"
#include "ui/windows/HelpWindow.h"
#include "ui/windows/GenericDialog.h"
#include "ui/windows/TimeLimitWindow.h"
#include "ui/windows/TariffWindow.h"
#include "ui/windows/TrafficLimitWindow.h"
#include "ui/windows/BillingWindow.h"
#include "ui/windows/MainWindow.h"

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
    std::unique_ptr<Unit2> help_;
    std::unique_ptr<Unit3> generic_;
    std::unique_ptr<Unit4> timeDialog_;
    std::unique_ptr<Unit5> tariffDialog_;
    std::unique_ptr<Unit6> trafficDialog_;
    std::unique_ptr<Unit7> billingDialog_;
};

}  // namespace minzaro::ui
