/*
 * Holds the common frame of a limit dialog. The constructor sets only window flags and font;
 * build() then makes the controls from a layout and binds them to the model, which must outlive
 * them. The OK handler lives in its button's connection, while the cancel handler and its name are
 * stored, because reject() is reached by Escape and a window close as well as by the button.
 */
#include "ui/windows/LimitDialogView.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "ui/windows/OriginalLayout.h"

namespace minzaro::ui {

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// A control keeps its place but never gets narrower than its text needs.
void place(QWidget* widget, int x, int y, int width, int height) {
    // The size hint depends on font and style: a button 75 wide whose text asks for 90 becomes 90,
    // growing to the right from its fixed x.
    const QSize hint = widget->sizeHint();
    widget->setGeometry(x, y, std::max(width, hint.width()), std::max(height, hint.height()));
}

}  // namespace

LimitDialogView::LimitDialogView(HandlerGuard& guard, QWidget* parent,
                                 std::function<void()> userChanged)
    : QDialog(parent), guard_(guard), binding_{guard, std::move(userChanged)} {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    useOriginalDialogFont(*this);
}

QLabel* LimitDialogView::label(const char* objectName, const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromLatin1(objectName));
    l->move(x, y);
    l->adjustSize();
    return l;
}

void LimitDialogView::build(const Layout& layout, LimitDialog& model, std::function<void()> ok,
                            std::function<void()> cancel, const char* okName,
                            const char* cancelName) {
    setWindowTitle(layout.caption);
    cancel_ = std::move(cancel);
    cancelName_ = cancelName;

    auto* box1 = new QCheckBox(QStringLiteral("Funktion anschalten"), this);
    box1->setObjectName(QStringLiteral("CheckBox1"));
    place(box1, 120, 16, 129, 17);
    bind(box1, model.functionBox, binding_, "functionClicked");

    auto* box2 = new QCheckBox(QStringLiteral("Verbindung Trennen?"), this);
    box2->setObjectName(QStringLiteral("CheckBox2"));
    place(box2, 120, 0, 121, 17);
    bind(box2, model.hangUpBox, binding_, "hangUpClicked");
    // Out of the user's reach, yet still bound, so it goes on following its field.
    box2->hide();

    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit1"));
    // Not sized through place(): the box stays 41 by 21 whatever its hint asks for.
    edit->setGeometry(layout.edit.x(), layout.edit.y(), 41, 21);
    bind(edit, model.limitBox, binding_, "limitChanged");

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QString::fromLatin1(okName));
    place(okButton, layout.okButton.x(), layout.okButton.y(), kButtonWidth, kButtonHeight);
    okButton->setDefault(true);
    // okName is captured as a bare pointer, so it must point to text that lasts as long as the
    // button, such as a literal. The handler runs before accept() ends the dialog.
    connect(okButton, &QPushButton::clicked, this, [this, ok = std::move(ok), okName] {
        runGuarded(okName, ok);
        accept();
    });

    auto* cancelButton = new QPushButton(QStringLiteral("Abrechen"), this);
    cancelButton->setObjectName(QString::fromLatin1(cancelName));
    place(cancelButton, layout.cancelButton.x(), layout.cancelButton.y(), kButtonWidth,
          kButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &LimitDialogView::reject);

    fixSizeAroundControls(*this, layout.clientWidth, layout.clientHeight);
}

void LimitDialogView::reject() {
    runGuarded(cancelName_.c_str(), cancel_);
    QDialog::reject();
}

void LimitDialogView::runGuarded(const char* name, const std::function<void()>& handler) {
    // Calling an empty std::function throws, so without a handler, or before build() has stored
    // one, the dialog just closes.
    if (handler) guard_.run(name, handler);
}

}  // namespace minzaro::ui
