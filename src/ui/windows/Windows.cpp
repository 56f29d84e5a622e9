#include "ui/windows/Windows.h"

namespace minzaro::ui {

Windows::Windows(Program& program, HandlerGuard& guard, QtUserInterface& ui)
    : program_(program),
      guard_(guard),
      main_(std::make_unique<MainWindow>(program, guard)),
      generic_(std::make_unique<Unit3>(main_.get())),
      timeDialog_(std::make_unique<Unit4>(program.AboutBox1, guard, main_.get(), tickRequest())),
      tariffDialog_(std::make_unique<Unit5>(program.AboutBox2, guard, main_.get(), tickRequest())),
      trafficDialog_(
          std::make_unique<Unit6>(program.AboutBox3, guard, main_.get(), tickRequest())) {
    ui.setParentWindow(main_.get());
    // The help page is fixed text: built when first asked for, its fonts are not
    // held all day.
    ui.registerDialog(program.AboutBox, [this] {
        if (!help_) help_ = std::make_unique<Unit2>(main_.get());
        return help_.get();
    });
    ui.registerDialog(program.OKBottomDlg, generic_.get());
    ui.registerDialog(program.AboutBox1, timeDialog_.get());
    ui.registerDialog(program.AboutBox2, tariffDialog_.get());
    ui.registerDialog(program.AboutBox3, trafficDialog_.get());
    // Seldom opened: built when first asked for.
    ui.registerDialog(program.Billing, [this] {
        if (!billingDialog_)
            billingDialog_ =
                std::make_unique<Unit7>(program_.Billing, guard_, main_.get(), tickRequest());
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
    guard_.run("FormCreate", [this] { program_.start(); });
}

}  // namespace minzaro::ui
