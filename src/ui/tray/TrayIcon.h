#pragma once

#include <QSystemTrayIcon>
#include <string>
#include <vector>

#include "model/MainForm.h"
#include "model/Signal.h"

namespace minzaro::ui {

// The main window's icon in the notification area. It shows whether a connection
// is up, and its tooltip gives the online time and traffic of the connection in
// progress, as the main window's "Online-Status" group does.
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    explicit TrayIcon(QObject* parent = nullptr);

    // Follows the state, online clock and traffic fields of the main window until
    // the icon is destroyed or follows another window.
    void follow(MainForm& form);

    // Shows the given texts of the state, online clock and traffic fields.
    void showState(const std::string& state, const std::string& onlineTime,
                   const std::string& traffic);
    [[nodiscard]] bool showsOnline() const { return online_; }
    // A last line of the tooltip: the daily budget while a limit is on, else empty.
    void setBudgetText(const std::string& budget);

private:
    void showToolTip();

    std::vector<Connection> followed_;
    QString stateTip_;
    QString budget_;
    bool online_ = false;
    bool iconSet_ = false;
};

}  // namespace minzaro::ui
