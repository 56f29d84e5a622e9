/*
 * Builds the dialog's controls and ties each input to a field of the model, so that edits reach
 * the model while the user makes them and not only at OK. The two buttons settle what becomes of
 * those edits: each runs a model handler under the guard first and closes the dialog after it, OK
 * through accept() and the other through reject(). The dialog keeps references to the model and
 * the guard, so both must outlive it.
 */
#include "ui/windows/BillingWindow.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace minzaro::ui {

BillingWindow::BillingWindow(BillingDialog& model, HandlerGuard& guard, QWidget* parent,
                             std::function<void()> userChanged)
    : QDialog(parent), model_(model), guard_(guard), binding_{guard, std::move(userChanged)} {
    setObjectName(QStringLiteral("Abrechnung"));
    setWindowTitle(QStringLiteral("Abrechnung"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Zählt der Anbieter ab einem Tag im Monat, zählen die Limits, Warnungen, "
                       "\"Berechnen\" und die Statistik nur die Verbindungen ab diesem Tag. "
                       "Sonst zählt das ganze Protokoll."),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* on = new QCheckBox(QStringLiteral("Abrechnungstag verwenden"), this);
    on->setObjectName(QStringLiteral("CheckBox1"));
    bind(on, model.billingDayBox, binding_, "billingDayClicked");
    layout->addWidget(on);

    auto* dayRow = new QHBoxLayout;
    auto* dayLabel = new QLabel(QStringLiteral("Abrechnungstag:"), this);
    auto* day = new QLineEdit(this);
    day->setObjectName(QStringLiteral("Edit1"));
    // Two characters hold 31, but letters, 0 or 99 fit as well: no validator is set, so the range
    // is not checked while typing.
    day->setMaxLength(2);
    // The width follows the font: room for three zeros, one more than can be typed, and 12 pixels
    // for the frame and margins.
    day->setFixedWidth(day->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    dayLabel->setBuddy(day);
    bind(day, model.dayBox, binding_, "dayChanged");
    auto* dayNote = new QLabel(QStringLiteral("(1 bis 31; hat ein Monat den Tag nicht, "
                                              "gilt sein letzter)"),
                               this);
    dayRow->addWidget(dayLabel);
    dayRow->addWidget(day);
    dayRow->addWidget(dayNote);
    dayRow->addStretch();
    layout->addLayout(dayRow);

    auto* sent = new QCheckBox(QStringLiteral("Gesendete Daten mitzählen (der Anbieter zählt "
                                              "empfangene und gesendete Bytes)"),
                               this);
    sent->setObjectName(QStringLiteral("CheckBox2"));
    bind(sent, model.countSentBox, binding_, "countSentClicked");
    layout->addWidget(sent);

    auto* exact =
        new QCheckBox(QStringLiteral("Traffic genau zählen (1 KByte = 1024 Bytes)"), this);
    exact->setObjectName(QStringLiteral("ExactCount"));
    bind(exact, model.exactCountBox, binding_, "ExactCountClick");
    layout->addWidget(exact);

    auto* hangUp =
        new QCheckBox(QStringLiteral("Bei Erreichen eines Limits die Verbindung trennen"), this);
    hangUp->setObjectName(QStringLiteral("HangUpAtLimit"));
    bind(hangUp, model.hangUpBox, binding_, "HangUpAtLimitClick");
    layout->addWidget(hangUp);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // The handler runs before accept(), so the model has dealt with the values when exec()
        // returns to the caller. Its outcome is not looked at here; the window closes either way.
        guard_.run("okClicked", [this] { model_.okClicked(); });
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &BillingWindow::reject);
    layout->addWidget(buttons);
    // Ties the window to the layout's size hint: the user cannot resize it, and it grows when the
    // font or the texts need more room.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void BillingWindow::reject() {
    // QDialog leads Escape and a window close here too, so the model's handler belongs in this
    // override and not in the button's connection. It runs before the base call, which ends
    // exec().
    guard_.run("cancelClicked", [this] { model_.cancelClicked(); });
    QDialog::reject();
}

}  // namespace minzaro::ui
