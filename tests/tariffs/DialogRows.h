#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tariffs/TariffDialog.h"

namespace minzaro::test {

inline constexpr std::string_view kWorkdays = "Mo Di Mi Do Fr";
inline constexpr std::string_view kWeekend = "Sa So";
inline constexpr std::string_view kWholeWeek = "Mo Di Mi Do Fr Sa So";

// Fills row r (0..2) of the tariff dialog as a user would: "Aktiv", the weekday
// columns named in days, and the from, to and price texts.
inline void fillRow(TariffDialog& dialog, int r, bool active, std::string_view days,
                    std::string from, std::string to, std::string price) {
    constexpr std::array<std::string_view, 7> columns{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    dialog.activeBox(r).setChecked(active);
    for (int c = 0; c < 7; ++c) {
        dialog.weekdayBox(r, c).setChecked(days.find(columns.at(static_cast<std::size_t>(c))) !=
                                           std::string_view::npos);
    }
    dialog.fromEdit(r).setText(std::move(from));
    dialog.toEdit(r).setText(std::move(to));
    dialog.priceEdit(r).setText(std::move(price));
}

}  // namespace minzaro::test
