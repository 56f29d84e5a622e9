/*
 * Checks the icons by their pixels and the tooltip by a clock that moves only when a test moves
 * it. The icon tests render each picture to an image, then either count its colours or measure its
 * distance from the SVG in the source tree. The tooltip tests set the form's fields, which the
 * tray follows, and read back its text and online flag. Order matters there: the clock is moved
 * before a field is set, because the moment of the change decides whether a figure may show. The
 * last test goes through a whole main window and its menu.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSvgRenderer>
#include <chrono>
#include <cstdlib>
#include <string>

#include "fakes/Rig.h"
#include "ui/tray/ProgramIcon.h"
#include "ui/tray/TrayIcon.h"
#include "ui/windows/Bind.h"
#include "ui/windows/MainWindow.h"

namespace minzaro::test {
namespace {

// The default of 32 is what the 32 * 32 / 2 thresholds further down count on; another default
// would need other limits there.
QImage pixels(const QIcon& icon, int size = 32) {
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The counts are nested: coloured and green count only pixels already in opaque, and a green pixel
// is also a coloured one.
struct Colours {
    int opaque = 0;
    int coloured = 0;  // red, green and blue differ
    int green = 0;     // green clearly above red and blue
};

// A pixel of (40, 160, 60) counts as green, since 160 is above both 40 + 60 and 60 + 40. One of
// (100, 150, 100) is only coloured, because 150 does not exceed 160.
Colours coloursOf(const QImage& image) {
    Colours c;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // Less than half opaque means background or the faint rim of an edge, whose colour
            // would blur the counts.
            if (p.alpha() < 128) continue;
            ++c.opaque;
            if (p.red() != p.green() || p.green() != p.blue()) ++c.coloured;
            if (p.green() > p.red() + 60 && p.green() > p.blue() + 40) ++c.green;
        }
    }
    return c;
}

QImage installedPicture(int size) {
    QSvgRenderer renderer(QStringLiteral(MINZARO_SOURCE_DIR "/data/minzaro.svg"));
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory, so without this the parts the SVG leaves bare would
    // compare as random pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// How far apart two pictures of one size are: the mean difference of a channel and
// the share of pixels that differ by more than an edge's antialiasing would make.
struct Difference {
    double mean = 0;
    double farShare = 0;
};

// The loops run over a's size, so b must be at least as large. An empty a makes both results 0 /
// 0, which is NaN and fails any EXPECT_LT.
Difference differenceOf(const QImage& a, const QImage& b) {
    long long sum = 0;
    int far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int channels[] = {std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                    std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())};
            // The largest of the four channel differences decides, so a pixel adds at most one to
            // far however many channels are off.
            int most = 0;
            for (const int c : channels) {
                sum += c;
                most = std::max(most, c);
            }
            if (most > 64) ++far;
        }
    }
    const double pixels = double(a.width()) * a.height();
    // One far pixel in a 16 by 16 picture is a share of 1 / 256, about 0.0039.
    return {double(sum) / (4 * pixels), far / pixels};
}

}  // namespace

TEST(TrayIcon, the_drawn_icon_is_the_picture_the_desktop_menu_shows) {
    for (const int size : {16, 32, 64, 256}) {
        const Difference d = differenceOf(pixels(ui::programIcon(), size), installedPicture(size));
        EXPECT_LT(d.mean, 0.5) << size;
        // The limit tightens as the picture shrinks: at 16 no far pixel passes (256 * 0.002 is
        // 0.512), at 256 up to 131 of the 65536 do.
        EXPECT_LT(d.farShare, 0.002) << size;
    }
}

TEST(TrayIcon, the_pictures_show_the_program_and_tell_the_states_apart) {
    const Colours program = coloursOf(pixels(ui::programIcon()));
    const Colours online = coloursOf(pixels(ui::connectionIcon(true)));
    const Colours offline = coloursOf(pixels(ui::connectionIcon(false)));
    // The picture is drawn at all: most of the square is covered.
    EXPECT_GT(program.opaque, 32 * 32 / 2);
    EXPECT_GT(online.green, 20) << "online carries a green mark";
    // The plain picture must have no green at all, or the count for the online icon could come
    // from the picture instead of its mark.
    EXPECT_EQ(program.green, 0);
    EXPECT_GT(offline.opaque, 32 * 32 / 2);
    EXPECT_EQ(offline.coloured, 0) << "offline is grey";
}

// A steady clock the test moves on by hand.
struct ManualTime {
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    ui::TrayIcon::Now reader() {
        // The reader holds a pointer to this object, so the object must stay in place and outlive
        // the tray. The tests declare it before the tray, which destroys it after.
        return [this] { return now; };
    }
};

TEST(TrayIcon, follows_the_state_clock_and_traffic_of_the_connection) {
    MainWindowFields form;
    QLabel clock;
    // Bound before the tray follows the same field, so that the last check can show that the tray
    // joins the label as a second view and does not replace it.
    ui::bind(&clock, form.onlineTime);
    ManualTime time;
    ui::TrayIcon tray(nullptr, time.reader());
    tray.follow(form);
    EXPECT_FALSE(tray.showsOnline());
    EXPECT_EQ(tray.toolTip(), "Minzaro\nStatus: Offline");

    const struct {
        const char* state;
        bool online;
    } cases[] = {{"Online", true}, {"Proxyserver", true}, {"Offline", false}, {"Online", true}};
    // The last case returns to Online because the tooltip checked below needs a running
    // connection; the offline tooltip carries neither time nor traffic.
    for (const auto& c : cases) {
        form.connectionState.setText(c.state);
        EXPECT_EQ(tray.showsOnline(), c.online) << c.state;
    }
    // Each step spends a full interval before the change, so neither the time nor the traffic is
    // held back.
    time.now += ui::TrayIcon::kFiguresEvery;
    form.onlineTime.setText("01:02:03");
    time.now += ui::TrayIcon::kFiguresEvery;
    form.trafficText.setText("12.50 MByte");
    EXPECT_EQ(tray.toolTip(),
              "Minzaro\nStatus: Online\nOnline Zeit: 01:02:03\nTraffic ca.: 12.50 MByte");
    EXPECT_EQ(clock.text(), "01:02:03") << "the window's own label still follows its field";
}

// Each tooltip sent wakes the panel and the session bus: a state's change goes at once,
// the figures of a running connection at most every ten seconds.
TEST(TrayIcon, the_tooltip_changes_with_the_state_at_once_and_with_the_figures_every_ten_seconds) {
    MainWindowFields form;
    ManualTime time;
    ui::TrayIcon tray(nullptr, time.reader());
    tray.follow(form);
    QString lastSeen = tray.toolTip();
    // Each call also moves lastSeen on, so a result covers only what happened since the previous
    // call, and calling it twice for one step would report false the second time.
    auto changes = [&] {
        const bool changed = tray.toolTip() != lastSeen;
        lastSeen = tray.toolTip();
        return changed;
    };

    form.connectionState.setText("Online");
    EXPECT_TRUE(changes()) << "a connection up shows at once";
    // Stops at nine, one second short of the interval that began when the connection came up.
    for (int s = 1; s < 10; ++s) {
        time.now += std::chrono::seconds(1);
        form.onlineTime.setText("00:00:0" + std::to_string(s));
        form.trafficText.setText(std::to_string(s) + " KByte");
        EXPECT_FALSE(changes()) << "second " << s;
    }
    time.now += std::chrono::seconds(1);
    // Only the time is set here, yet the tooltip must also bring the 9 KByte held back a second
    // ago: a refresh takes the current value of every figure.
    form.onlineTime.setText("00:00:10");
    EXPECT_TRUE(changes());
    EXPECT_EQ(tray.toolTip(),
              "Minzaro\nStatus: Online\nOnline Zeit: 00:00:10\nTraffic ca.: 9 KByte");
    time.now += std::chrono::seconds(1);
    form.onlineTime.setText("00:00:11");
    // One second after the last refresh a figure would still wait, so a change seen here can only
    // come from the new line.
    tray.setBudgetText("Tagesbudget: 1:00 h");
    EXPECT_TRUE(changes()) << "a budget line coming is a change of the state";
    time.now += std::chrono::seconds(1);
    tray.setBudgetText("Tagesbudget: 0:59 h");
    EXPECT_FALSE(changes()) << "the budget's figure is a figure";
    form.connectionState.setText("Offline");
    EXPECT_TRUE(changes()) << "a connection down shows at once";
    // The 0:59 held back above appears with the state's change, while the time and traffic lines
    // go.
    EXPECT_EQ(tray.toolTip(), "Minzaro\nStatus: Offline\nTagesbudget: 0:59 h");
}

TEST(TrayIcon, the_main_window_icon_follows_the_tracked_connection) {
    Rig rig;
    HandlerGuard guard{rig.ui};
    ui::MainWindow window{rig.program, guard};
    EXPECT_FALSE(window.trayIcon().showsOnline());
    rig.goOnline();
    EXPECT_TRUE(window.trayIcon().showsOnline());
    EXPECT_TRUE(window.trayIcon().toolTip().contains("Status: Online"));

    // The original items keep their places; what was added follows them, the choice to
    // start at login last.
    QMenu* options = nullptr;
    for (auto* action : window.menuBar()->actions())
        if (action->text() == "&Optionen") options = action->menu();
    // Stops the test here if the menu is missing, since the loop below dereferences it.
    ASSERT_NE(options, nullptr);
    QStringList texts;
    for (auto* action : options->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({"&Berechnen", "&Preis Einstellungen", "&Zeitlimit Einstellungen",
                                  "&Traffic Einstellungen", "Abr&echnung Einstellungen",
                                  "&Statistik", "Beim &Anmelden starten"}));
    EXPECT_TRUE(options->actions().last()->isCheckable());
}

}  // namespace minzaro::test
