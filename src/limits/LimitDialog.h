#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "limits/LimitSettings.h"
#include "limits/Limits.h"
#include "model/Fields.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// What tells the time dialog from the traffic dialog: where it stores its values,
// which numbers its OK accepts, and what its menu command says.
struct LimitDialogKind {
    LimitSettingNames names;
    const char* (*refusal)(std::string_view text);  // why OK refuses a text, or nullptr
    settings::FlagSetting watchOn;                  // the watch's stored on-flag
    const char* onText;
    const char* offText;
};

// Where a limit dialog stands with its deferred load: not yet loaded, edited by the user
// since the last timer step, or neither.
enum class DialogLoad : std::uint8_t { Idle, Edited, Pending };

// The limit a dialog holds for its stored or accepted number text: the integer
// reading's value, the one it gives on an error included.
[[nodiscard]] std::int32_t limitOf(const std::string& text);

// What the two limit dialogs share: a number box, the box that switches the watch
// on, the hidden hang-up box, a deferred load, OK and "Abrechen".
class LimitDialog : public ModalDialog {
public:
    LimitDialog(const LimitDialog&) = delete;
    LimitDialog& operator=(const LimitDialog&) = delete;

    TextField limitBox{"1"};  // the limit's number
    CheckField functionBox;   // "Funktion anschalten"
    CheckField hangUpBox;     // "Verbindung Trennen?", hidden from the user

    // The limits this dialog edits: the watch's, handed to it once both exist. Until
    // then, and for a dialog alone, a value of its own.
    void edit(Limits& limits) { limits_ = &limits; }
    [[nodiscard]] Limit& limit() { return limits_->*which_; }
    [[nodiscard]] const Limit& limit() const { return limits_->*which_; }
    [[nodiscard]] Limits& limits() { return *limits_; }

    // Runs from program start, shown or not: loads the stored values once.
    void timerStep();
    void functionClicked();
    // The limit is the stored one, not whatever the box holds while the user types:
    // an emptied box would otherwise fire the alarm, and hang up, before OK.
    void loadLimitSettings();

    // The menu command: shows the dialog until its input is accepted or dropped,
    // then switches the watch on or off and stores that.
    void runMenu(SettingsStore& settings, UserInterface& ui);

    DialogLoad load = DialogLoad::Pending;
    bool confirmed = false;  // the last OK was accepted
    bool refused = false;    // the last OK was refused: the menu shows the dialog again

protected:
    LimitDialog(SettingsStore& settings, UserInterface& ui, const LimitDialogKind& kind,
                Limit Limits::*which);

    void markEdited();
    void storeSettings();
    // OK: a refused number must not become the limit, since the watch would fire
    // (and hang up) at once while the dialog is still asking for a valid one.
    void confirm();

private:
    SettingsStore& settings_;
    UserInterface& ui_;
    const LimitDialogKind& kind_;
    Limit Limits::*which_;
    Limits own_;
    Limits* limits_ = &own_;
};

}  // namespace minzaro
