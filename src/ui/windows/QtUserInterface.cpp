/*
 * Shows the logic's messages, questions and dialogs as modal Qt boxes over one parent window and
 * hands the answers back as plain C++ values. Text comes in as UTF-8 through one helper, and typed
 * text goes back as UTF-8. Calls block in a nested event loop until the user closes the box. A
 * dialog is found by the address of its model in a map of view factories, so it must be registered
 * before it is first shown.
 */
#include "ui/windows/QtUserInterface.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ui/windows/Bind.h"

namespace minzaro::ui {

namespace {
// The length is passed along because a string_view need not end in a null byte.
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

// Only the "Ja" button gives true; Escape and the close box count as "Nein", the one button with a
// rejecting role.
bool QtUserInterface::question(std::string_view s) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Minzaro"), text(s),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Qt labels standard buttons in whatever language it has loaded, so the German captions are
    // set by hand.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

UserInterface::Answer QtUserInterface::questionWithCancel(std::string_view s) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Minzaro"), text(s),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent_);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Nein"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close box answer Cancel, so leaving the box is never taken for a "Nein".
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
    }
}

// An empty optional means the user cancelled, while OK on an empty line gives an empty string;
// callers can tell the two apart.
std::optional<std::string> QtUserInterface::askText(std::string_view label) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Minzaro"));
    dialog.setLabelText(text(label));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue().toStdString();
}

// A model without a registered view is passed over silently. Calling the map's entry fetches the
// window or builds it on first use, so a factory must not return null. The result of exec is
// dropped.
void QtUserInterface::showModal(ModalDialog& dialog) {
    const auto it = views_.find(&dialog);
    if (it == views_.end()) return;
    it->second()->exec();
}

}  // namespace minzaro::ui
