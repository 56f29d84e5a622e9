#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include "ui/style/GermanQtTexts.h"

namespace minzaro::ui {

namespace {

// Qt's German texts for as long as a test runs, whatever language the test's own locale
// asks for: the program installs them once at its start.
class GermanQtTexts {
public:
    GermanQtTexts() : translator_(installGermanQtTexts()) {}
    ~GermanQtTexts() {
        if (translator_ == nullptr) return;
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }
    GermanQtTexts(const GermanQtTexts&) = delete;
    GermanQtTexts& operator=(const GermanQtTexts&) = delete;
    [[nodiscard]] bool installed() const { return translator_ != nullptr; }

private:
    QTranslator* translator_;
};

}  // namespace

TEST(GermanQtTexts, the_file_dialog_and_the_boxes_buttons_speak_german_in_an_english_locale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        GermanQtTexts german;
        ASSERT_TRUE(german.installed()) << "Qt's German translation (qt6-translations-l10n)";

        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("Speichern"));
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));

        // The export's dialog, as Qt draws it where the desktop offers none of its own.
        QFileDialog dialog(nullptr, QStringLiteral("Export"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Suchen in:")))
            << labels.join('|').toStdString();
        EXPECT_TRUE(labels.contains(QStringLiteral("Datei&name:")))
            << labels.join('|').toStdString();
        EXPECT_FALSE(labels.contains(QStringLiteral("Look in:")));
    }
    QLocale::setDefault(before);
}

}  // namespace minzaro::ui
