#pragma once

#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <memory>

#include "tracking/ConnectionChoice.h"
#include "tracking/HandlerGuard.h"

namespace minzaro::ui {

// The "Verbindungen" dialog: the machine's links, a box per link that makes it count
// as a paid connection, and the choice of the link the meter measures. Everything is
// reached with Tab, Space and the arrow keys, and through the accessibility interface
// by name ("wwan0", "wwan0 messen", "Automatisch messen").
class ConnectionsDialog : public QDialog {
    Q_OBJECT
public:
    ConnectionsDialog(ConnectionChoice& model, HandlerGuard& guard, QWidget* parent = nullptr);

    // Reads the links and settings afresh, then shows the dialog modally.
    int exec() override;
    void accept() override;

private:
    void buildRows();

    ConnectionChoice& model_;
    HandlerGuard& guard_;
    QWidget* rows_ = nullptr;
    QLabel* patterns_ = nullptr;
};

// "&Verbindungen …" at the end of the menu "&Optionen".
void addConnectionsMenu(QMainWindow& window, ConnectionChoice& model, HandlerGuard& guard);

}  // namespace minzaro::ui
