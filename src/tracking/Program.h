#pragma once

#include "limits/BillingDialog.h"
#include "limits/TimeLimitDialog.h"
#include "limits/TrafficLimitDialog.h"
#include "tracking/HelpPage.h"
#include "tariffs/TariffDialog.h"
#include "tracking/Services.h"
#include "tracking/Tracker.h"

namespace minzaro {

// All windows' models, alive for the whole run.
struct Program {
    explicit Program(Services& services)
        : AboutBox1(services.settings, services.ui),
          AboutBox2(services.settings, services.ui),
          AboutBox3(services.settings, services.ui),
          Form1(services, AboutBox, AboutBox1, AboutBox2, AboutBox3),
          Billing(services.settings, services.ui, Form1.state),
          ui_(services.ui) {}

    // The main window is created first; its creation starts the traffic meter.
    void start() { Form1.FormCreate(); }

    // The dialogs' timers: their deferred loads and the tariff table's mirroring.
    void dialogTimers() {
        AboutBox1.Timer1Timer();
        AboutBox2.Timer1Timer();
        AboutBox3.Timer1Timer();
        Billing.Timer1Timer();
    }

    // "Abr&echnung Einstellungen".
    void Abrechnung1Click() { minzaro::Abrechnung1Click(Billing, ui_); }

    TAboutBox AboutBox;        // the help page
    TOKBottomDlg OKBottomDlg;  // created, never shown
    TAboutBox1 AboutBox1;      // the time limit
    TAboutBox2 AboutBox2;      // the tariff table
    TAboutBox3 AboutBox3;      // the traffic limit
    TForm1 Form1;              // the main window and its tick
    BillingDialog Billing;

private:
    UserInterface& ui_;
};

}  // namespace minzaro
