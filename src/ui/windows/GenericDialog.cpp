/*
 * Lays out a fixed-size dialog by pixel positions: an empty frame, OK to accept and Cancel to
 * reject.
 */
#include "ui/windows/GenericDialog.h"

#include <QFrame>
#include <QPushButton>

namespace minzaro::ui {

GenericDialog::GenericDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OKBottomDlg"));
    setWindowTitle(QStringLiteral("Dialog"));

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 8, 281, 161);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(62, 180, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(150, 180, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The controls plus a margin of 8 pixels: 8 + 281 + 8 = 297 across and 180 + 25 + 8 = 213
    // down.
    setFixedSize(297, 213);
}

}  // namespace minzaro::ui
