#include "ui/tray/TrayIcon.h"

#include "ui/tray/ProgramIcon.h"

namespace minzaro::ui {

TrayIcon::TrayIcon(QObject* parent) : QSystemTrayIcon(parent) {
    showState("Offline", "00:00:00", "0 KByte");
}

void TrayIcon::follow(MainForm& form) {
    auto refresh = [this, &form] {
        showState(form.Label1.text(), form.Label20.text(), form.Label26.text());
    };
    followed_.clear();
    for (TextField* field : {&form.Label1, &form.Label20, &form.Label26})
        followed_.push_back(field->viewChanged.connect(refresh));
    refresh();
}

void TrayIcon::showState(const std::string& state, const std::string& onlineTime,
                         const std::string& traffic) {
    // "Online" and "Proxyserver" both mean a connection is up and being counted.
    const bool online = state != "Offline";
    if (online != online_ || !iconSet_) {
        setIcon(connectionIcon(online));
        online_ = online;
        iconSet_ = true;
    }
    QString tip = QStringLiteral("Minzaro\nStatus: ") + QString::fromStdString(state);
    if (online) {
        tip += QStringLiteral("\nOnline Zeit: ") + QString::fromStdString(onlineTime) +
               QStringLiteral("\nTraffic ca.: ") + QString::fromStdString(traffic);
    }
    stateTip_ = tip;
    showToolTip();
}

void TrayIcon::setBudgetText(const std::string& budget) {
    const QString text = QString::fromStdString(budget);
    if (text == budget_) return;
    budget_ = text;
    showToolTip();
}

void TrayIcon::showToolTip() {
    const QString tip = budget_.isEmpty() ? stateTip_ : stateTip_ + QLatin1Char('\n') + budget_;
    // A tooltip set again unchanged is still sent to the desktop's panel.
    if (tip != toolTip()) setToolTip(tip);
}

}  // namespace minzaro::ui
