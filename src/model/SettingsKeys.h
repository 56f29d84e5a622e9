#pragma once

#include <array>

// The name of every value the program keeps in its settings. Users' settings files
// hold these names, so a name here never changes; the constants only give each one
// a single place and a name that says what it holds.
namespace minzaro::keys {

// The main window's own settings, written together when one of them changes.
inline constexpr const char* kStartDelay = "count";           // start delay in seconds (Edit4)
inline constexpr const char* kLogFileName = "datei-name";     // log file's name (Edit1)
inline constexpr const char* kAutoSave = "a-speichern";       // "1": save after each connection
inline constexpr const char* kAutoLoad = "a-laden";           // "1": load the log at start
inline constexpr const char* kStartMinimized = "minimieren";  // "1": start hidden in the tray

// The journal of the connection in progress, kept so that it survives a crash.
inline constexpr const char* kJournalEntry = "tz";     // the entry so far, or "-"
inline constexpr const char* kJournalTraffic = "tz1";  // its traffic text, or "-"
// A journal of another form than the program writes, set aside instead of lost.
inline constexpr const char* kBrokenJournalEntry = "tz-defekt";
inline constexpr const char* kBrokenJournalTraffic = "tz1-defekt";
// Closed entries whose save did not reach the log file yet, oldest first, each a whole
// log line, parted by kWaitingSeparator; empty when none waits.
inline constexpr const char* kWaitingEntries = "warten";
inline constexpr const char* kWaitingSeparator = " | ";
// Pieces of "warten" that are no log line, set aside instead of logged.
inline constexpr const char* kBrokenWaitingEntries = "warten-defekt";
// The last addition to the log file's end: the sizes it was written at and makes and
// the hashes of the file before and with it, so that a start after a power cut cuts
// back an addition that reached the disk only in part.
inline constexpr const char* kLogAppendMark = "datei-anhang";

// Whether the limit watches are on ("1"), as switched from their dialogs' menus.
inline constexpr const char* kTimeLimitOn = "zeit-aktiv";
inline constexpr const char* kTrafficLimitOn = "traffic-aktiv";

// The time-limit dialog.
inline constexpr const char* kTimeLimitHours = "stunden";       // the limit in hours
inline constexpr const char* kTimeLimitFunction = "schalter1";  // "Funktion anschalten"
inline constexpr const char* kTimeLimitHangUp = "schalter2";    // "Verbindung Trennen?"

// The traffic-limit dialog.
inline constexpr const char* kTrafficLimitMByte = "stunden2";       // the limit in MByte
inline constexpr const char* kTrafficLimitFunction = "schalter1a";  // "Funktion anschalten"
inline constexpr const char* kTrafficLimitHangUp = "schalter2a";    // "Verbindung Trennen?"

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

// The network interfaces: those that make the connection, as shell patterns
// ("wwan0 usb*"), and the one whose traffic is measured, when chosen by name.
inline constexpr const char* kConnectionInterfaces = "dfue";
inline constexpr const char* kMeasuredInterface = "messen";

// The usage warnings: their thresholds in percent ("80 90"), and those that have
// fired for the current log.
inline constexpr const char* kWarningThresholds = "warnung";
inline constexpr const char* kWarningMarks = "warnung-stand";

// The billing dialog: the contract's day from which the provider counts ("15";
// empty or absent: the whole log counts), and whether sent bytes count as traffic
// ("1"; absent or "0": only received ones). Neither is written before the user
// sets it.
inline constexpr const char* kBillingDay = "abrechnungstag";
inline constexpr const char* kCountSent = "gesendet";
// Whether the meter counts bytes as the provider bills them, 1024 to the KByte from
// the connection's first second ("1"; absent or "0": the estimate of "Traffic ca.").
inline constexpr const char* kExactTraffic = "genau";

}  // namespace minzaro::keys
