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
    std::string DateText;
    std::string TimeText;
    std::string LogFileName;
    std::uint8_t ClockSeconds = 0;
    std::uint8_t ClockMinutes = 0;
    std::uint8_t ClockHours = 0;
    std::uint8_t ClockStarted = 0;
    std::string PrevDateText;
    std::string PrevTimeText;
    std::uint8_t EntryOpen = 0;
    std::uint8_t Online = 0;
    std::uint8_t SettingsDirty = 0;
    SettingsLoadState SettingsLoad = SettingsLoadState::Pending;
    std::uint8_t StartMinimized = 0;
    std::uint8_t ScrambleKey = kDefaultScrambleKey;
    std::array<std::uint8_t, 3> SplitDone{};
    std::uint8_t TimeLimitOn = 0;
    std::uint8_t TrafficLimitOn = 0;
    // The contract's billing day (1 to 31) from which the limits and the figures
    // count; 0 while the user has not switched it on: then the whole log counts.
    std::uint8_t BillingDay = 0;
    std::uint8_t TrafficFirstSample = 1;
    long double TrafficTotal = 0;
};

}  // namespace minzaro
