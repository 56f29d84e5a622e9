#pragma once

#include "limits/BillingDialog.h"
#include "limits/TimeLimitDialog.h"
#include "limits/TrafficLimitDialog.h"
#include "tariffs/TariffDialog.h"
#include "tracking/HelpPage.h"
#include "tracking/Services.h"
#include "tracking/Tracker.h"

namespace minzaro {

// All windows' models, alive for the whole run.
struct Program {
    explicit Program(Services& services)
        : timeLimitDialog(services.settings, services.ui),
          tariffDialog(services.settings, services.ui),
          trafficLimitDialog(services.settings, services.ui),
          tracker(services, helpPage, timeLimitDialog, tariffDialog, trafficLimitDialog),
          billingDialog(services.settings, services.ui, tracker.state),
          ui_(services.ui) {
        timeLimitDialog.edit(tracker.watch.limits());
        trafficLimitDialog.edit(tracker.watch.limits());
    }

    // The main window is created first; its creation starts the traffic meter.
    void start() { tracker.start(); }

    // The dialogs' timers: their deferred loads and the tariff table's mirroring.
    void dialogTimers() {
        timeLimitDialog.timerStep();
        tariffDialog.timerStep();
        trafficLimitDialog.timerStep();
        billingDialog.timerStep();
    }

    // "Abr&echnung Einstellungen".
    void showBillingDialog() { minzaro::showBillingDialog(billingDialog, ui_); }

    HelpPage helpPage;                      // the help page
    UnshownDialog unshownDialog;            // created, never shown
    TimeLimitDialog timeLimitDialog;        // the time limit
    TariffDialog tariffDialog;              // the tariff table
    TrafficLimitDialog trafficLimitDialog;  // the traffic limit
    Tracker tracker;                        // the main window and its tick
    BillingDialog billingDialog;

private:
    UserInterface& ui_;
};

}  // namespace minzaro
