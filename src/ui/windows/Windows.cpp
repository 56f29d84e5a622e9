#include "ui/windows/Windows.h"

namespace minzaro::ui {

Windows::Windows(Program& program, HandlerGuard& guard, QtUserInterface& ui)
    : program_(program),
      guard_(guard),
      main_(std::make_unique<MainWindow>(program, guard)),
      generic_(std::make_unique<GenericDialog>(main_.get())),
      timeDialog_(std::make_unique<TimeLimitWindow>(program.timeLimitDialog, guard, main_.get(),
                                                    tickRequest())),
      tariffDialog_(
          std::make_unique<TariffWindow>(program.tariffDialog, guard, main_.get(), tickRequest())),
      trafficDialog_(std::make_unique<TrafficLimitWindow>(program.trafficLimitDialog, guard,
                                                          main_.get(), tickRequest())) {
    ui.setParentWindow(main_.get());
    // The help page is fixed text: built when first asked for, its fonts are not
    // held all day.
    ui.registerDialog(program.helpPage, [this] {
        if (!help_) help_ = std::make_unique<HelpWindow>(main_.get());
        return help_.get();
    });
    ui.registerDialog(program.unshownDialog, generic_.get());
    ui.registerDialog(program.timeLimitDialog, timeDialog_.get());
    ui.registerDialog(program.tariffDialog, tariffDialog_.get());
    ui.registerDialog(program.trafficLimitDialog, trafficDialog_.get());
    // Seldom opened: built when first asked for.
    ui.registerDialog(program.billingDialog, [this] {
        if (!billingDialog_)
            billingDialog_ = std::make_unique<BillingWindow>(program_.billingDialog, guard_,
                                                             main_.get(), tickRequest());
        return billingDialog_.get();
    });
}

Windows::~Windows() = default;

std::function<void()> Windows::tickRequest() {
    return [this] { main_->timers().requestTick(); };
}

void Windows::show(bool inTray) {
    // A window started minimised is never mapped: shown and hidden at the next tick, it
    // would flash on the screen. Without a notification area it shows as always, and
    // the tick minimises it.
    if (inTray && QSystemTrayIcon::isSystemTrayAvailable())
        main_->minimizeToTray();
    else
        main_->show();
    guard_.run("start", [this] { program_.start(); });
}

}  // namespace minzaro::ui
