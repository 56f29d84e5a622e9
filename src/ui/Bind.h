#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include "tracking/Fields.h"

namespace minzaro::ui {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A label shows its field's text.
inline void bind(QLabel* label, TextField& field) {
    auto show = [label, &field] {
        label->setText(qs(field.text()));
        label->setEnabled(field.enabled());
    };
    field.onView = show;
    show();
}

// An edit box and its field follow each other: typing sets the field (which runs
// the control's change handler), and a change from code shows in the box.
inline void bind(QLineEdit* edit, TextField& field) {
    auto show = [edit, &field] {
        const QString text = qs(field.text());
        if (edit->text() != text) edit->setText(text);
        edit->setEnabled(field.enabled());
    };
    field.onView = show;
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&field](const QString& text) { field.setText(text.toStdString()); });
    show();
}

inline void bind(QCheckBox* box, CheckField& field) {
    auto show = [box, &field] {
        if (box->isChecked() != field.checked()) box->setChecked(field.checked());
        box->setEnabled(field.enabled());
    };
    field.onView = show;
    QObject::connect(box, &QCheckBox::clicked, box,
                     [&field](bool checked) { field.setChecked(checked); });
    show();
}

}  // namespace minzaro::ui
