#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "limits/LimitSettings.h"
#include "model/Fields.h"
#include "platform/SettingsStore.h"
#include "platform/UserInterface.h"

namespace minzaro {

// What tells the time dialog from the traffic dialog: where it stores its values,
// which numbers its OK accepts, and what its menu command says.
struct LimitDialogKind {
    LimitSettingNames names;
    const char* (*refusal)(std::string_view text);  // why OK refuses a text, or nullptr
    const char* settingOn;                          // the watch's stored on-flag
    const char* onText;
    const char* offText;
};

// The members in which a limit dialog keeps its limit. They carry each dialog's
// own names, because the watch, the tick and the usage window read them by those.
struct LimitFigures {
    std::int32_t& limit;
    LimitState& state;  // what the watch may judge
    std::string& text;
    std::uint8_t& functionOn;
    std::uint8_t& alarmFired;
    std::uint8_t& confirmed;
    std::uint8_t& failed;
    std::uint8_t& load;  // kIdle, kEdited or kLoadPending
};

// The limit a dialog holds for its stored or accepted number text: the integer
// reading's value, the one it gives on an error included.
[[nodiscard]] std::int32_t limitOf(const std::string& text);

// What the two limit dialogs share: a number box, the box that switches the watch
// on, the hidden hang-up box, a deferred load, OK and "Abrechen".
class LimitDialog : public ModalDialog {
public:
    static constexpr std::uint8_t kIdle = 0, kEdited = 1, kLoadPending = 2;

    LimitDialog(const LimitDialog&) = delete;
    LimitDialog& operator=(const LimitDialog&) = delete;

    TextField Edit1{"1"};  // the limit's number
    CheckField CheckBox1;  // "Funktion anschalten"
    CheckField CheckBox2;  // "Verbindung Trennen?", hidden from the user

    // Runs from program start, shown or not: loads the stored values once.
    void Timer1Timer();
    void CheckBox1Click();
    // The limit is the stored one, not whatever the box holds while the user types:
    // an emptied box would otherwise fire the alarm, and hang up, before OK.
    void LoadLimitSettings();

    // The menu command: shows the dialog until its input is accepted or dropped,
    // then switches the watch on or off and stores that.
    void runMenu(std::uint8_t& limitOn, SettingsStore& settings, UserInterface& ui);

protected:
    // figures must name members of the derived dialog; they are not read here.
    LimitDialog(SettingsStore& settings, UserInterface& ui, const LimitDialogKind& kind,
                LimitFigures figures);

    void markEdited();
    void storeSettings();
    // OK: a refused number must not become the limit, since the watch would fire
    // (and hang up) at once while the dialog is still asking for a valid one.
    void confirm();

private:
    SettingsStore& settings_;
    UserInterface& ui_;
    const LimitDialogKind& kind_;
    LimitFigures figures_;
};

}  // namespace minzaro
