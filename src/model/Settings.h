#pragma once

#include <array>
#include <string_view>

// Each setting with its name, the form its value takes in the settings file and the
// value that holds while none is stored. Users' settings files hold these names and
// forms, so neither ever changes; the program writes a setting only when the user
// changed it. The typed reads and writes on the store are in platform/SettingsAccess.h.
namespace minzaro::settings {

enum class StoredForm {
    Text,     // as typed; an empty text is a value of its own
    Flag,     // "1" on, "0" off; any other text reads as off
    Number,   // a whole number as typed (readInteger), kept as the text even when it is none
    Words,    // words parted by blanks
    Entries,  // whole log lines parted by kWaitingSeparator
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
inline constexpr NumberSetting kStartDelay{"count", "30"};  // start delay in seconds
inline constexpr TextSetting kLogFileName{"datei-name", ""};
inline constexpr FlagSetting kAutoSave{"a-speichern", "0"};       // save after each connection
inline constexpr FlagSetting kAutoLoad{"a-laden", "0"};           // load the log at start
inline constexpr FlagSetting kStartMinimized{"minimieren", "0"};  // start hidden in the tray

// The journal of the connection in progress, kept so that it survives a crash: the
// entry so far and its traffic text, or "-" each. A journal of another form than the
// program writes is set aside under "-defekt" instead of lost.
inline constexpr TextSetting kJournalEntry{"tz", ""};
inline constexpr TextSetting kJournalTraffic{"tz1", ""};
inline constexpr TextSetting kBrokenJournalEntry{"tz-defekt", ""};
inline constexpr TextSetting kBrokenJournalTraffic{"tz1-defekt", ""};
// Closed entries whose save did not reach the log file yet, oldest first; pieces of
// them that are no log line are set aside instead of logged.
inline constexpr EntriesSetting kWaitingEntries{"warten", ""};
inline constexpr EntriesSetting kBrokenWaitingEntries{"warten-defekt", ""};
// The last addition to the log file's end: the sizes it was written at and makes and
// the hashes of the file before and with it, so that a start after a power cut cuts
// back an addition that reached the disk only in part.
inline constexpr TextSetting kLogAppendMark{"datei-anhang", ""};

// The limit watches, as switched from their dialogs' menus, and the dialogs' values:
// the limit, "Funktion anschalten" and "Verbindung Trennen?".
inline constexpr FlagSetting kTimeLimitOn{"zeit-aktiv", "0"};
inline constexpr FlagSetting kTrafficLimitOn{"traffic-aktiv", "0"};
inline constexpr NumberSetting kTimeLimitHours{"stunden", ""};
inline constexpr FlagSetting kTimeLimitFunction{"schalter1", "0"};
inline constexpr FlagSetting kTimeLimitHangUp{"schalter2", "0"};
inline constexpr NumberSetting kTrafficLimitMByte{"stunden2", ""};
inline constexpr FlagSetting kTrafficLimitFunction{"schalter1a", "0"};
inline constexpr FlagSetting kTrafficLimitHangUp{"schalter2a", "0"};

// The network interfaces: those that make the connection, as shell patterns
// ("wwan0 usb*"), and the one whose traffic is measured, when chosen by name.
inline constexpr WordsSetting kConnectionInterfaces{"dfue", ""};
inline constexpr TextSetting kMeasuredInterface{"messen", ""};

// The usage warnings: the thresholds hold while "warnung" was never written; an
// empty value switches the warnings off.
inline constexpr WordsSetting kWarningThresholds{"warnung", "80 90"};
inline constexpr TextSetting kWarningMarks{"warnung-stand", ""};

// The billing dialog: no billing day (empty) counts the whole log; received bytes
// only, until the user counts the sent ones too.
inline constexpr NumberSetting kBillingDay{"abrechnungstag", ""};
inline constexpr FlagSetting kCountSent{"gesendet", "0"};
// Whether the meter counts bytes as the provider bills them, 1024 to the KByte from
// the connection's first second, instead of the estimate of "Traffic ca.".
inline constexpr FlagSetting kExactTraffic{"genau", "0"};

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
// table of its own (kTariffRows: flags, and times and prices as text).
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

// Closed entries whose save did not reach the log file yet, each a whole log line,
// stand in "warten" parted by this.
inline constexpr const char* kWaitingSeparator = " | ";

// One row of the tariff dialog: its "Aktiv" box, its weekday boxes from Monday to
// Sunday ("1"/"0"), its times from and to, and its price per minute in cents.
struct TariffRowKeys {
    const char* active;
    std::array<const char*, 7> weekdays;
    const char* from;
    const char* to;
    const char* price;
};

inline constexpr std::array<TariffRowKeys, 3> kTariffRows{{
    {"aktiv1",
     {"wt1-1", "wt1-2", "wt1-3", "wt1-4", "wt1-5", "wt1-6", "wt1-7"},
     "zeit_von1",
     "zeit_bis1",
     "preis1"},
    {"aktiv2",
     {"wt2-1", "wt2-2", "wt2-3", "wt2-4", "wt2-5", "wt2-6", "wt2-7"},
     "zeit_von2",
     "zeit_bis2",
     "preis2"},
    {"aktiv3",
     {"wt3-1", "wt3-2", "wt3-3", "wt3-4", "wt3-5", "wt3-6", "wt3-7"},
     "zeit_von3",
     "zeit_bis3",
     "preis3"},
}};

[[nodiscard]] constexpr bool isOn(std::string_view flagText) {
    return flagText == "1";
}
[[nodiscard]] constexpr const char* flagText(bool on) {
    return on ? "1" : "0";
}

}  // namespace minzaro::settings
