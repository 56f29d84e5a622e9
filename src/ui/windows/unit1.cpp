#include "ui/windows/unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QShowEvent>
#include <QStatusBar>
#include <QTreeView>

#include "ui/statistik/UsageModule.h"
#include "ui/tray/ProgramIcon.h"
#include "ui/windows/Bind.h"
#include "ui/windows/ListModel.h"
#include "ui/windows/StartAtLogin.h"

namespace minzaro::ui {

namespace {

constexpr int kClientWidth = 519;
constexpr int kClientHeight = 385;
constexpr int kStatusBarHeight = 19;

// A label whose text changes while the window is open (the clock, the online time, the
// traffic). Drawn transparent, each change would have Qt paint everything beneath it
// again: the window's background and the group box with its frame. So it keeps a
// picture of what lies beneath it, taken once, and paints only itself: that picture and
// its text. The picture is taken again when the label moves or the look changes.
class FigureLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (taking_) return;
        if (!beneath_.isNull()) {
            QPainter painter(this);
            painter.drawPixmap(0, 0, beneath_);
        } else if (!takeQueued_) {
            takeQueued_ = true;
            // Not from inside a paint: Qt does not render a window within its own paint.
            QMetaObject::invokeMethod(
                this, [this] { takeBeneath(); }, Qt::QueuedConnection);
        }
        QLabel::paintEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        forgetBeneath();
    }
    void moveEvent(QMoveEvent* event) override {
        QLabel::moveEvent(event);
        forgetBeneath();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
            event->type() == QEvent::EnabledChange)
            forgetBeneath();
    }

private:
    void forgetBeneath() {
        if (beneath_.isNull()) return;
        beneath_ = QPixmap();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        update();
    }
    void takeBeneath() {
        takeQueued_ = false;
        if (!isVisible() || size().isEmpty()) return;
        QWidget* top = window();
        const qreal ratio = devicePixelRatioF();
        QPixmap picture(size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        taking_ = true;
        top->render(&picture, QPoint(), QRegion(QRect(mapTo(top, QPoint(0, 0)), size())),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
        taking_ = false;
        beneath_ = picture;
        // Opaque now: a change of the text no longer paints the widgets beneath.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
    }

    QPixmap beneath_;
    bool taking_ = false;
    bool takeQueued_ = false;
};

QGroupBox* group(QWidget* parent, const char* title, int x, int y, int w, int h) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setGeometry(x, y, w, h);
    return box;
}

}  // namespace

MainWindow::MainWindow(Program& program, HandlerGuard& guard)
    : program_(program), form1_(program.Form1), guard_(guard), timers_(program, guard) {
    setWindowTitle(QStringLiteral("Minzaro  V 1.3"));
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The original's dialog font is narrower than the desktop's: a slightly smaller
    // font keeps every caption inside the original's pixel layout.
    QFont font = QApplication::font();
    font.setPixelSize(10);
    setFont(font);

    auto* client = new QWidget(this);
    buildControls(client);
    setCentralWidget(client);
    buildMenu();
    buildStatusBar();
    client->setFixedSize(kClientWidth, kClientHeight - kStatusBarHeight);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(160, 330);

    tray_.follow(form1_.form);
    connect(&tray_, &QSystemTrayIcon::activated, this, &MainWindow::restoreFromTray);
    form1_.ApplicationEvents1Minimize = [this] { minimizeToTray(); };
    timers_.start();
}

QLabel* MainWindow::label(QWidget* parent, const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel* MainWindow::label(QWidget* parent, TextField& field, int x, int y) {
    // Looks transparent, as a caption on a group box does: the box's shading and its
    // frame, which the labels reach, show through.
    auto* l = new FigureLabel(parent);
    l->move(x, y);
    l->setMinimumWidth(88);
    bind(l, field);
    l->adjustSize();
    l->resize(90, l->height());
    return l;
}

void MainWindow::buildControls(QWidget* client) {
    MainForm& f = form1_.form;
    const Binding edits = binding();
    label(client, "Datum:", 8, 9);
    label(client, "Zeit von:", 62, 9);
    label(client, "Zeit bis:", 115, 9);
    label(client, "Dauer:", 164, 9);

    auto* edit3 = new QLineEdit(client);
    edit3->setGeometry(8, 27, 321, 21);
    edit3->setReadOnly(true);
    edit3->setCursor(Qt::ForbiddenCursor);
    bind(edit3, f.Edit3, edits, "Edit3Change");

    auto* list = new QTreeView(client);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setGeometry(8, 48, 321, 316);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setModel(new ListModel(f.ListView1, {"Datum", "Von", "Bis", "Dauer", "Traffic"}, list));
    // The original's column widths, widened where the desktop's font needs more
    // room for a date or a time.
    const QFontMetrics metrics(font());
    auto fit = [&metrics](int width, const char* sample) {
        return std::max(width, metrics.horizontalAdvance(QString::fromLatin1(sample)) + 14);
    };
    const int widths[] = {fit(62, "00.00.0000"), fit(55, "00:00:00"), fit(55, "00:00:00"),
                          fit(45, "00:00"), 84};
    for (int c = 0; c < 5; ++c)
        list->setColumnWidth(c, widths[c]);
    list->header()->setStretchLastSection(false);

    auto* online = group(client, "Online-Status", 344, 0, 169, 89);
    label(online, "Status:", 10, 18);
    label(online, f.Label1, 78, 18);
    label(online, "Online Zeit:", 10, 34);
    label(online, f.Label20, 78, 34);
    label(online, "Traffic ca.:", 10, 50);
    label(online, f.Label26, 78, 50);
    label(online, "Speed ca.:", 10, 66);
    label(online, f.Label28, 78, 66);

    auto* time = group(client, "Zeit", 344, 96, 169, 57);
    label(time, "Datum:", 35, 16);
    label(time, f.Label14, 83, 16);
    label(time, "Uhrzeit:", 35, 32);
    label(time, f.Label15, 83, 32);

    auto* settings = group(client, "Einstellungen", 344, 160, 169, 113);
    auto* box1 = new QCheckBox(QStringLiteral("&Automatisch Speichern"), settings);
    box1->setObjectName(QStringLiteral("CheckBox1"));
    box1->move(8, 16);
    bind(box1, f.CheckBox1, edits, "CheckBox1Click");
    auto* box2 = new QCheckBox(QStringLiteral("Au&tomatisch Laden"), settings);
    box2->move(8, 32);
    bind(box2, f.CheckBox2, edits, "CheckBox2Click");
    auto* box3 = new QCheckBox(QStringLiteral("Beim Start Minimieren"), settings);
    box3->move(8, 48);
    bind(box3, f.CheckBox3, edits, "CheckBox3Click");
    for (auto* box : {box1, box2, box3})
        box->adjustSize();
    label(settings, "Dateiname:", 6, 67);
    auto* edit1 = new QLineEdit(settings);
    edit1->setObjectName(QStringLiteral("Edit1"));
    edit1->setGeometry(72, 64, 89, 21);
    bind(edit1, f.Edit1, edits, "Edit1Change");
    label(settings, "Verzögerung:", 6, 88);
    auto* edit4 = new QLineEdit(settings);
    edit4->setObjectName(QStringLiteral("Edit4"));
    edit4->setGeometry(72, 87, 25, 21);
    // Typing is limited to two characters; a longer delay that the program sets
    // (a stored one, counting down) is shown whole. The limit is connected first, so
    // that it is raised before the box is given the longer text.
    auto limitTyping = [edit4, &f] {
        edit4->setMaxLength(std::max<int>(2, static_cast<int>(f.Edit4.text().size())));
    };
    limitTyping();
    keepWhileAlive(edit4, f.Edit4.viewChanged.connect(limitTyping));
    bind(edit4, f.Edit4, edits, "Edit4Change");
    label(settings, "Sek", 106, 91);

    auto* usage = group(client, "Verbrauch", 344, 280, 169, 81);
    label(usage, "Durchschnit (h):", 6, 16);
    // The average per day in brackets ends at the group's right edge and is as wide as
    // a two-digit figure needs in the desktop's font.
    auto* l7 = label(usage, f.Label7, 92, 16);
    auto* l8 = label(usage, f.Label8, 134, 16);
    l8->setObjectName(QStringLiteral("Label8"));
    for (QLabel* l : {l7, l8})
        l->setMinimumWidth(0);
    const int l8Width =
        std::max(34, l8->fontMetrics().horizontalAdvance(QStringLiteral("(00.00)")) + 2);
    const int usageRight = usage->contentsRect().right() - 1;
    l8->setGeometry(std::min(134, usageRight - l8Width), 16, l8Width, l7->height());
    l7->resize(l8->x() - 92 - 2, l7->height());
    label(usage, "Gesamt (h):", 6, 32);
    label(usage, f.Label9, 92, 32)->resize(76, l7->height());
    label(usage, "Gesamt betrag:", 6, 48);
    label(usage, f.Label10, 92, 48)->resize(76, l7->height());
    label(usage, "Traffic ca.:", 6, 64);
    label(usage, f.Label33, 92, 64)->resize(76, l7->height());
}

void MainWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->addAction(QStringLiteral("&Laden"), this,
                    [this] { guarded("Laden1Click", [this] { form1_.Laden1Click(); }); });
    file->addAction(QStringLiteral("&Neu"), this,
                    [this] { guarded("Berechnen3Click", [this] { form1_.Berechnen3Click(); }); });
    file->addAction(QStringLiteral("&Speichern"), this,
                    [this] { guarded("berechnen2Click", [this] { form1_.berechnen2Click(); }); });
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Optionen"));
    options->addAction(QStringLiteral("&Berechnen"), this, [this] {
        guarded("Berechnen1Click", [this] { form1_.Berechnen1Click(); });
    });
    options->addAction(QStringLiteral("&Preis Einstellungen"), this, [this] {
        guarded("PreisEinstellungen1Click", [this] { form1_.PreisEinstellungen1Click(); });
    });
    options->addAction(QStringLiteral("&Zeitlimit Einstellungen"), this, [this] {
        guarded("ZeitlimitEinstellungen1Click", [this] { form1_.ZeitlimitEinstellungen1Click(); });
    });
    options->addAction(QStringLiteral("&Traffic Einstellungen"), this, [this] {
        guarded("rafficEinstellungen1Click", [this] { form1_.rafficEinstellungen1Click(); });
    });
    options->addAction(QStringLiteral("Abr&echnung Einstellungen"), this, [this] {
        guarded("Abrechnung1Click", [this] { program_.Abrechnung1Click(); });
    });
    options->addAction(QStringLiteral("&Statistik"), this, [this] {
        guarded("StatistikClick", [this] { showUsageWindow(program_, guard_, this); });
    });
    addStartAtLogin(*options, guard_);
    menuBar()->addAction(QStringLiteral("&Help"), this,
                         [this] { guarded("Help1Click", [this] { form1_.Help1Click(); }); });
}

void MainWindow::buildStatusBar() {
    StatusField& field = form1_.form.StatusBar1;
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    const int widths[] = {112, 281, 50};
    std::array<QLabel*, 3> panels{};
    for (int i = 0; i < 3; ++i) {
        panels[static_cast<std::size_t>(i)] = new QLabel(bar);
        panels[static_cast<std::size_t>(i)]->setFixedWidth(widths[i]);
        bar->addWidget(panels[static_cast<std::size_t>(i)], i == 1 ? 1 : 0);
    }
    auto show = [panels, &field] {
        for (int i = 0; i < 3; ++i)
            panels[static_cast<std::size_t>(i)]->setText(QString::fromStdString(field.panel(i)));
    };
    keepWhileAlive(bar, field.viewChanged.connect(show));
    show();
}

void MainWindow::guarded(const char* name, const std::function<void()>& handler) {
    guard_.run(name, handler);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    guarded("FormClose", [this, &mayClose] { mayClose = form1_.FormClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    tray_.hide();
    QApplication::quit();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    timers_.windowShown(!isMinimized());
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    timers_.windowShown(false);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A minimised window's figures are seen by nobody; the seconds rest with it.
    if (event->type() == QEvent::WindowStateChange)
        timers_.windowShown(isVisible() && !isMinimized());
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // Leave the state change handling first; hiding inside it confuses some window managers.
        QTimer::singleShot(0, this, [this] { minimizeToTray(); });
    }
}

void MainWindow::minimizeToTray() {
    // Without a notification area the window stays minimized as usual, so it can
    // never be lost.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!isMinimized()) showMinimized();
        return;
    }
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    hide();
    tray_.show();
    // A window never shown has no hide to tell of it.
    timers_.windowShown(false);
}

void MainWindow::restoreFromTray(QSystemTrayIcon::ActivationReason reason) {
    if (reason != QSystemTrayIcon::Trigger) return;
    showNormal();
    tray_.hide();
    raise();
    activateWindow();
}

}  // namespace minzaro::ui
