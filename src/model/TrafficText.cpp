/*
 * Converts traffic between byte counts, KByte values and texts such as "1.50 MByte". One unit
 * table serves both writing and reading, so KByteFactor knows each unit that TrafficText writes.
 */
#include "model/TrafficText.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "model/NumberReading.h"

namespace minzaro {

namespace {

constexpr long double kUnitStep = 1024.0L;
// The rows must ascend, because TrafficText climbs them from the first.
constexpr std::array<std::pair<std::string_view, long double>, 4> kUnits{{
    {"KByte", 1.0L},
    {"MByte", kUnitStep},
    {"GByte", kUnitStep* kUnitStep},
    {"TByte", kUnitStep* kUnitStep* kUnitStep},
}};

}  // namespace

long double ToKByte(long double bytes) {
    return bytes / 1.12L / 1026.75L;
}

std::string TrafficText(long double kbyte) {
    std::size_t unit = 0;
    // 1536 KByte is 1.5 MByte but less than 1 GByte, so the climb stops at MByte; TByte is the
    // last step, however large the value.
    while (unit + 1 < kUnits.size() && kbyte / kUnits[unit + 1].second >= 1.0L)
        ++unit;
    return Fixed2(kbyte / kUnits[unit].second) + " " + std::string(kUnits[unit].first);
}

long double KByteFactor(std::string_view unit) {
    for (const auto& [name, factor] : kUnits) {
        if (name == unit) return factor;
    }
    return 0.0L;
}

long double LoggedUnitFactor(std::string_view unit) {
    std::string repaired(unit);
    if (repaired.size() >= 2 && repaired[1] == 'b') repaired[1] = 'B';
    return KByteFactor(repaired);
}

long double LoggedKByte(std::string_view number, std::string_view unit) {
    const long double factor = LoggedUnitFactor(unit);
    if (factor == 0) return 0;
    const DecimalReading reading = readDecimal(number);
    if (!reading.ok || reading.value < 0) return 0;
    // Even a log of many lines this large stays a finite sum.
    constexpr long double kLargest = 1e300L;
    const long double kbyte = reading.value * factor;
    // Tested after the unit is multiplied in; an infinite or NaN product fails the comparison and
    // counts 0.
    return kbyte <= kLargest ? kbyte : 0;
}

}  // namespace minzaro
