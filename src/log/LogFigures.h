#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "log/EntryFigures.h"
#include "model/Fields.h"

namespace minzaro {

// The figures of every line of the memo, kept beside it: worked out once for each line
// as it is loaded or logged, and again only when the memo is replaced. Kept packed, as
// a log of many years has a hundred thousand lines.
class LogFigures {
public:
    explicit LogFigures(const LinesField& memo) : memo_(memo) {}
    LogFigures(const LogFigures&) = delete;
    LogFigures& operator=(const LogFigures&) = delete;

    [[nodiscard]] std::size_t size() const;
    [[nodiscard]] EntryFigures at(std::size_t i) const;

    // The figures of the memo's lines as a load worked them out with its own parse of
    // each line, so that the next count does not parse them again.
    void take(const std::vector<EntryFigures>& figures);

private:
    // What a line's figures take in memory; figures beyond its ranges (only a hand
    // edit writes such a line) stand in a table of their own.
    struct Packed {
        long double kbyte = 0;
        std::uint32_t date = 0;  // day, month and year in 5, 4 and 23 bits
        std::int16_t startHours = 0, startMinutes = 0, hours = 0, minutes = 0;
        std::uint8_t weekday = 0, costHours = 0, costMinutes = 0;
        bool wide = false;
    };

    void follow() const;
    void append(const EntryFigures& figures) const;

    const LinesField& memo_;
    mutable std::vector<Packed> packed_;
    mutable std::vector<std::pair<std::size_t, EntryFigures>> wide_;
    mutable std::uint64_t resets_ = ~std::uint64_t{0};
};

}  // namespace minzaro
