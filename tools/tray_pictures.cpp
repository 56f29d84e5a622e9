// Draws the notification-area icon in both states, as a panel shows it with its
// tooltip open, into docs/tray-online.png and docs/tray-offline.png.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "model/MainWindowFields.h"
#include "ui/tray/TrayIcon.h"

namespace {

// Renders whatever icon and tooltip the tray holds at the time of the call, so the form must be
// set beforehand. Layouts reparent the widgets under the stack-allocated frame, which deletes them
// on return.
QImage picture(minzaro::ui::TrayIcon& tray) {
    QWidget frame;
    frame.setStyleSheet(QStringLiteral("background: #f4f4f4;"));
    auto* column = new QVBoxLayout(&frame);
    auto* panel = new QWidget;
    panel->setStyleSheet(QStringLiteral("background: #2b2b2b;"));
    auto* row = new QHBoxLayout(panel);
    row->addStretch();
    for (const int size : {16, 22, 32}) {
        auto* icon = new QLabel;
        icon->setPixmap(tray.icon().pixmap(size, size));
        row->addWidget(icon);
    }
    auto* tip = new QLabel(tray.toolTip());
    tip->setStyleSheet(QStringLiteral(
        "background: #ffffe1; color: black; border: 1px solid #767676; padding: 4px;"));
    column->addWidget(panel);
    column->addWidget(tip, 0, Qt::AlignRight);
    // The frame is never shown, so it takes its size from the layout here before being rendered
    // off-screen.
    frame.adjustSize();
    return frame.grab().toImage();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The default is relative to the working directory. The folder must already exist, as saving
    // an image does not create it.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    minzaro::MainWindowFields form;
    minzaro::ui::TrayIcon tray;
    // This is the tray's only link to the form; picture() sees the fields set below only through
    // it.
    tray.follow(form);
    form.connectionState.setText("Online");
    form.onlineTime.setText("00:42:17");
    form.trafficText.setText("3.27 MByte");
    const bool online = picture(tray).save(folder + QStringLiteral("/tray-online.png"));
    // Time and traffic keep their online values in the form for the second picture.
    form.connectionState.setText("Offline");
    const bool offline = picture(tray).save(folder + QStringLiteral("/tray-offline.png"));
    // Both saves have been tried by now, so one failure still leaves the other picture written but
    // gives exit code 1.
    return online && offline ? 0 : 1;
}
