#pragma once

#include "model/Fields.h"
#include "model/Settings.h"

namespace minzaro {

inline constexpr const char* kCreditText = "Minzaro";

// The controls of the main window whose texts and states the logic reads and
// writes. The Qt window binds its widgets to these fields and adds nothing.
struct MainForm {
    TextField Edit1;  // log file name
    TextField Edit3;  // the connection in progress, or the entry just closed
    TextField Edit4{settings::kStartDelay.fallback};        // start delay in seconds
    TextField Label1{"Offline"};                            // connection state
    TextField Label14{"00.00.00"};                          // date
    TextField Label15{"00:00:00"};                          // time
    TextField Label20{"00:00:00"};                          // online clock
    TextField Label26{"0 KByte"};                           // traffic of the connection
    TextField Label28{"0.00 KByte/s"};                      // speed
    TextField Label27{"27"}, Label29{"29"}, Label30{"30"};  // hidden counters of the meter
    TextField Label7{"0.00"}, Label8{"(0.00)"}, Label9{"0.00"}, Label10{"0.00"};
    TextField Label33{"0.00 Kbyte"};
    CheckField CheckBox1{false};  // "&Automatisch Speichern"
    CheckField CheckBox2{false};  // "Au&tomatisch Laden"
    CheckField CheckBox3{false};  // "Beim Start Minimieren"
    LinesField Memo1;             // the log, one entry per line
    ListField ListView1;          // the log as rows
    StatusField StatusBar1{"Zeitfunktion ist Aus", "Traffic-Funktion ist Aus", kCreditText};
};

}  // namespace minzaro
