/*
 * Checks two dialogs as a user sees them: the help page against a table of its labels, and the
 * generic dialog by its caption and buttons. The layout test finds each label by its object name
 * and compares text, place and weight. The closing test runs the page modally and presses its
 * button from inside that loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/Unit2.h"
#include "ui/Unit3.h"

namespace minzaro::test {

TEST(Unit2Test, shows_every_line_of_the_help_page_in_its_place) {
    // The rows stand in reading order, not in the order of their numbers: Label6 at y 56 comes
    // before Label5 at y 72. Leading spaces, as in Label14, are part of the text compared.
    const struct {
        const char* name;
        int x, y;
        bool bold;
        const char* text;
    } lines[] = {
        {"Label2", 8, 8, true, "Verzögerung:"},
        {"Label3", 24, 24, false, "Da das Programm sofort Online geht, wenn man"},
        {"Label4", 24, 40, false, "bei einer DFÜ-Verbindung auf verbinden geht,"},
        {"Label6", 24, 56, false, "und es noch eine gewisse Zeit braucht bis es"},
        {"Label5", 24, 72, false, "wirklicht eingewählt ist, gibt es eine Verzögerung."},
        {"Label7", 8, 96, true, "Automatisch Speichern:"},
        {"Label8", 32, 112, false, "Jeder neuer Eintrag wird sofort gespeichert."},
        {"Label9", 8, 136, true, "Automatisch Laden:"},
        {"Label10", 32, 152, false, "Es werden beim nächsten Programmstart die alten"},
        {"Label11", 32, 168, false, "einstellung wieder geladen."},
        {"Label12", 8, 192, true, "Der Preis pro Minute sollte man in Cent eingeben."},
        {"Label1", 8, 216, false, "Durchschnit (h):     [Aktueller]     [bis ende des Monats]"},
        {"Label13", 8, 240, false, "Hinweis: Es sollte nur Monatsweise eingesetzt werden."},
        {"Label14", 48, 264, false, " Wenn man eine Datei wieder läd, sollte man "},
        {"Label15", 48, 280, false, " es so hinschreiben wie beim ersten mal, wo man"},
        {"Label16", 48, 296, false, " es gespeichert hat. Sonst kann das Programm es"},
        {"Label17", 48, 312, false, " nicht richtig Laden.   Z.B."},
        {"Label18", 48, 328, false, " Am anfang datei: x.y"},
        {"Label19", 48, 344, false, " später nicht c:\\x.y"},
        {"Label20", 48, 360, false, " sondern wieder: x.y"},
        {"Label21", 8, 384, true, "Zeitlimit Einstellungen:"},
        {"Label22", 32, 400, false, "Die funktion überwacht die Onlinezeit und wenn die"},
        {"Label23", 32, 416, false, "vorgegebene Zeit erreicht ist gibt sie eine Meldung"},
        {"Label24", 32, 432, false, "aus und spielt eine WAV ab."},
    };
    ui::Unit2 help;
    EXPECT_EQ(help.windowTitle(), "Help");
    // These are lower bounds, so the page may be larger where a font needs more room, while the
    // labels' positions below stay exact.
    EXPECT_GE(help.width(), 298);
    EXPECT_GE(help.height(), 481);
    // The count catches a label on the page that has no row here, which the lookups by name would
    // miss.
    EXPECT_EQ(help.findChildren<QLabel*>().size(), qsizetype{std::size(lines)});
    for (const auto& line : lines) {
        SCOPED_TRACE(line.name);
        const auto* label = help.findChild<QLabel*>(QString::fromLatin1(line.name));
        // A missing label ends the test here, before the pointer is used; the trace above tells
        // which row it was.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(line.text));
        EXPECT_EQ(label->pos(), QPoint(line.x, line.y));
        EXPECT_EQ(label->font().bold(), line.bold);
        // Nothing is cut: the whole text fits the label and the label the window.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_LE(label->geometry().right(), help.width());
    }
}

TEST(Unit2Test, ok_closes_the_page) {
    ui::Unit2 help;
    // exec() blocks until the page closes, so the click is queued first and runs in the page's own
    // event loop.
    QTimer::singleShot(0, [&] {
        auto* shown = QApplication::activeModalWidget();
        // If another widget, or none, is modal, the page is closed with -1. exec() then returns a
        // value other than Accepted and the test fails instead of hanging.
        if (shown != &help) return help.done(-1);
        shown->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    EXPECT_EQ(help.exec(), QDialog::Accepted);
}

TEST(Unit2Test, generic_dialog_has_its_caption_and_two_buttons) {
    ui::Unit3 dialog;
    EXPECT_EQ(dialog.windowTitle(), "Dialog");
    QStringList captions;
    for (const auto* b : dialog.findChildren<QPushButton*>())
        captions << b->text();
    // The comparison covers order and number too: swapped buttons or a third one would fail.
    EXPECT_EQ(captions, (QStringList{"OK", "Cancel"}));
}

}  // namespace minzaro::test
