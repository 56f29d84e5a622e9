/*
 * Provides the common view of the limit dialogs and a time-limit dialog built on it. The base
 * constructor sets the window flags and the font, the derived one places its captions, and a
 * single call of build then adds and binds the controls, wires the buttons and fixes the size.
 * Captions must therefore be placed before build, which measures them. OK runs its handler and
 * accepts; the Cancel button and Escape both end in reject, which runs the cancel handler.
 */
#include "ui/windows/Unit4.h"

#include <QApplication>
#include <QFont>
#include <algorithm>

#include "ui/windows/Bind.h"

namespace minzaro::ui {

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMargin = 8;

// A control keeps its place but never gets narrower than its text needs.
void place(QWidget* widget, int x, int y, int width, int height) {
    const QSize hint = widget->sizeHint();
    widget->setGeometry(x, y, std::max(width, hint.width()), std::max(height, hint.height()));
}

}  // namespace

LimitDialogView::LimitDialogView(HandlerGuard& guard, QWidget* parent,
                                 std::function<void()> userChanged)
    : QDialog(parent), guard_(guard), binding_{guard, std::move(userChanged)} {
    // No close button is asked for, so the user leaves by OK, Cancel or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The original's dialog font is narrower than the desktop's: at this size the
    // captions stay close to the original's pixel layout.
    QFont font = QApplication::font();
    font.setPixelSize(11);
    setFont(font);
}

QLabel* LimitDialogView::label(const char* objectName, const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setObjectName(QString::fromLatin1(objectName));
    l->move(x, y);
    l->adjustSize();
    return l;
}

void LimitDialogView::build(const Layout& layout, TextField& number, CheckField& functionOn,
                            CheckField& hangUp, std::function<void()> ok,
                            std::function<void()> cancel, const char* okName,
                            const char* cancelName) {
    setWindowTitle(layout.caption);
    // Kept in the object because reject also runs on Escape, where no button's lambda could supply
    // them.
    cancel_ = std::move(cancel);
    cancelName_ = cancelName;

    auto* box1 = new QCheckBox(QStringLiteral("Funktion anschalten"), this);
    box1->setObjectName(QStringLiteral("CheckBox1"));
    place(box1, 120, 16, 129, 17);
    bind(box1, functionOn, binding_, "CheckBox1Click");

    auto* box2 = new QCheckBox(QStringLiteral("Verbindung Trennen?"), this);
    box2->setObjectName(QStringLiteral("CheckBox2"));
    place(box2, 120, 0, 121, 17);
    bind(box2, hangUp, binding_, "CheckBox2Click");
    // The box is bound but never on view; childrenRect skips hidden children, so it does not
    // affect the window's size.
    box2->hide();

    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit1"));
    // Set directly rather than through place, whose size hint could widen the edit over the unit
    // caption: at x 48 it ends at 89, just short of the "Stunde(n)" at 96.
    edit->setGeometry(layout.edit.x(), layout.edit.y(), 41, 21);
    bind(edit, number, binding_, "Edit1Change");

    auto* okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QString::fromLatin1(okName));
    place(okButton, layout.okButton.x(), layout.okButton.y(), kButtonWidth, kButtonHeight);
    okButton->setDefault(true);
    // The name is captured as a bare pointer, so it must outlive the window, as a string literal
    // does.
    connect(okButton, &QPushButton::clicked, this, [this, ok = std::move(ok), okName] {
        runGuarded(okName, ok);
        // Closes the dialog whatever the handler did, and does not pass through reject, so the
        // cancel handler stays out of it.
        accept();
    });

    auto* cancelButton = new QPushButton(QStringLiteral("Abrechen"), this);
    cancelButton->setObjectName(QString::fromLatin1(cancelName));
    place(cancelButton, layout.cancelButton.x(), layout.cancelButton.y(), kButtonWidth,
          kButtonHeight);
    connect(cancelButton, &QPushButton::clicked, this, &LimitDialogView::reject);

    // Grow the window where the desktop's font needs more room than the original's.
    QRect used = childrenRect();
    used.adjust(0, 0, kMargin, kMargin);
    // The "Funktion anschalten" box starts at 120 and is at least 129 wide, so with the margin the
    // window is at least 257 wide even where the layout asks for 249.
    setFixedSize(std::max(layout.clientWidth, used.right() + 1),
                 std::max(layout.clientHeight, used.bottom() + 1));
}

// Overrides the dialog's own reject, so that Escape tells the model just as the Cancel button
// does. The handler runs first, while the dialog is still open.
void LimitDialogView::reject() {
    runGuarded(cancelName_.c_str(), cancel_);
    QDialog::reject();
}

// An empty handler is skipped, since calling an empty std::function would throw.
void LimitDialogView::runGuarded(const char* name, const std::function<void()>& handler) {
    if (handler) guard_.run(name, handler);
}

Unit4::Unit4(TAboutBox1& model, HandlerGuard& guard, QWidget* parent,
             std::function<void()> userChanged)
    : LimitDialogView(guard, parent, std::move(userChanged)) {
    setObjectName(QStringLiteral("AboutBox1"));
    label("Label1", "Zeitlimit festlegen.", 16, 16);
    label("Label3", "5 Minuten vor abgelaufener Zeit,", 16, 40);
    label("Label5", "wird eine wav abgespielt.", 16, 56);
    label("Label2", "Nach", 16, 88);
    label("Label4", "Stunde(n)", 96, 88);
    // The three pairs place the edit, OK and Cancel. The buttons end at 112 + 25 = 137, so the
    // margin of 8 makes the window at least 145 high. The handlers refer to the model, which must
    // outlive the window.
    build(
        {QStringLiteral("Zeit Einstellungen"), 249, 144, {48, 80}, {38, 112}, {136, 112}},
        model.Edit1, model.CheckBox1, model.CheckBox2, [&model] { model.OKButtonClick(); },
        [&model] { model.Button1Click(); }, "OKButton", "Button1");
}

}  // namespace minzaro::ui
