#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace minzaro {

// One tariff row as the tariff dialog's controls hold it, texts unchecked.
struct TariffRow {
    std::uint8_t Active = 0;
    std::array<std::int32_t, 7> WeekdaySlot{};  // slot k holds k on the row's weekdays, else -1
    std::string FromText;
    std::string ToText;
    std::string PriceText;

    // Active, and one of its slots names weekday (0 Saturday ... 6 Friday).
    [[nodiscard]] bool appliesOn(int weekday) const;
};

struct TariffTable {
    std::array<TariffRow, 3> rows{};
};

}  // namespace minzaro
