/*
 * Lays out the tariff dialog by hand as a grid of check boxes and line edits, each bound to one
 * field of the model. The layout is made once, in the constructor: a running x moves from left to
 * right, and a column becomes as wide as its widest content before the next one is placed. User
 * edits travel through the shared binding, while the two buttons call the model through the guard.
 * The model and the guard are held by reference and must outlive the window.
 */
#include "ui/windows/TariffWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <array>

#include "ui/windows/Bind.h"

namespace minzaro::ui {

namespace {

// The window's design sizes; a column grows when the desktop's font needs more.
constexpr int kClientWidth = 506;
constexpr int kClientHeight = 144;
constexpr int kMargin = 8;
constexpr int kActiveWidth = 56;
constexpr int kWeekdayWidth = 24;
constexpr int kTimeWidth = 72;
constexpr int kPriceWidth = 100;
constexpr int kColumnGap = 6;
constexpr int kRowHeight = 26;

// The position in this list is the weekday column passed to the model, so the order must match the
// model's, Monday first.
constexpr std::array<const char*, 7> kWeekdayHeadings{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
constexpr std::array<const char*, 3> kEditHeadings{"Zeit Von:", "Zeit Bis:", "Preis pro Minute:"};
// Runs parallel to kEditHeadings, and layOut picks the model's field by the same index: change the
// three together.
constexpr std::array<int, 3> kEditWidths{kTimeWidth, kTimeWidth, kPriceWidth};

QString name(const char* kind, int number) {
    return QString::fromLatin1(kind) + QString::number(number);
}

// Gives the design width unless the widget asks for more: a design of 24 with a hint of 31 gives
// 31.
int fitted(int designWidth, QWidget* widget) {
    return std::max(designWidth, widget->sizeHint().width());
}

}  // namespace

// The binding must be complete before layOut runs, because the controls are bound there.
TariffWindow::TariffWindow(TariffDialog& model, HandlerGuard& guard, QWidget* parent,
                           std::function<void()> userChanged)
    : QDialog(parent), model_(model), guard_(guard), binding_{guard, std::move(userChanged)} {
    setWindowTitle(QStringLiteral("Preis Einstellungen"));
    layOut();
}

void TariffWindow::layOut() {
    const int headingHeight = fontMetrics().height();
    // A temporary edit, never shown, tells how tall the desktop's style makes a line edit.
    const int editHeight = QLineEdit().sizeHint().height();
    // Keeps at least 4 pixels between the edits of two rows: an edit height of 21 leaves the row
    // at 26, one of 28 raises it to 32.
    const int rowHeight = std::max(kRowHeight, editHeight + 4);
    const int rowsTop = kMargin + headingHeight + 6;

    int activeWidth = kActiveWidth;
    std::array<QCheckBox*, TariffDialog::kRows> activeBoxes{};
    // The boxes are created and measured first and placed in a second pass, since the common width
    // is known only after the last one.
    for (int r = 0; r < TariffDialog::kRows; ++r) {
        auto* box = new QCheckBox(QStringLiteral("Aktiv"), this);
        box->setObjectName(name("CheckBox", r + 1));
        // Qualified: a std::string argument would let std::bind win the overload.
        ui::bind(box, model_.activeBox(r), binding_, "CheckBox" + std::to_string(r + 1) + "Click");
        activeWidth = fitted(activeWidth, box);
        activeBoxes.at(static_cast<std::size_t>(r)) = box;
    }
    for (int r = 0; r < TariffDialog::kRows; ++r) {
        activeBoxes.at(static_cast<std::size_t>(r))
            ->setGeometry(kMargin, rowsTop + r * rowHeight, activeWidth, editHeight);
    }

    int x = kMargin + activeWidth;
    for (int c = 0; c < TariffDialog::kColumns; ++c) {
        auto* heading =
            new QLabel(QString::fromLatin1(kWeekdayHeadings.at(static_cast<std::size_t>(c))), this);
        heading->setAlignment(Qt::AlignCenter);
        std::array<QCheckBox*, TariffDialog::kRows> boxes{};
        int width = fitted(kWeekdayWidth, heading);
        for (int r = 0; r < TariffDialog::kRows; ++r) {
            auto* box = new QCheckBox(this);
            // CheckBox1 to CheckBox3 are the "Aktiv" boxes, so the weekdays count on from 4, row
            // by row: with seven columns the first row has 4 to 10, and row 2, column 6 gives 4 +
            // 14 + 6 = 24.
            box->setObjectName(name("CheckBox", 4 + r * TariffDialog::kColumns + c));
            ui::bind(box, model_.weekdayBox(r, c), binding_,
                     box->objectName().toStdString() + "Click");
            width = fitted(width, box);
            boxes.at(static_cast<std::size_t>(r)) = box;
        }
        heading->setGeometry(x, kMargin, width, headingHeight);
        for (int r = 0; r < TariffDialog::kRows; ++r) {
            QCheckBox* box = boxes.at(static_cast<std::size_t>(r));
            const int boxWidth = box->sizeHint().width();
            // Centres the box under its heading: a box 16 wide in a column of 24 starts 4 pixels
            // in.
            box->setGeometry(x + (width - boxWidth) / 2, rowsTop + r * rowHeight, boxWidth,
                             editHeight);
        }
        x += width;
    }

    for (std::size_t e = 0; e < kEditHeadings.size(); ++e) {
        // The gap comes before each edit column, so it also parts the first one from the last
        // weekday.
        x += kColumnGap;
        auto* heading = new QLabel(QString::fromUtf8(kEditHeadings.at(e)), this);
        const int width = fitted(kEditWidths.at(e), heading);
        heading->setGeometry(x, kMargin, width, headingHeight);
        for (int r = 0; r < TariffDialog::kRows; ++r) {
            auto* edit = new QLineEdit(this);
            // Edits are numbered down the column, unlike the weekday boxes: with three rows the
            // from boxes are 1 to 3, the to boxes 4 to 6 and the price boxes 7 to 9.
            const int number = static_cast<int>(e) * TariffDialog::kRows + r + 1;
            edit->setObjectName(name("Edit", number));
            TextField& field = e == 0   ? model_.fromEdit(r)
                               : e == 1 ? model_.toEdit(r)
                                        : model_.priceEdit(r);
            ui::bind(edit, field, binding_, edit->objectName().toStdString() + "Change");
            edit->setGeometry(x, rowsTop + r * rowHeight, width, editHeight);
        }
        x += width;
    }
    // Here x is the right edge of the price column; if it reached 520, the window would grow from
    // 506 to 528.
    const int clientWidth = std::max(kClientWidth, x + kMargin);

    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("Button1"));
    // Buttons in a dialog are auto-default in Qt, so Enter on a focused Help would press it; now
    // Enter goes to OK.
    help->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    const int buttonsTop = rowsTop + TariffDialog::kRows * rowHeight + 4;
    const int buttonHeight = ok->sizeHint().height();
    // Both buttons share the width of the wider caption, 75 at the least.
    const int buttonWidth = std::max({75, help->sizeHint().width(), ok->sizeHint().width()});
    help->setGeometry(kMargin, buttonsTop, buttonWidth, buttonHeight);
    ok->setGeometry((clientWidth - buttonWidth) / 2, buttonsTop, buttonWidth, buttonHeight);
    setFixedSize(clientWidth, std::max(kClientHeight, buttonsTop + buttonHeight + kMargin));

    connect(help, &QPushButton::clicked, this,
            [this] { guard_.run("helpClicked", [this] { model_.helpClicked(); }); });
    // OK ends the showing whether or not the rows were accepted: a refusal re-opens
    // the dialog from the menu handler with the input kept.
    connect(ok, &QPushButton::clicked, this, [this] {
        guard_.run("okClicked", [this] { model_.okClicked(); });
        accept();
    });
}

}  // namespace minzaro::ui
