/*
 * Compares the help page with a table of expected lines, closes it through OK and opens it from
 * the program's own menu; a last test covers the small generic dialog Unit3. The text test
 * measures the page without showing it. The closing test queues its click before exec() blocks,
 * and the menu test runs a WiredProgram while a UserScript waits for conditions and acts on them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "fakes/SettingsFolder.h"
#include "ui/LiveProgram.h"
#include "ui/WiredProgram.h"
#include "ui/windows/Unit2.h"
#include "ui/windows/Unit3.h"

namespace minzaro::test {
namespace {

// The help page as a reader sees it from top to bottom: each line exactly as it
// stands, blanks included, and which lines are the headings set in bold.
struct PageLine {
    bool heading;
    const char* text;
};
// An entry's place is its line's rank from the top, so a new line on the page needs its entry at
// the matching position. The texts are read as UTF-8.
constexpr PageLine kHelpPage[] = {
    {true, "Verzögerung:"},
    {false, "Da das Programm sofort Online geht, wenn man"},
    {false, "bei einer DFÜ-Verbindung auf verbinden geht,"},
    {false, "und es noch eine gewisse Zeit braucht bis es"},
    {false, "wirklicht eingewählt ist, gibt es eine Verzögerung."},
    {true, "Automatisch Speichern:"},
    {false, "Jeder neuer Eintrag wird sofort gespeichert."},
    {true, "Automatisch Laden:"},
    {false, "Es werden beim nächsten Programmstart die alten"},
    {false, "einstellung wieder geladen."},
    {true, "Der Preis pro Minute sollte man in Cent eingeben."},
    {false, "Durchschnit (h):     [Aktueller]     [bis ende des Monats]"},
    {false, "Hinweis: Es sollte nur Monatsweise eingesetzt werden."},
    {false, " Wenn man eine Datei wieder läd, sollte man "},
    {false, " es so hinschreiben wie beim ersten mal, wo man"},
    {false, " es gespeichert hat. Sonst kann das Programm es"},
    {false, " nicht richtig Laden.   Z.B."},
    {false, " Am anfang datei: x.y"},
    {false, " später nicht c:\\x.y"},
    {false, " sondern wieder: x.y"},
    {true, "Zeitlimit Einstellungen:"},
    {false, "Die funktion überwacht die Onlinezeit und wenn die"},
    {false, "vorgegebene Zeit erreicht ist gibt sie eine Meldung"},
    {false, "aus und spielt eine WAV ab."},
};

TEST(Unit2Window, shows_the_help_text_line_below_line_with_bold_headings_and_nothing_cut) {
    ui::Unit2 help;
    EXPECT_EQ(help.windowTitle(), "Help");

    std::vector<const QLabel*> lines;
    for (const QLabel* label : help.findChildren<QLabel*>())
        lines.push_back(label);
    // findChildren() follows the object tree and not the page, so the labels are sorted by y and,
    // at equal y, by x: y 10, x 5 comes before y 10, x 40, and both before y 20, x 5.
    std::sort(lines.begin(), lines.end(), [](const QLabel* a, const QLabel* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // Has to stop the test on a mismatch, because the loop below indexes the table by the number
    // of labels.
    ASSERT_EQ(lines.size(), std::size(kHelpPage));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(kHelpPage[i].text);
        EXPECT_EQ(lines[i]->text(), QString::fromUtf8(kHelpPage[i].text));
        EXPECT_EQ(lines[i]->font().bold(), kHelpPage[i].heading);
        // The first line has none above it. From the second on y must grow strictly, so two labels
        // side by side fail although the sort accepts them.
        if (i > 0) {
            EXPECT_GT(lines[i]->y(), lines[i - 1]->y()) << "each line has a row of its own";
        }
    }

    // Every text is drawn whole, inside the window, and clear of every other line and
    // of the OK button below them all.
    const auto* ok = help.findChild<QPushButton*>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    // The button joins the labels so that the loop over pairs checks it for overlaps as well.
    std::vector<const QWidget*> shown(lines.begin(), lines.end());
    shown.push_back(ok);
    const auto textOf = [](const QWidget* w) {
        if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text().toStdString();
        // The list holds only labels and the one button, so whatever is not a label is a
        // QPushButton and the cast cannot give null.
        return qobject_cast<const QPushButton*>(w)->text().toStdString();
    };
    for (const QLabel* line : lines) {
        SCOPED_TRACE(line->text().toStdString());
        EXPECT_GE(line->width(), line->sizeHint().width());
        EXPECT_GE(line->height(), line->sizeHint().height());
        // bottom() is the last pixel row inside the rectangle: a line at y 20 with height 10 ends
        // at 29, so a button at y 30 just passes.
        EXPECT_GT(ok->y(), line->geometry().bottom());
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(help.rect().contains(shown[i]->geometry())) << textOf(shown[i]);
        // Starting at i + 1 takes each pair once and spares a widget the comparison with itself,
        // which would count as an overlap.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << textOf(shown[i]) << " and " << textOf(shown[j]);
        }
    }
}

TEST(Unit2Window, ok_closes_the_page) {
    ui::Unit2 help;
    QTimer::singleShot(0, [&] {
        auto* shown = QApplication::activeModalWidget();
        // If something else is modal, or nothing is, -1 ends exec() and the comparison with
        // Accepted fails, instead of the page staying open for good.
        if (shown != &help) return help.done(-1);
        shown->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    EXPECT_EQ(help.exec(), QDialog::Accepted);
}

// The page is built when the menu first asks for it; the program's ticks go on while
// it is open, and a second ask shows the same page.
TEST(Unit2Window, the_help_menu_builds_the_page_at_the_first_ask_and_ticks_go_on_under_it) {
    // The folder and the connection are declared before the program that uses them, and so outlive
    // it.
    SettingsFolder folder;
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    // Searches anew on every call, because the page does not exist at first: the result is null
    // until the menu has built it.
    auto helpPage = [&p] { return p.window.findChild<QDialog*>(QStringLiteral("AboutBox")); };
    EXPECT_EQ(helpPage(), nullptr);
    QAction* help = nullptr;
    for (QAction* action : p.window.menuBar()->actions())
        if (action->text() == QStringLiteral("&Help")) help = action;
    ASSERT_NE(help, nullptr);

    for (int ask = 0; ask < 2; ++ask) {
        // Declared outside the steps because the first one writes it and the condition of the
        // second one reads it.
        unsigned ticksAtOpen = 0;
        UserScript user;
        // OK is clicked only two ticks after the count was noted: noted at 7, the click comes at 9
        // or later. If the open page held up the ticks, that condition would not come true and
        // run() would fail.
        user.then([&] { return QApplication::activeModalWidget() == helpPage(); },
                  [&] { ticksAtOpen = p.ticks(); })
            .then([&] { return p.ticks() >= ticksAtOpen + 2; },
                  [&] { helpPage()->findChild<QPushButton*>(QStringLiteral("OKButton"))->click(); })
            .then([&] { return QApplication::activeModalWidget() == nullptr; });
        // Queued instead of called, since a direct trigger could sit in the page's own event loop
        // before user.run() has begun.
        QTimer::singleShot(0, help, &QAction::trigger);
        EXPECT_TRUE(user.run(std::chrono::seconds(6))) << "ask " << ask;
    }
    EXPECT_EQ(p.window.findChildren<ui::Unit2*>().size(), 1u);
}

TEST(Unit3Window, generic_dialog_has_its_caption_and_two_buttons) {
    ui::Unit3 dialog;
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    QStringList captions;
    for (const auto* b : dialog.findChildren<QPushButton*>())
        captions << b->text();
    // Compared as a whole list, so a third button or a changed order fails.
    EXPECT_EQ(captions, (QStringList{"OK", "Cancel"}));
}

}  // namespace
}  // namespace minzaro::test
