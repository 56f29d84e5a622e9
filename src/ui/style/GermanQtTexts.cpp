/*
 * Loads Qt's German texts from Qt's own translations folder and installs them for the whole
 * application, whose object must exist first; a translator that fails either step is deleted.
 */
#include "ui/style/GermanQtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace minzaro::ui {

QTranslator* installGermanQtTexts() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_de"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

}  // namespace minzaro::ui
