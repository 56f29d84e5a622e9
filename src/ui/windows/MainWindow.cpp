#include "ui/windows/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGlyphRun>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QSessionManager>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyleOption>
#include <QTextLayout>
#include <QTreeView>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "ui/statistik/UsageModule.h"
#include "ui/tray/ProgramIcon.h"
#include "ui/windows/Bind.h"
#include "ui/windows/ListModel.h"
#include "ui/windows/StartAtLogin.h"

namespace minzaro::ui {

namespace {

constexpr int kClientHeight = 385;
constexpr int kStatusBarHeight = 19;
// The widest texts the program writes into its fields, and a log's name of a common
// length: the layout gives each its room.
constexpr const char* kWidestTraffic = "1023.99 MByte";
constexpr const char* kWidestSpeed = "1023.99 KByte/s";
constexpr const char* kTypicalLogName = "verbindungen.log";

// A control whose text changes while the window is open: the clock, the online time and
// the traffic labels, the start delay counting down in its box. Drawn transparent (a
// label) or with rounded corners (a box), each change would have Qt paint everything
// beneath it again: the window's background and the group box with its frame. So it
// keeps a picture of what lies beneath it, taken once, and paints only itself: that
// picture and its own drawing. The picture is taken again when the control moves or
// the look changes.
template <class Control>
class PaintedOverPicture : public Control {
public:
    using Control::Control;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (taking_) return;
        if (!beneath_.isNull()) {
            QPainter painter(this);
            painter.drawPixmap(0, 0, beneath_);
            if (paintOver(painter)) return;
        } else if (!takeQueued_) {
            takeQueued_ = true;
            // Not from inside a paint: Qt does not render a window within its own paint.
            QMetaObject::invokeMethod(
                this, [this] { takeBeneath(); }, Qt::QueuedConnection);
        }
        Control::paintEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        Control::resizeEvent(event);
        forgetBeneath();
    }
    void moveEvent(QMoveEvent* event) override {
        Control::moveEvent(event);
        forgetBeneath();
    }
    void changeEvent(QEvent* event) override {
        Control::changeEvent(event);
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange ||
            event->type() == QEvent::EnabledChange)
            forgetBeneath();
    }

    // Draws the control itself over the picture with the painter that drew it; false
    // leaves it to the control's own paint.
    virtual bool paintOver(QPainter& /*painter*/) { return false; }

private:
    void forgetBeneath() {
        if (beneath_.isNull()) return;
        beneath_ = QPixmap();
        this->setAttribute(Qt::WA_OpaquePaintEvent, false);
        this->update();
    }
    void takeBeneath() {
        takeQueued_ = false;
        if (!this->isVisible() || this->size().isEmpty()) return;
        QWidget* top = this->window();
        const qreal ratio = this->devicePixelRatioF();
        QPixmap picture(this->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        taking_ = true;
        top->render(&picture, QPoint(),
                    QRegion(QRect(this->mapTo(top, QPoint(0, 0)), this->size())),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
        taking_ = false;
        beneath_ = picture;
        // Opaque now: a change of the text no longer paints the widgets beneath.
        this->setAttribute(Qt::WA_OpaquePaintEvent, true);
    }

    QPixmap beneath_;
    bool taking_ = false;
    bool takeQueued_ = false;
};

// The glyphs of the characters the figures are written with, for figures drawn glyph by
// glyph: the clock, the online time and the traffic change each second, and shaping
// their text anew each time is most of what painting them costs. Every pair of these
// characters is shaped once, as a label's text is, which gives each glyph and the
// kerning between any two; a font that shapes them otherwise than pair by pair (a
// missing glyph, a substitution, a pair placed two ways) has its figures shaped.
class FigureGlyphs {
public:
    static constexpr QStringView kCharacters = u"0123456789:.() KMGBbytes/";

    explicit FigureGlyphs(const QFont& font) : font_(font), raw_(QRawFont::fromFont(font)) {
        if (!raw_.isValid()) return;
        const QList<quint32> indexes = raw_.glyphIndexesForString(kCharacters.toString());
        if (indexes.size() != kCharacters.size() || indexes.contains(0u)) return;
        const QList<QPointF> advances = raw_.advancesForGlyphIndexes(indexes);
        for (qsizetype i = 0; i < kCharacters.size(); ++i) {
            glyph_[kCharacters[i].unicode()] = indexes[i];
            advance_[kCharacters[i].unicode()] = advances[i].x();
        }
        QString pairs;
        for (QChar a : kCharacters)
            for (QChar b : kCharacters)
                pairs += QString(a) + b;
        QTextLayout layout(pairs, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || runs[0].glyphIndexes().size() != pairs.size()) return;
        const QList<quint32> shaped = runs[0].glyphIndexes();
        const QList<QPointF> positions = runs[0].positions();
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            if (shaped[i] != glyph_[pairs[i].unicode()]) return;
            if (i + 1 == pairs.size()) break;
            const qreal kern =
                positions[i + 1].x() - positions[i].x() - advance_[pairs[i].unicode()];
            const auto [at, added] = kerning_.insert({key(pairs[i], pairs[i + 1]), kern});
            if (!added && at->second != kern) return;
        }
        usable_ = true;
    }
    [[nodiscard]] const QFont& font() const { return font_; }
    [[nodiscard]] bool draws(const QString& text) const {
        if (!usable_ || text.isEmpty()) return false;
        for (QChar c : text)
            if (!kCharacters.contains(c)) return false;
        return true;
    }
    // The text's glyphs from the origin on, as a shaped line would place them.
    [[nodiscard]] QGlyphRun run(const QString& text) const {
        QList<quint32> indexes;
        QList<QPointF> positions;
        qreal x = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            indexes.append(glyph_[text[i].unicode()]);
            positions.append(QPointF(x, 0));
            x += advance_[text[i].unicode()];
            if (i + 1 < text.size()) x += kerning_.at(key(text[i], text[i + 1]));
        }
        QGlyphRun glyphs;
        glyphs.setRawFont(raw_);
        glyphs.setGlyphIndexes(indexes);
        glyphs.setPositions(positions);
        return glyphs;
    }

private:
    static unsigned key(QChar a, QChar b) { return (unsigned{a.unicode()} << 16) | b.unicode(); }

    QFont font_;
    QRawFont raw_;
    std::array<quint32, 128> glyph_{};
    std::array<qreal, 128> advance_{};
    std::map<unsigned, qreal> kerning_;
    bool usable_ = false;
};

class FigureLabel : public PaintedOverPicture<QLabel> {
public:
    using PaintedOverPicture<QLabel>::PaintedOverPicture;

protected:
    bool paintOver(QPainter& painter) override {
        const QString shown = text();
        // Only the plain left-aligned figure that QLabel would draw as one line.
        if (!isEnabled() || frameWidth() != 0 || margin() != 0 || wordWrap() ||
            alignment() != (Qt::AlignLeft | Qt::AlignVCenter) ||
            layoutDirection() != Qt::LeftToRight)
            return false;
        if (!glyphs_ || glyphs_->font() != font()) glyphs_.emplace(font());
        if (!glyphs_->draws(shown)) return false;
        QStyleOption option;
        option.initFrom(this);
        painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
        // Placed as a centred line of text: its height is the font's ascent and descent.
        const QRect room = contentsRect();
        const QFontMetricsF metrics(font());
        const qreal lineHeight = std::ceil(metrics.ascent() + metrics.descent());
        const qreal top = room.y() + (room.height() - lineHeight) / 2;
        painter.drawGlyphRun(QPointF(room.x(), top + metrics.ascent()), glyphs_->run(shown));
        return true;
    }

private:
    std::optional<FigureGlyphs> glyphs_;
};
using FigureEdit = PaintedOverPicture<QLineEdit>;

QGroupBox* group(QWidget* parent, const char* title, int x, int y, int w, int h) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setGeometry(x, y, w, h);
    return box;
}

}  // namespace

MainWindow::MainWindow(Program& program, HandlerGuard& guard)
    : program_(program), tracker_(program.tracker), guard_(guard), timers_(program, guard) {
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
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(160, 330);

    tray_.follow(tracker_.form);
    connect(&tray_, &QSystemTrayIcon::activated, this, &MainWindow::restoreFromTray);
    tracker_.hideToTray = [this] { minimizeToTray(); };
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { sessionEnds(); });
    timers_.start();
}

QLabel* MainWindow::label(QWidget* parent, const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLabel* MainWindow::label(QWidget* parent, TextField& field, int x, int y, int width) {
    // Looks transparent, as a caption on a group box does: the box's shading and its
    // frame, which the labels reach, show through.
    auto* l = new FigureLabel(parent);
    // The program's figures are plain text: no look for markup at each change.
    l->setTextFormat(Qt::PlainText);
    l->move(x, y);
    l->setMinimumWidth(88);
    bind(l, field);
    l->adjustSize();
    l->resize(width, l->height());
    return l;
}

void MainWindow::buildControls(QWidget* client) {
    MainWindowFields& f = tracker_.form;
    const Binding edits = binding();
    // The original's places and sizes, widened where the desktop's font needs more
    // room for the widest text a control shows: nothing is cut, whatever the family.
    const QFontMetrics metrics(font());
    const auto advance = [&metrics](const char* text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text));
    };
    const auto widest = [&advance](std::initializer_list<const char*> texts) {
        int w = 0;
        for (const char* text : texts)
            w = std::max(w, advance(text));
        return w;
    };
    const int lineFrame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // A line edit's frame, its text margins and the cursor around the text.
    const int editPadding = 2 * lineFrame + 2 * 2 + 2;

    // The captions over the entry box, each in its place unless the one before needs it.
    int captionX = 8;
    const std::pair<const char*, int> captions[] = {
        {"Datum:", 8}, {"Zeit von:", 62}, {"Zeit bis:", 115}, {"Dauer:", 164}};
    for (const auto& [text, x] : captions) {
        const QLabel* caption = label(client, text, std::max(captionX, x), 9);
        captionX = caption->x() + caption->width() + 4;
    }

    auto* list = new QTreeView(client);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setModel(new ListModel(f.logRows, {"Datum", "Von", "Bis", "Dauer", "Traffic"}, list));
    auto fit = [&advance](int width, const char* sample) {
        return std::max(width, advance(sample) + 14);
    };
    const int widths[] = {fit(62, "00.00.0000"), fit(55, "00:00:00"), fit(55, "00:00:00"),
                          fit(45, "00:00"), fit(84, kWidestTraffic)};
    int columnsWidth = 0;
    for (int c = 0; c < 5; ++c) {
        list->setColumnWidth(c, widths[c]);
        columnsWidth += widths[c];
    }
    list->header()->setStretchLastSection(false);
    // Room for every column beside the scroll bar that a long log brings.
    const int listWidth =
        std::max(321, columnsWidth + 2 * list->frameWidth() +
                          list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list));
    list->setGeometry(8, 48, listWidth, 316);

    auto* edit3 = new QLineEdit(client);
    edit3->setObjectName(QStringLiteral("Edit3"));
    edit3->setGeometry(8, 27, std::max(listWidth, advance("00.00.0000   00:00:00") + editPadding),
                       21);
    edit3->setReadOnly(true);
    edit3->setCursor(Qt::ForbiddenCursor);
    bind(edit3, f.openEntry, edits, "openEntryChanged");

    // The groups on the right share one width: the original's, or what the widest of
    // their contents needs.
    const int groupX = 8 + listWidth + 15;
    const int onlineValueX =
        std::max(78, 10 + widest({"Status:", "Online Zeit:", "Traffic ca.:", "Speed ca.:"}) + 6);
    const int onlineNeed = onlineValueX + widest({"Proxyserver", kWidestTraffic, kWidestSpeed});
    const int timeValueX = std::max(83, 35 + widest({"Datum:", "Uhrzeit:"}) + 6);
    const int timeNeed = timeValueX + widest({"00.00.0000", "00:00:00"});
    const int nameX = std::max(72, 6 + widest({"Dateiname:", "Verzögerung:"}) + 6);
    const int nameWidth = std::max(89, advance(kTypicalLogName) + editPadding);
    const int delayWidth = std::max(25, advance("00") + editPadding);
    const int usageValueX = std::max(
        92, 6 + widest({"Durchschnit (h):", "Gesamt (h):", "Gesamt betrag:", "Traffic ca.:"}) + 6);
    const int bracketWidth = std::max(34, advance("(00.00)") + 2);
    const int usageNeed =
        usageValueX + std::max(advance(kWidestTraffic), advance("00.00") + 4 + bracketWidth);
    int boxesNeed = 0;
    for (const char* caption :
         {"&Automatisch Speichern", "Au&tomatisch Laden", "Beim Start Minimieren"}) {
        QCheckBox probe(QString::fromUtf8(caption));
        probe.setFont(font());
        boxesNeed = std::max(boxesNeed, 8 + probe.sizeHint().width());
    }
    const int groupWidth = std::max(
        {169, onlineNeed + 8, timeNeed + 8, nameX + nameWidth + 8, usageNeed + 8, boxesNeed + 8});
    // A value reaches the group's right edge, as in the original.
    const auto valueWidth = [groupWidth](int x) { return std::max(90, groupWidth - 1 - x); };

    auto* online = group(client, "Online-Status", groupX, 0, groupWidth, 89);
    label(online, "Status:", 10, 18);
    label(online, f.connectionState, onlineValueX, 18, valueWidth(onlineValueX));
    label(online, "Online Zeit:", 10, 34);
    label(online, f.onlineTime, onlineValueX, 34, valueWidth(onlineValueX));
    label(online, "Traffic ca.:", 10, 50);
    label(online, f.trafficText, onlineValueX, 50, valueWidth(onlineValueX));
    label(online, "Speed ca.:", 10, 66);
    label(online, f.speed, onlineValueX, 66, valueWidth(onlineValueX));

    auto* time = group(client, "Zeit", groupX, 96, groupWidth, 57);
    label(time, "Datum:", 35, 16);
    label(time, f.date, timeValueX, 16, valueWidth(timeValueX));
    label(time, "Uhrzeit:", 35, 32);
    label(time, f.timeOfDay, timeValueX, 32, valueWidth(timeValueX));

    auto* settings = group(client, "Einstellungen", groupX, 160, groupWidth, 113);
    auto* box1 = new QCheckBox(QStringLiteral("&Automatisch Speichern"), settings);
    box1->setObjectName(QStringLiteral("CheckBox1"));
    box1->move(8, 16);
    bind(box1, f.autoSave, edits, "autoSaveClicked");
    auto* box2 = new QCheckBox(QStringLiteral("Au&tomatisch Laden"), settings);
    box2->setObjectName(QStringLiteral("CheckBox2"));
    box2->move(8, 32);
    bind(box2, f.autoLoad, edits, "autoLoadClicked");
    auto* box3 = new QCheckBox(QStringLiteral("Beim Start Minimieren"), settings);
    box3->setObjectName(QStringLiteral("CheckBox3"));
    box3->move(8, 48);
    bind(box3, f.startMinimized, edits, "startMinimizedClicked");
    for (auto* box : {box1, box2, box3})
        box->adjustSize();
    label(settings, "Dateiname:", 6, 67);
    auto* edit1 = new QLineEdit(settings);
    edit1->setObjectName(QStringLiteral("Edit1"));
    // The name's field reaches to the group's edge, as in the original.
    edit1->setGeometry(nameX, 64, groupWidth - 8 - nameX, 21);
    bind(edit1, f.logFileName, edits, "logFileNameChanged");
    label(settings, "Verzögerung:", 6, 88);
    // The start delay counts down here each second of a connection's first half minute.
    auto* edit4 = new FigureEdit(settings);
    edit4->setObjectName(QStringLiteral("Edit4"));
    edit4->setGeometry(nameX, 87, delayWidth, 21);
    // Typing is limited to two characters; a longer delay that the program sets
    // (a stored one, counting down) is shown whole. The limit is connected first, so
    // that it is raised before the box is given the longer text.
    auto limitTyping = [edit4, &f] {
        edit4->setMaxLength(std::max<int>(2, static_cast<int>(f.startDelay.text().size())));
    };
    limitTyping();
    keepWhileAlive(edit4, f.startDelay.viewChanged.connect(limitTyping));
    bind(edit4, f.startDelay, edits, "startDelayChanged");
    label(settings, "Sek", std::max(106, nameX + delayWidth + 9), 91);

    auto* usage = group(client, "Verbrauch", groupX, 280, groupWidth, 81);
    label(usage, "Durchschnit (h):", 6, 16);
    // The average per day in brackets ends at the group's right edge and is as wide as
    // a two-digit figure needs in the desktop's font.
    auto* l7 = label(usage, f.averageHours, usageValueX, 16);
    auto* l8 = label(usage, f.averageToMonthEnd, usageValueX + 42, 16);
    l8->setObjectName(QStringLiteral("Label8"));
    for (QLabel* l : {l7, l8})
        l->setMinimumWidth(0);
    const int usageRight = usage->contentsRect().right() - 1;
    l8->setGeometry(std::min(usageValueX + 42, usageRight - bracketWidth), 16, bracketWidth,
                    l7->height());
    l7->resize(l8->x() - usageValueX - 2, l7->height());
    const int usageWidth = std::max(76, groupWidth - 1 - usageValueX);
    label(usage, "Gesamt (h):", 6, 32);
    label(usage, f.totalHours, usageValueX, 32)->resize(usageWidth, l7->height());
    label(usage, "Gesamt betrag:", 6, 48);
    label(usage, f.totalCost, usageValueX, 48)->resize(usageWidth, l7->height());
    label(usage, "Traffic ca.:", 6, 64);
    label(usage, f.totalTraffic, usageValueX, 64)->resize(usageWidth, l7->height());

    client->setFixedSize(groupX + groupWidth + 6, kClientHeight - kStatusBarHeight);
}

void MainWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->addAction(QStringLiteral("&Laden"), this,
                    [this] { guarded("loadLog", [this] { tracker_.loadLog(); }); });
    file->addAction(QStringLiteral("&Neu"), this,
                    [this] { guarded("newLog", [this] { tracker_.newLog(); }); });
    file->addAction(QStringLiteral("&Speichern"), this,
                    [this] { guarded("saveLog", [this] { tracker_.saveLog(); }); });
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Optionen"));
    options->addAction(QStringLiteral("&Berechnen"), this, [this] {
        guarded("showCostFigures", [this] { tracker_.showCostFigures(); });
    });
    options->addAction(QStringLiteral("&Preis Einstellungen"), this, [this] {
        guarded("showTariffDialog", [this] { tracker_.showTariffDialog(); });
    });
    options->addAction(QStringLiteral("&Zeitlimit Einstellungen"), this, [this] {
        guarded("showTimeLimitDialog", [this] { tracker_.showTimeLimitDialog(); });
    });
    options->addAction(QStringLiteral("&Traffic Einstellungen"), this, [this] {
        guarded("showTrafficLimitDialog", [this] { tracker_.showTrafficLimitDialog(); });
    });
    options->addAction(QStringLiteral("Abr&echnung Einstellungen"), this, [this] {
        guarded("showBillingDialog", [this] { program_.showBillingDialog(); });
    });
    options->addAction(QStringLiteral("&Statistik"), this, [this] {
        guarded("StatistikClick", [this] { showUsageWindow(program_, guard_, this); });
    });
    addStartAtLogin(*options, guard_);
    menuBar()->addAction(QStringLiteral("&Help"), this,
                         [this] { guarded("showHelp", [this] { tracker_.showHelp(); }); });
}

void MainWindow::buildStatusBar() {
    StatusField& field = tracker_.form.statusBar;
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(kStatusBarHeight);
    const QFontMetrics metrics(font());
    const auto fit = [&metrics](int width, const char* text) {
        return std::max(width, metrics.horizontalAdvance(QString::fromUtf8(text)) + 8);
    };
    const int widths[] = {fit(112, "Zeitfunktion ist Aus"), fit(281, "Traffic-Funktion ist Aus"),
                          50};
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

bool MainWindow::event(QEvent* event) {
    // Each second changes figures twice: its own wake-up (the online time, the traffic)
    // and the tick it asks for, which runs right after it (the clock). Painted apart,
    // that is two pictures sent to the display a second, and two answers from it that
    // wake the program. So a paint that would come before a tick already asked for waits
    // for it, once: it comes back after the tick's changes, and both are one picture.
    if (event->type() == QEvent::UpdateRequest && !paintHeld_ && timers_.tickPending()) {
        paintHeld_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
        return true;
    }
    if (event->type() == QEvent::UpdateRequest) paintHeld_ = false;
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool mayClose = false;
    guarded("mayClose", [this, &mayClose] { mayClose = tracker_.mayClose(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    event->accept();
    tray_.hide();
    QApplication::quit();
}

void MainWindow::sessionEnds() {
    guarded("sessionEnds", [this] { tracker_.sessionEnds(); });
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
