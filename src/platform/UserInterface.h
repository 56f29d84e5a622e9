#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace minzaro {

// A window's model that can be shown modally (a dialog or the help page).
class ModalDialog {
public:
    virtual ~ModalDialog() = default;
};

// What the logic asks of the screen. Every call is modal: it returns when the user
// has closed the box or the dialog, and timers keep running meanwhile.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    virtual void information(std::string_view text) = 0;  // information box, one OK button
    virtual void error(std::string_view text) = 0;        // error box, one OK button
    virtual void message(std::string_view text) = 0;      // plain message box, one OK button
    // Shows the dialog bound to this model; returns when it is closed, however.
    virtual void showModal(ModalDialog& dialog) = 0;
    // A question box with "Ja" and "Nein": true when the user answered "Ja". Where no
    // one can answer, the answer is "Nein".
    virtual bool question(std::string_view text) {
        static_cast<void>(text);
        return false;
    }
    enum class Answer { Yes, No, Cancel };
    // A question box with "Ja", "Nein" and "Abbrechen". Where no one can answer, the
    // answer is "Abbrechen": nothing is given up unasked.
    virtual Answer questionWithCancel(std::string_view text) {
        static_cast<void>(text);
        return Answer::Cancel;
    }
    // A box that asks for one line of text, with "OK" and "Abbrechen"; none when the
    // user cancels, or where no one can answer.
    virtual std::optional<std::string> askText(std::string_view label) {
        static_cast<void>(label);
        return std::nullopt;
    }
};

}  // namespace minzaro
