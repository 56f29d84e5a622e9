#pragma once

#include <QSystemTrayIcon>
#include <string>

#include "model/MainForm.h"

namespace minzaro::ui {

// The main window's icon in the notification area. It shows whether a connection
// is up, and its tooltip gives the online time and traffic of the connection in
// progress, as the main window's "Online-Status" group does.
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

    // Follows the state, online clock and traffic fields of the main window; call
    // it after the window's own labels are bound to them.
    void follow(MainForm& form);

    // Shows the given texts of the state, online clock and traffic fields.
    void showState(const std::string& state, const std::string& onlineTime,
                   const std::string& traffic);
    [[nodiscard]] bool showsOnline() const { return online_; }
    // A last line of the tooltip: the daily budget while a limit is on, else empty.
    void setBudgetText(const std::string& budget);

private:
    void showToolTip();

    QString stateTip_;
    QString budget_;
    bool online_ = false;
    bool iconSet_ = false;
};

}  // namespace minzaro::ui
