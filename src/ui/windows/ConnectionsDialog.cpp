/*
 * Shows the machine's links as a grid of bound controls that is rebuilt each time the model fires
 * rowsChanged. The constructor builds only the fixed frame and subscribes to that signal; exec()
 * has the model read its rows before the dialog appears. Ticks go to the model's fields at once,
 * and accept() runs the model's OK handler. The menu entry creates the dialog on first use and
 * reuses it afterwards, so old rows have to be torn down before new ones are made.
 */
#include "ui/windows/ConnectionsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/windows/Bind.h"
#include "ui/windows/ConnectionOwner.h"

namespace minzaro::ui {

namespace {

QLabel* cell(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

QString stateText(const ConnectionChoiceRow& row) {
    // Presence is tested first: a row can stand for a link the machine lacks at the moment, and
    // its up flag is then ignored.
    if (!row.present) return QStringLiteral("nicht vorhanden");
    return row.link.up ? QStringLiteral("verbunden") : QStringLiteral("getrennt");
}

}  // namespace

ConnectionsDialog::ConnectionsDialog(ConnectionChoice& model, HandlerGuard& guard, QWidget* parent)
    : QDialog(parent), model_(model), guard_(guard) {
    setObjectName(QStringLiteral("Verbindungen"));
    setWindowTitle(QStringLiteral("Verbindungen"));
    auto* layout = new QVBoxLayout(this);
    auto* intro =
        new QLabel(QStringLiteral("Als bezahlte Verbindung zählen PPP-Einwahlen, Verbindungen, die "
                                  "NetworkManager getaktet nennt, und die hier angekreuzten."),
                   this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    rows_ = new QWidget(this);
    rows_->setObjectName(QStringLiteral("Links"));
    layout->addWidget(rows_);
    patterns_ = new QLabel(this);
    patterns_->setObjectName(QStringLiteral("Patterns"));
    patterns_->setWordWrap(true);
    layout->addWidget(patterns_);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // The roles given above decide which signal a button raises. AcceptRole leads to accept() and
    // its model handler, RejectRole to the reject() of QDialog, which tells the model nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectionsDialog::reject);
    layout->addWidget(buttons);

    // Connected last, because buildRows() uses both rows_ and patterns_.
    keepWhileAlive(this, model_.rowsChanged.connect([this] { buildRows(); }));
}

int ConnectionsDialog::exec() {
    // The rows are read before the base call, which blocks until the dialog is closed.
    guard_.run("VerbindungenShow", [this] { model_.readRows(); });
    return QDialog::exec();
}

void ConnectionsDialog::accept() {
    guard_.run("okClicked", [this] { model_.okClicked(); });
    QDialog::accept();
}

// The lines are made anew at each opening: the links come and go. All choice buttons
// share one parent, so that they exclude each other and the arrow keys move among them.
void ConnectionsDialog::buildRows() {
    // A widget takes one layout, so the old one must go before the new grid is made. Deleting a
    // layout leaves its widgets alive; the loop removes them, and with them the connections kept
    // on them. On the first call layout() is null and the delete does nothing.
    delete rows_->layout();
    for (QWidget* child : rows_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    auto* grid = new QGridLayout(rows_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    // Each bind() copies this into its control's lambda, so the local may go out of scope. The
    // guard is held by reference and must outlive the controls.
    const Binding binding{guard_, {}};
    int line = 0;
    // Six headers for columns 0 to 5. A new column also changes the loop bound below and the
    // column span of 6 given to the automatic button.
    const char* headers[] = {"Verbindung", "Art", "Getaktet", "Zustand", "Zählt", "Messen"};
    for (int column = 0; column < 6; ++column) {
        auto* header = cell(rows_, QString::fromUtf8(headers[column]));
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        grid->addWidget(header, line, column);
    }
    ++line;
    for (const auto& rowPointer : model_.rows()) {
        // The bindings and the lambda below keep references into the row, so it must stay in place
        // while its widgets can still fire.
        ConnectionChoiceRow& row = *rowPointer;
        const QString name = qs(row.link.name);
        auto* counted = new QCheckBox(name, rows_);
        counted->setObjectName(name);
        counted->setToolTip(
            QStringLiteral("Angekreuzt zählt %1 als bezahlte Verbindung.").arg(name));
        counted->setAccessibleDescription(counted->toolTip());
        bind(counted, row.counted, binding, "CountedClick");
        grid->addWidget(counted, line, 0);
        grid->addWidget(cell(rows_, qs(row.link.kind)), line, 1);
        grid->addWidget(
            cell(rows_, row.link.metered ? QStringLiteral("ja") : QStringLiteral("nein")), line, 2);
        grid->addWidget(cell(rows_, stateText(row)), line, 3);
        auto* counts = cell(rows_, {});
        // The text is worked out from the whole row, so a tick can change it; viewChanged of the
        // counted field renews it. The connection is kept on the label and not on the dialog, so
        // it ends when the rows are rebuilt.
        auto showCounts = [counts, &row] {
            counts->setText(qs(ConnectionChoice::countsText(row)));
        };
        showCounts();
        keepWhileAlive(counts, row.counted.viewChanged.connect(showCounts));
        grid->addWidget(counts, line, 4);
        auto* measured = new QRadioButton(rows_);
        measured->setObjectName(name + QStringLiteral(" messen"));
        measured->setAccessibleName(name + QStringLiteral(" messen"));
        measured->setToolTip(QStringLiteral("Der Zähler misst %1.").arg(name));
        // Choosing one radio button clears the one chosen before, and toggled fires for both.
        // Moving the choice from the first link to the second sets the first field to false and
        // the second to true.
        bind(measured, row.measured, binding, "MeasuredClick");
        grid->addWidget(measured, line, 5, Qt::AlignHCenter);
        ++line;
    }
    auto* automatic = new QRadioButton(
        QStringLiteral("Automatisch messen: die bezahlte Verbindung, sonst der erste Adapter"),
        rows_);
    automatic->setObjectName(QStringLiteral("Automatisch messen"));
    automatic->setAccessibleName(QStringLiteral("Automatisch messen"));
    bind(automatic, model_.automatic, binding, "AutomaticClick");
    grid->addWidget(automatic, line, 0, 1, 6);

    // The patterns are joined with single blanks: "ppp*" and "wwan1" give "ppp* wwan1". Without
    // patterns the label is hidden, so that no heading stands there alone.
    QString patterns;
    for (const std::string& pattern : model_.patterns())
        patterns += (patterns.isEmpty() ? "" : " ") + qs(pattern);
    patterns_->setText(patterns.isEmpty()
                           ? QString()
                           : QStringLiteral("Von Hand eingetragene Muster, die bleiben: ") +
                                 patterns);
    patterns_->setVisible(!patterns.isEmpty());
    // The dialog is reused, and would otherwise keep its old height after links have gone.
    adjustSize();
}

void addConnectionsMenu(QMainWindow& window, ConnectionChoice& model, HandlerGuard& guard) {
    for (QAction* action : window.menuBar()->actions()) {
        // The menu is found by its visible text, the & included, so this must match the menu's
        // title exactly; without a match no entry is added.
        if (action->text() != QStringLiteral("&Optionen") || action->menu() == nullptr) continue;
        action->menu()->addAction(QStringLiteral("&Verbindungen …"), &window,
                                  [&window, &model, &guard] {
                                      guard.run("VerbindungenClick", [&window, &model, &guard] {
                                          // The dialog is a child of the window, so later clicks
                                          // find the one the first click created.
                                          auto* dialog = window.findChild<ConnectionsDialog*>();
                                          if (dialog == nullptr)
                                              dialog = new ConnectionsDialog(model, guard, &window);
                                          dialog->exec();
                                      });
                                  });
        return;
    }
}

}  // namespace minzaro::ui
