#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/Fields.h"
#include "tracking/HandlerGuard.h"
#include "ui/windows/ConnectionOwner.h"

namespace minzaro::ui {

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// What a control's binding needs besides its field: the standard error display around
// the change handler the field runs, and whom to tell that the user changed something.
struct Binding {
    HandlerGuard& guard;
    std::function<void()> userChanged;

    void changed(std::string_view handlerName, const std::function<void()>& setField) const {
        guard.run(handlerName, setField);
        if (userChanged) userChanged();
    }
};

// Each binding below lasts as long as its widget: a field that outlives the widget
// (a dialog's model, the main form) no longer calls into it.

// A label shows its field's text.
inline void bind(QLabel* label, TextField& field) {
    auto show = [label, &field] {
        label->setText(qs(field.text()));
        label->setEnabled(field.enabled());
    };
    keepWhileAlive(label, field.viewChanged.connect(show));
    show();
}

// An edit box and its field follow each other. The box's text is followed whatever
// changed it (typing, pasting, a screen reader), so the field's change handler runs as
// for typing; a change from code shows in the box and is not taken back as an edit.
inline void bind(QLineEdit* edit, TextField& field, const Binding& binding,
                 std::string handlerName) {
    auto fromCode = std::make_shared<bool>(false);
    auto show = [edit, &field, fromCode] {
        const QString text = qs(field.text());
        if (edit->text() != text) {
            const QScopedValueRollback echo(*fromCode, true);
            edit->setText(text);
        }
        edit->setEnabled(field.enabled());
    };
    keepWhileAlive(edit, field.viewChanged.connect(show));
    QObject::connect(
        edit, &QLineEdit::textChanged, edit,
        [&field, fromCode, binding, handlerName = std::move(handlerName)](const QString& text) {
            if (*fromCode) return;
            binding.changed(handlerName, [&field, &text] { field.setText(text.toStdString()); });
        });
    show();
}

// A check box and its field follow each other; a tick from any source (a click, the
// keyboard, a screen reader's toggle) runs the field's click handler.
inline void bind(QAbstractButton* box, CheckField& field, const Binding& binding,
                 std::string handlerName) {
    auto fromCode = std::make_shared<bool>(false);
    auto show = [box, &field, fromCode] {
        if (box->isChecked() != field.checked()) {
            const QScopedValueRollback echo(*fromCode, true);
            box->setChecked(field.checked());
        }
        box->setEnabled(field.enabled());
    };
    keepWhileAlive(box, field.viewChanged.connect(show));
    QObject::connect(
        box, &QAbstractButton::toggled, box,
        [&field, fromCode, binding, handlerName = std::move(handlerName)](bool checked) {
            if (*fromCode) return;
            binding.changed(handlerName, [&field, checked] { field.setChecked(checked); });
        });
    show();
}

}  // namespace minzaro::ui
