#include "ui/windows/QtUserInterface.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/windows/Bind.h"

namespace minzaro::ui {

namespace {
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

void QtUserInterface::information(std::string_view s) {
    QMessageBox::information(parent_, QStringLiteral("Minzaro"), text(s));
}

void QtUserInterface::error(std::string_view s) {
    QMessageBox::critical(parent_, QStringLiteral("Fehler"), text(s));
}

void QtUserInterface::message(std::string_view s) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Minzaro"), text(s), QMessageBox::Ok,
                    parent_);
    box.exec();
}

bool QtUserInterface::question(std::string_view s) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Minzaro"), text(s),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void QtUserInterface::showModal(ModalDialog& dialog) {
    const auto it = views_.find(&dialog);
    if (it == views_.end()) return;
    it->second()->exec();
}

}  // namespace minzaro::ui
