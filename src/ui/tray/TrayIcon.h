#pragma once

#include <QSystemTrayIcon>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "model/MainWindowFields.h"
#include "model/Signal.h"

namespace minzaro::ui {

// The main window's icon in the notification area. It shows whether a connection
// is up, and its tooltip gives the online time and traffic of the connection in
// progress, as the main window's "Online-Status" group does.
//
// Each change of the tooltip is a message to the desktop's panel, which wakes the
// panel and the session bus. So the tooltip changes at once when the state does (a
// connection up or down, the budget line coming or going), and with the figures alone
// at most every ten seconds, or as soon as the user points at the icon where the panel
// asks the program for its tooltip.
class TrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    using Now = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kFiguresEvery{10};

    explicit TrayIcon(QObject* parent = nullptr, Now now = &std::chrono::steady_clock::now);

    // Follows the state, online clock and traffic fields of the main window until
    // the icon is destroyed or follows another window.
    void follow(MainWindowFields& form);

    // Shows the given texts of the state, online clock and traffic fields.
    void showState(const std::string& state, const std::string& onlineTime,
                   const std::string& traffic);
    [[nodiscard]] bool showsOnline() const { return online_; }
    // A last line of the tooltip: the daily budget while a limit is on, else empty.
    void setBudgetText(const std::string& budget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showToolTip(bool figuresNow = false);

    Now now_;
    std::vector<Connection> followed_;
    QString stateTip_;
    QString figures_;
    QString budget_;
    QString shownShape_;  // which lines the tooltip on the panel has
    std::chrono::steady_clock::time_point shownAt_;
    bool online_ = false;
    bool iconSet_ = false;
};

}  // namespace minzaro::ui
