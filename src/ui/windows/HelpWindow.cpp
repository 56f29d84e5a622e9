/*
 * Builds a scrolling page of labels from two constant tables and puts it above an OK button. Lines
 * of the first table carry their own position and object name; those of the second are placed one
 * after another below the first table's last line. The page is then measured from its labels, the
 * scroll area takes its width from the page, and the button is centred under the area. That order
 * is needed, since each step uses the size found by the one before.
 */
#include "ui/windows/HelpWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/windows/OriginalLayout.h"

namespace minzaro::ui {

namespace {

// Positions are pixels from the page's top left corner. A heading differs only in its bold font;
// its indent comes from x like that of other lines.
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

// What the program has learnt since the page above was written, below it in the
// same manner: a heading in bold, its text indented.
struct AddedLine {
    // Here heading decides more than the font: it sets the indent, 8 pixels against 32 for text,
    // and adds a gap above the line.
    bool heading;
    const char* text;
};
// An entry can be put in anywhere: the lines after it move down and the page grows. Each entry is
// one line on the screen, as the labels do not wrap, and a long one widens the page and the scroll
// area.
constexpr AddedLine kAdded[] = {
    {true, "Abrechnung Einstellungen:"},
    {false, "Mit einem Abrechnungstag zählen die Limits,"},
    {false, "Berechnen, Statistik und Bericht nur den"},
    {false, "laufenden Abrechnungszeitraum; eine Datei"},
    {false, "kann dann viele Monate enthalten. Auf Wunsch"},
    {false, "zählen gesendete Bytes (Uploads) mit."},
    {false, "\"Traffic genau zählen (1 KByte = 1024 Bytes)\""},
    {false, "zählt wie der Anbieter; ohne Haken schätzt"},
    {false, "\"Traffic ca.\" etwa 88 % der Bytes."},
    {false, "Mit \"Bei Erreichen eines Limits die"},
    {false, "Verbindung trennen\" legt Minzaro am Limit auf."},
    {true, "Verbindungen:"},
    {false, "Zeigt die Anschlüsse des Rechners und ob sie"},
    {false, "als bezahlte Verbindung zählen. Ein angehakter"},
    {false, "Anschluss zählt immer; \"Messen\" wählt, wessen"},
    {false, "Traffic gemessen wird."},
    {true, "Statistik:"},
    {false, "Zeigt den Verbrauch Tag für Tag mit Limit und"},
    {false, "Schätzung bis zum Ende, auch frühere Zeiträume,"},
    {false, "und speichert das Protokoll als CSV."},
    {true, "Frühwarnungen:"},
    {false, "Bei 80 % und 90 % eines eingeschalteten Limits"},
    {false, "meldet Minzaro einmal, wie viel verbraucht und"},
    {false, "übrig ist und wie viel pro Tag bleibt."},
    {true, "Bericht:"},
    {false, "Im Terminal zeigt \"minzaro --bericht\" die Zahlen"},
    {false, "von Berechnen und den Stand der Limits;"},
    {false, "\"--stand TT.MM.JJJJ\" rechnet auf einen anderen"},
    {false, "Tag, \"--json\" gibt alles als JSON aus."},
};

constexpr int kClientWidth = 298;
constexpr int kClientHeight = 481;
// Distance between the tops of two lines. A heading after text stands 16 + 8 = 24 pixels lower, as
// in the first table, where 72 is followed by 96.
constexpr int kLineStep = 16;
constexpr int kHeadingGap = 8;
constexpr int kOkTop = 452;  // the scrolled page ends above the OK button

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Help"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    useOriginalDialogFont(*this);

    // The page is as long as its texts; it scrolls above the OK button, so that the
    // window keeps the original's size on any screen.
    auto* page = new QWidget(this);  // in the dialog's font before the labels measure it
    page->setObjectName(QStringLiteral("HelpPage"));
    // With the page as parent, a label scrolls with it and counts in childrenRect(). Bold must be
    // set before adjustSize(), which measures the text in the font the label has at that moment.
    auto addLabel = [page](const char* text, int x, int y, bool heading) {
        auto* label = new QLabel(QString::fromUtf8(text), page);
        if (heading) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
        }
        label->move(x, y);
        label->adjustSize();
        return label;
    };
    int y = 0;
    for (const HelpLine& line : kLines) {
        addLabel(line.text, line.x, line.y, line.heading)
            ->setObjectName(QString::fromLatin1(line.name));
        // After the loop this is the top of the next free line, 432 + 16 = 448, so the lowest line
        // must stay last in the table.
        y = line.y + kLineStep;
    }
    for (const AddedLine& line : kAdded) {
        // The first added heading thus stands at 448 + 8 = 456 and the text below it at 472.
        if (line.heading) y += kHeadingGap;
        addLabel(line.text, line.heading ? 8 : 32, y, line.heading);
        y += kLineStep;
    }
    constexpr int kMargin = 8;
    // right() and bottom() name the last pixel inside a rectangle, hence the + 1. Labels whose
    // last pixel is 299 give 299 + 1 + 8 = 308, which exceeds the minimum of 298.
    page->resize(std::max(kClientWidth, page->childrenRect().right() + 1 + kMargin),
                 page->childrenRect().bottom() + 1 + kMargin);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("HelpScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The area is made as wide as the page, so nothing needs scrolling sideways. The vertical bar
    // is always on, so its width can be reckoned in below.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Moves the page from the dialog into the scroll area. By default the area does not resize its
    // widget, so the size set above holds and whatever exceeds the visible height scrolls.
    scroll->setWidget(page);
    scroll->setGeometry(0, 0, page->width() + scroll->verticalScrollBar()->sizeHint().width(),
                        kOkTop - 4);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    // Centred under the scroll area: a width of 320 gives (320 - 75) / 2 = 122. The button ends at
    // 452 + 25 = 477, inside the client height of 481.
    ok->setGeometry((scroll->width() - 75) / 2, kOkTop, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    fixSizeAroundControls(*this, kClientWidth, kClientHeight);
}

}  // namespace minzaro::ui
