#pragma once

#include <array>
#include <cstdint>
#include <limits>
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

    // The figures of the memo's lines as a load works them out with its own parse of
    // each line, so that the next count does not parse them again: restart, then each
    // line's figures in the memo's order, then adopt once the memo holds the lines.
    void restart(std::size_t lines);
    void add(const EntryFigures& figures) { append(figures); }
    void adopt() { resets_ = memo_.resets(); }

private:
    // What a line's figures take in memory; figures beyond its ranges (only a hand
    // edit writes such a line) stand in a table of their own.
    // The traffic's bytes that carry its value: an x87 long double's ten, without the
    // padding that would make every line's figures 8 bytes longer.
    static constexpr std::size_t kTrafficBytes =
        std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);
    struct Packed {
        std::uint32_t date = 0;  // day, month and year in 5, 4 and 23 bits
        std::int16_t startHours = 0, startMinutes = 0, hours = 0, minutes = 0;
        std::array<unsigned char, kTrafficBytes> kbyte{};
        // The weekday (3 bits); whether the costs take the duration's hours and minutes
        // (else they count 0); whether the figures stand in the wide table instead.
        std::uint8_t bits = 0;
    };

    void follow() const;
    void append(const EntryFigures& figures) const;

    const LinesField& memo_;
    mutable std::vector<Packed> packed_;
    mutable std::vector<std::pair<std::size_t, EntryFigures>> wide_;
    mutable std::uint64_t resets_ = ~std::uint64_t{0};
};

}  // namespace minzaro
