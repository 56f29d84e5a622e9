#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// How a row stands at a minute of the clock, for the split of a connection at the
// end of the row's window.
enum class RowBoundary {
    NotToday,  // the row is off, or its weekdays do not include today
    NotAtEnd,  // it applies today, and its window does not end at this minute
    AtEnd,     // its window ends at this minute
};

// boundary is the clock's "HH:MM", weekday today's number. The end is compared as
// text, as the dialog stores it ("08:00"). A row ending "24:00" ends at the
// midnight that closes one of its days: at "00:00" when yesterday was one of them.
[[nodiscard]] RowBoundary boundaryOf(const TariffRow& row, int weekday, std::string_view boundary);

}  // namespace minzaro
