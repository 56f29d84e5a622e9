#pragma once

class QTranslator;

namespace minzaro::ui {

// Qt's own texts (the file dialog, the buttons of a box) in German, as the program's own
// are, whatever language the desktop speaks. The translator belongs to the application;
// none when Qt's German translation is not installed, and those texts stay English.
QTranslator* installGermanQtTexts();

}  // namespace minzaro::ui
