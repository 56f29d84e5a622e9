/*
 * Checks the help page as text and as layout, and the way it opens and closes. The first test
 * sorts the labels by position, compares them line by line with the table below, then shows the
 * window and measures that nothing is cut or overlaps. The others run the page modally, with the
 * closing click queued before the loop starts, once alone and twice through the menu of a complete
 * program. A short test of the generic dialog's captions ends the file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "fakes/SettingsFolder.h"
#include "ui/LiveProgram.h"
#include "ui/WiredProgram.h"
#include "ui/windows/GenericDialog.h"
#include "ui/windows/HelpWindow.h"

namespace minzaro::test {
namespace {

// The help page as a reader sees it from top to bottom: each line exactly as it
// stands, blanks included, and which lines are the headings set in bold.
struct PageLine {
    bool heading;
    const char* text;
};
// The order is part of the check: entry i is compared with the i-th label from the top. Leading
// and trailing blanks count too, so trimming a string here breaks the match.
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

// Below the original page: a heading for each thing added since, and the texts the
// user finds on the screen or types, quoted exactly.
constexpr const char* kAddedHeadings[] = {
    "Abrechnung Einstellungen:", "Verbindungen:", "Statistik:", "Frühwarnungen:", "Bericht:"};
// The hang-up caption stands in two pieces because it runs over two lines of the page. The search
// text joins labels with a line break, so the caption in one piece would not be found.
constexpr const char* kAddedQuotes[] = {"\"Traffic genau zählen (1 KByte = 1024 Bytes)\"",
                                        "\"Bei Erreichen eines Limits die", "Verbindung trennen\"",
                                        "\"minzaro --bericht\""};

TEST(HelpWindow, shows_the_help_text_line_below_line_with_bold_headings_and_nothing_cut) {
    ui::HelpWindow help;
    EXPECT_EQ(help.windowTitle(), "Help");

    std::vector<const QLabel*> lines;
    for (const QLabel* label : help.findChildren<QLabel*>())
        lines.push_back(label);
    // The order in which findChildren returns labels need not be their order on the page, so they
    // are sorted by row, then by column. This happens before the window is shown, so the page must
    // place its labels while it is built.
    std::sort(lines.begin(), lines.end(), [](const QLabel* a, const QLabel* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // Strictly greater: the table is covered in full, and at least one added line follows it.
    ASSERT_GT(lines.size(), std::size(kHelpPage));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Two labels side by side share a y and fail here, even though the sort puts them in a
        // fixed order.
        if (i > 0) {
            EXPECT_GT(lines[i]->y(), lines[i - 1]->y()) << "each line has a row of its own";
        }
        // Lines past the table are held only to the row check above; their text is examined below.
        if (i >= std::size(kHelpPage)) continue;
        SCOPED_TRACE(kHelpPage[i].text);
        EXPECT_EQ(lines[i]->text(), QString::fromUtf8(kHelpPage[i].text));
        EXPECT_EQ(lines[i]->font().bold(), kHelpPage[i].heading);
    }
    std::vector<std::string> headings;
    std::string added;
    // Starts where the table ends, so the original page's bold lines stay out of the list of added
    // headings.
    for (std::size_t i = std::size(kHelpPage); i < lines.size(); ++i) {
        if (lines[i]->font().bold()) headings.push_back(lines[i]->text().toStdString());
        added += lines[i]->text().toStdString() + "\n";
    }
    // Compares whole lists, so a new bold line on the page fails the test until it is entered in
    // kAddedHeadings at its place.
    EXPECT_EQ(headings,
              std::vector<std::string>(std::begin(kAddedHeadings), std::end(kAddedHeadings)));
    for (const char* quote : kAddedQuotes)
        EXPECT_NE(added.find(quote), std::string::npos) << quote;

    // Every text is drawn whole, on the scrolled page and clear of every other line;
    // the page scrolls to its last line, and the OK button stands below it all.
    const auto* ok = help.findChild<QPushButton*>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    const auto* scroll = help.findChild<QScrollArea*>(QStringLiteral("HelpScroll"));
    ASSERT_NE(scroll, nullptr);
    help.show();
    // The scroll area gives its viewport and scroll bar their final sizes only once the window is
    // shown and its events are handled; the measurements below depend on that.
    QApplication::processEvents();
    const QWidget* page = scroll->widget();
    EXPECT_TRUE(help.rect().contains(scroll->geometry()));
    EXPECT_TRUE(help.rect().contains(ok->geometry()));
    // bottom() is the last row inside the rectangle: a scroll area at y 10 with height 300 ends at
    // 309, so a button at 310 passes.
    EXPECT_GT(ok->y(), scroll->geometry().bottom());
    // A page 900 high in a viewport of 400 must scroll by exactly 500. Less would hide the last
    // line, more would scroll into blank space.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(),
              page->height() - scroll->viewport()->height());
    EXPECT_LE(page->width(), scroll->viewport()->width()) << "no line needs a sideways scroll";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]->text().toStdString());
        EXPECT_EQ(lines[i]->parentWidget(), page);
        // The size hint is the room the text needs in its font, so a smaller label would clip it.
        EXPECT_GE(lines[i]->width(), lines[i]->sizeHint().width());
        EXPECT_GE(lines[i]->height(), lines[i]->sizeHint().height());
        EXPECT_TRUE(page->rect().contains(lines[i]->geometry()));
        // Starting at i + 1 checks each pair of lines once and never a line against itself.
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            EXPECT_FALSE(lines[i]->geometry().intersects(lines[j]->geometry()))
                << lines[j]->text().toStdString();
    }
}

TEST(HelpWindow, ok_closes_the_page) {
    ui::HelpWindow help;
    QTimer::singleShot(0, [&] {
        auto* shown = QApplication::activeModalWidget();
        // If some other widget is modal, or none, the page is closed with a code that is not
        // Accepted, so exec returns and the test fails instead of hanging.
        if (shown != &help) return help.done(-1);
        shown->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    EXPECT_EQ(help.exec(), QDialog::Accepted);
}

// The page is built when the menu first asks for it; the program's ticks go on while
// it is open, and a second ask shows the same page.
TEST(HelpWindow, the_help_menu_builds_the_page_at_the_first_ask_and_ticks_go_on_under_it) {
    // Declared before the program that is given its path, and so destroyed after it; the same
    // holds for the connection.
    SettingsFolder folder;
    FakeConnection connection;
    WiredProgram p(folder.path, connection, kNoLinkEvents);
    // Looks the page up anew at each call, since it does not exist before the first ask and a
    // pointer taken early would stay null.
    auto helpPage = [&p] { return p.window.findChild<QDialog*>(QStringLiteral("AboutBox")); };
    EXPECT_EQ(helpPage(), nullptr);
    QAction* help = nullptr;
    for (QAction* action : p.window.menuBar()->actions())
        if (action->text() == QStringLiteral("&Help")) help = action;
    ASSERT_NE(help, nullptr);

    for (int ask = 0; ask < 2; ++ask) {
        unsigned ticksAtOpen = 0;
        UserScript user;
        user.then([&] { return QApplication::activeModalWidget() == helpPage(); },
                  [&] { ticksAtOpen = p.ticks(); })
            .then([&] { return p.ticks() >= ticksAtOpen + 2; },
                  [&] { helpPage()->findChild<QPushButton*>(QStringLiteral("OKButton"))->click(); })
            .then([&] { return QApplication::activeModalWidget() == nullptr; });
        // Queued because triggering the item directly would sit in the page's modal loop and the
        // script would never get to run.
        QTimer::singleShot(0, help, &QAction::trigger);
        EXPECT_TRUE(user.run(std::chrono::seconds(6))) << "ask " << ask;
    }
    // Both asks together may leave one page in the window; building a new one at each ask would
    // make this two.
    EXPECT_EQ(p.window.findChildren<ui::HelpWindow*>().size(), 1u);
}

TEST(GenericDialog, generic_dialog_has_its_caption_and_two_buttons) {
    ui::GenericDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    QStringList captions;
    for (const auto* b : dialog.findChildren<QPushButton*>())
        captions << b->text();
    // The list is ordered, so besides the captions it fixes which button findChildren returns
    // first.
    EXPECT_EQ(captions, (QStringList{"OK", "Cancel"}));
}

}  // namespace
}  // namespace minzaro::test
