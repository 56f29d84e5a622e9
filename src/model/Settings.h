#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/SettingsKeys.h"
#include "platform/SettingsStore.h"

// Each setting with the form its value takes in the settings file and the value that
// holds while none is stored. Users' files hold these forms, so a form here never
// changes; the program writes a setting only when the user changed it.
namespace minzaro::settings {

enum class StoredForm {
    Text,     // as typed; an empty text is a value of its own
    Flag,     // "1" on, "0" off; any other text reads as off
    Number,   // a whole number as typed (readInteger), kept as the text even when it is none
    Words,    // words parted by blanks
    Entries,  // whole log lines parted by keys::kWaitingSeparator
};

// A setting of one form: its name and its value while none is stored, in stored form.
template <StoredForm F>
struct SettingOf {
    const char* key;
    const char* fallback;
};

using TextSetting = SettingOf<StoredForm::Text>;
using FlagSetting = SettingOf<StoredForm::Flag>;
using NumberSetting = SettingOf<StoredForm::Number>;
using WordsSetting = SettingOf<StoredForm::Words>;
using EntriesSetting = SettingOf<StoredForm::Entries>;

// The main window's own settings, written together when one of them changes.
inline constexpr NumberSetting kStartDelay{keys::kStartDelay, "30"};
inline constexpr TextSetting kLogFileName{keys::kLogFileName, ""};
inline constexpr FlagSetting kAutoSave{keys::kAutoSave, "0"};
inline constexpr FlagSetting kAutoLoad{keys::kAutoLoad, "0"};
inline constexpr FlagSetting kStartMinimized{keys::kStartMinimized, "0"};

// The journal of the connection in progress and what it set aside.
inline constexpr TextSetting kJournalEntry{keys::kJournalEntry, ""};
inline constexpr TextSetting kJournalTraffic{keys::kJournalTraffic, ""};
inline constexpr TextSetting kBrokenJournalEntry{keys::kBrokenJournalEntry, ""};
inline constexpr TextSetting kBrokenJournalTraffic{keys::kBrokenJournalTraffic, ""};
inline constexpr EntriesSetting kWaitingEntries{keys::kWaitingEntries, ""};
inline constexpr EntriesSetting kBrokenWaitingEntries{keys::kBrokenWaitingEntries, ""};
inline constexpr TextSetting kLogAppendMark{keys::kLogAppendMark, ""};

// The limit watches and their dialogs.
inline constexpr FlagSetting kTimeLimitOn{keys::kTimeLimitOn, "0"};
inline constexpr FlagSetting kTrafficLimitOn{keys::kTrafficLimitOn, "0"};
inline constexpr NumberSetting kTimeLimitHours{keys::kTimeLimitHours, ""};
inline constexpr FlagSetting kTimeLimitFunction{keys::kTimeLimitFunction, "0"};
inline constexpr FlagSetting kTimeLimitHangUp{keys::kTimeLimitHangUp, "0"};
inline constexpr NumberSetting kTrafficLimitMByte{keys::kTrafficLimitMByte, ""};
inline constexpr FlagSetting kTrafficLimitFunction{keys::kTrafficLimitFunction, "0"};
inline constexpr FlagSetting kTrafficLimitHangUp{keys::kTrafficLimitHangUp, "0"};

// The network interfaces.
inline constexpr WordsSetting kConnectionInterfaces{keys::kConnectionInterfaces, ""};
inline constexpr TextSetting kMeasuredInterface{keys::kMeasuredInterface, ""};

// The usage warnings: the thresholds hold while "warnung" was never written; an
// empty value switches the warnings off.
inline constexpr WordsSetting kWarningThresholds{keys::kWarningThresholds, "80 90"};
inline constexpr TextSetting kWarningMarks{keys::kWarningMarks, ""};

// The billing dialog: no billing day (empty) counts the whole log; received bytes
// only, until the user counts the sent ones too.
inline constexpr NumberSetting kBillingDay{keys::kBillingDay, ""};
inline constexpr FlagSetting kCountSent{keys::kCountSent, "0"};
inline constexpr FlagSetting kExactTraffic{keys::kExactTraffic, "0"};

// One row of the table: what every setting above has in common.
struct SettingRow {
    const char* key;
    StoredForm form;
    const char* fallback;
};

template <StoredForm F>
[[nodiscard]] constexpr SettingRow rowOf(const SettingOf<F>& setting) {
    return {setting.key, F, setting.fallback};
}

// Every setting but the tariff rows', whose names the tariff dialog writes as one
// table of its own (keys::kTariffRows: flags, and times and prices as text).
inline constexpr std::array kAll{
    rowOf(kStartDelay),         rowOf(kLogFileName),          rowOf(kAutoSave),
    rowOf(kAutoLoad),           rowOf(kStartMinimized),       rowOf(kJournalEntry),
    rowOf(kJournalTraffic),     rowOf(kBrokenJournalEntry),   rowOf(kBrokenJournalTraffic),
    rowOf(kWaitingEntries),     rowOf(kBrokenWaitingEntries), rowOf(kTimeLimitOn),
    rowOf(kTrafficLimitOn),     rowOf(kTimeLimitHours),       rowOf(kTimeLimitFunction),
    rowOf(kTimeLimitHangUp),    rowOf(kTrafficLimitMByte),    rowOf(kTrafficLimitFunction),
    rowOf(kTrafficLimitHangUp), rowOf(kConnectionInterfaces), rowOf(kMeasuredInterface),
    rowOf(kWarningThresholds),  rowOf(kWarningMarks),         rowOf(kBillingDay),
    rowOf(kCountSent),          rowOf(kExactTraffic),         rowOf(kLogAppendMark),
};

// ---- typed reads and writes: each one access to the store ----

// The stored text, or the fallback while none is stored.
template <StoredForm F>
[[nodiscard]] std::string read(SettingsStore& store, const SettingOf<F>& setting) {
    return store.find(setting.key).value_or(setting.fallback);
}

// The stored text, or none while none is stored: for the values whose fallback
// the caller keeps itself.
template <StoredForm F>
[[nodiscard]] std::optional<std::string> find(SettingsStore& store, const SettingOf<F>& setting) {
    return store.find(setting.key);
}

// The text exactly as the store reads it: empty while none is stored. Edit4 takes
// the stored delay so, and answers an empty one as any other that is no number.
[[nodiscard]] std::string readAsTyped(SettingsStore& store, const NumberSetting& setting);

[[nodiscard]] bool isOn(const std::string& flagText);
[[nodiscard]] const char* flagText(bool on);

// On only when "1" is stored.
[[nodiscard]] bool readFlag(SettingsStore& store, const FlagSetting& setting);
// On for "1", off for "0", none for any other text or none stored.
[[nodiscard]] std::optional<bool> findFlag(SettingsStore& store, const FlagSetting& setting);

template <StoredForm F>
void write(SettingsStore& store, const SettingOf<F>& setting, std::string value) {
    store.write(setting.key, std::move(value));
}
void writeFlag(SettingsStore& store, const FlagSetting& setting, bool on);

}  // namespace minzaro::settings
