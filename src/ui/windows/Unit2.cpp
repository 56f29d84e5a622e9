/*
 * Shows a fixed German help page in a dialog with a single OK button. The text is a table of lines
 * with their positions, which the constructor turns into one label per entry. The font is set
 * before the labels are made, and the window's size is fixed last, because each step measures what
 * the one before it produced.
 */
#include "ui/windows/Unit2.h"

#include <QLabel>
#include <QPushButton>

#include "ui/windows/OriginalLayout.h"

namespace minzaro::ui {

namespace {

// One label of the page: its object name, its top left corner in pixels, whether it is bold, and
// its UTF-8 text. Nothing wraps or flows: lines of a paragraph stand 16 pixels apart, so an added
// line means moving the entries below it and the OK button.
struct HelpLine {
    const char* name;
    int x;
    int y;
    bool heading;
    const char* text;
};

// The blanks at the start and end of some lines are part of the page's layout.
constexpr HelpLine kLines[] = {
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

constexpr int kClientWidth = 298;
constexpr int kClientHeight = 481;

}  // namespace

Unit2::Unit2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Help"));
    // With CustomizeWindowHint only the hints named here apply, which leaves a title bar with a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Must come before the labels are created, as they take over the dialog's font and are
    // measured with it.
    useOriginalDialogFont(*this);

    for (const HelpLine& line : kLines) {
        auto* label = new QLabel(QString::fromUtf8(line.text), this);
        label->setObjectName(QString::fromLatin1(line.name));
        if (line.heading) {
            // Starting from the label's own font keeps the pixel size and changes only the weight;
            // it is done before adjustSize because bold text is wider.
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        label->move(line.x, line.y);
        // No layout manages the labels, so without this a label would keep its default size and
        // could cut its text.
        label->adjustSize();
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(104, 452, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Measures the children, so it must follow the last of them. The button ends at 452 + 25 =
    // 477, and the margin of 8 makes the height at least 485, above the 481 asked for.
    fixSizeAroundControls(*this, kClientWidth, kClientHeight);
}

}  // namespace minzaro::ui
