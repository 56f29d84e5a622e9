#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace minzaro {

enum class SettingsLoadState : std::uint8_t { Pending = 1, Done = 2 };

// Until a log file name is typed the scramble key is this byte: the code of "m",
// the first letter of the program's name.
inline constexpr std::uint8_t kDefaultScrambleKey = 0x6D;

// The main window's state record, shared by the tick, the online clock, the tariff
// split, the journal, the traffic meter and the limit watch.
struct TrackerState {
    std::string dateText;
    std::string timeText;
    // The connection in progress as its entry began ("date   start"), or the entry the
    // tick before closed, a whole log line, until this tick clears it; empty between.
    std::string openEntry;
    // The traffic of the connection in progress as its log line holds it.
    std::string trafficText = "0 KByte";
    std::string logFileName;
    std::uint8_t clockSeconds = 0;
    std::uint8_t clockMinutes = 0;
    std::uint8_t clockHours = 0;
    bool clockStarted = false;
    std::string prevDateText;
    std::string prevTimeText;
    bool entryOpen = false;
    bool online = false;
    bool settingsChanged = false;
    SettingsLoadState settingsLoad = SettingsLoadState::Pending;
    bool startMinimized = false;
    std::uint8_t scrambleKey = kDefaultScrambleKey;
    std::array<bool, 3> splitDone{};
    // The contract's billing day (1 to 31) from which the limits and the figures
    // count; 0 while the user has not switched it on: then the whole log counts.
    std::uint8_t billingDay = 0;
    bool trafficFirstSample = true;
    long double trafficTotal = 0;
};

}  // namespace minzaro
