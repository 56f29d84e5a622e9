#pragma once

#include "model/Fields.h"
#include "model/Settings.h"

namespace minzaro {

inline constexpr const char* kCreditText = "Minzaro";
// "Traffic ca." of "Verbrauch" before its first "&Berechnen", and below one KByte.
inline constexpr const char* kNoTotalTraffic = "0.00 Kbyte";

// The controls of the main window whose texts and states the logic reads and
// writes. The Qt window binds its widgets to these fields and adds nothing.
struct MainWindowFields {
    TextField logFileName;  // log file name
    TextField openEntry;    // the connection in progress, or the entry just closed
    TextField startDelay{settings::kStartDelay.fallback};  // start delay in seconds
    TextField connectionState{"Offline"};                  // connection state
    TextField date{"00.00.00"};                            // date
    TextField timeOfDay{"00:00:00"};                       // time
    TextField onlineTime{"00:00:00"};                      // online clock
    TextField trafficText{"0 KByte"};                      // traffic of the connection
    TextField speed{"0.00 KByte/s"};                       // speed
    TextField sentBytes{"27"}, sentKByte{"29"},
        receivedBytes{"30"};  // hidden counters of the meter
    TextField averageHours{"0.00"}, averageToMonthEnd{"(0.00)"}, totalHours{"0.00"},
        totalCost{"0.00"};
    TextField totalTraffic{kNoTotalTraffic};
    CheckField autoSave{false};        // "&Automatisch Speichern"
    CheckField autoLoad{false};        // "Au&tomatisch Laden"
    CheckField startMinimized{false};  // "Beim Start Minimieren"
    LinesField logLines;               // the log, one entry per line
    ListField logRows;                 // the log as rows
    StatusField statusBar{"Zeitfunktion ist Aus", "Traffic-Funktion ist Aus", kCreditText};
};

}  // namespace minzaro
