#include "ui/tray/TrayIcon.h"

#include <QApplication>
#include <QEvent>

#include "ui/tray/ProgramIcon.h"

namespace minzaro::ui {

TrayIcon::TrayIcon(QObject* parent, Now now) : QSystemTrayIcon(parent), now_(std::move(now)) {
    // Where there is no panel that keeps the tooltip itself, Qt's own icon window shows
    // it on a tooltip event: the figures are brought up to date first.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    showState("Offline", "00:00:00", "0 KByte");
}

void TrayIcon::follow(MainWindowFields& form) {
    auto refresh = [this, &form] {
        showState(form.connectionState.text(), form.onlineTime.text(), form.trafficText.text());
    };
    followed_.clear();
    for (TextField* field : {&form.connectionState, &form.onlineTime, &form.trafficText})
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
    stateTip_ = QStringLiteral("Minzaro\nStatus: ") + QString::fromStdString(state);
    figures_.clear();
    if (online) {
        figures_ = QStringLiteral("\nOnline Zeit: ") + QString::fromStdString(onlineTime) +
                   QStringLiteral("\nTraffic ca.: ") + QString::fromStdString(traffic);
    }
    showToolTip();
}

void TrayIcon::setBudgetText(const std::string& budget) {
    const QString text = QString::fromStdString(budget);
    if (text == budget_) return;
    budget_ = text;
    showToolTip();
}

void TrayIcon::showToolTip(bool figuresNow) {
    const QString tip =
        stateTip_ + figures_ + (budget_.isEmpty() ? QString() : QLatin1Char('\n') + budget_);
    // A tooltip set again unchanged is still sent to the desktop's panel.
    if (tip == toolTip()) return;
    const QString shape = stateTip_ + (figures_.isEmpty() ? QString() : QStringLiteral("|f")) +
                          (budget_.isEmpty() ? QString() : QStringLiteral("|b"));
    const auto now = now_();
    if (shape == shownShape_ && !figuresNow && now - shownAt_ < kFiguresEvery) return;
    setToolTip(tip);
    shownShape_ = shape;
    shownAt_ = now;
}

bool TrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched->inherits("QSystemTrayIconSys"))
        showToolTip(true);
    return QSystemTrayIcon::eventFilter(watched, event);
}

}  // namespace minzaro::ui
