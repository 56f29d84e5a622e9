/*
 * Keeps the figures of memo line i at index i of a packed table, with a side table for figures
 * that do not fit. Both readers first call follow, which drops stale figures and parses the lines
 * not yet counted, so even const calls may change the tables. A load fills them itself through
 * restart, add and adopt, in the memo's order.
 */
#include "log/LogFigures.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace minzaro {

namespace {

constexpr int kYearBits = 23;

template <typename Narrow>
bool fits(std::int64_t value) {
    return value >= std::numeric_limits<Narrow>::min() &&
           value <= std::numeric_limits<Narrow>::max();
}

constexpr std::uint8_t kCostHours = 1U << 3;
constexpr std::uint8_t kCostMinutes = 1U << 4;
constexpr std::uint8_t kWide = 1U << 5;

// The costs' 8-bit part is the whole number's low byte where the costs read it, and 0
// where they do not: one bit tells which.
bool costPart(std::int32_t whole, std::uint8_t part, std::uint8_t flag, std::uint8_t& bits) {
    // Whole 300 has the low byte 44: part 44 sets the flag, part 0 leaves it clear, and another
    // part cannot be rebuilt, so the line goes to the wide table.
    if (part == static_cast<std::uint8_t>(whole)) {
        bits |= flag;
        return true;
    }
    return part == 0;
}

// Negative values are refused too, as their set high bits would spill into the neighbouring
// fields.
bool packs(const EntryFigures& f) {
    return f.day >= 0 && f.day < 32 && f.month >= 0 && f.month < 16 && f.year >= 0 &&
           f.year < (1 << kYearBits) && fits<std::int16_t>(f.startHours) &&
           fits<std::int16_t>(f.startMinutes) && fits<std::int16_t>(f.hours) &&
           fits<std::int16_t>(f.minutes) && f.weekday >= 0 && f.weekday < 8;
}

}  // namespace

std::size_t LogFigures::size() const {
    follow();
    return packed_.size();
}

EntryFigures LogFigures::at(std::size_t i) const {
    follow();
    const Packed& p = packed_.at(i);
    if ((p.bits & kWide) != 0) {
        // The search needs wide_ sorted by index, which append ensures by adding at the growing
        // end. The entry exists because kWide is set only together with it.
        const auto found = std::lower_bound(wide_.begin(), wide_.end(), i,
                                            [](const std::pair<std::size_t, EntryFigures>& w,
                                               std::size_t index) { return w.first < index; });
        return found->second;
    }
    EntryFigures f;
    std::memcpy(&f.kbyte, p.kbyte.data(), p.kbyte.size());
    // 14.12.2003 is stored as 14 + 12 * 32 + 2003 * 512 = 1025934.
    f.day = static_cast<int>(p.date & 31U);
    f.month = static_cast<int>(p.date >> 5 & 15U);
    f.year = static_cast<int>(p.date >> 9);
    f.weekday = p.bits & 7;
    f.startHours = p.startHours;
    f.startMinutes = p.startMinutes;
    f.hours = p.hours;
    f.minutes = p.minutes;
    f.costHours = (p.bits & kCostHours) != 0 ? static_cast<std::uint8_t>(p.hours) : 0;
    f.costMinutes = (p.bits & kCostMinutes) != 0 ? static_cast<std::uint8_t>(p.minutes) : 0;
    return f;
}

void LogFigures::restart(std::size_t lines) {
    packed_.clear();
    wide_.clear();
    // clear keeps the capacity, so a longer log's memory would otherwise stay held.
    packed_.shrink_to_fit();
    packed_.reserve(lines);
    // Until adopted they belong to no memo: a load that fails halfway counts afresh.
    resets_ = ~std::uint64_t{0};
}

void LogFigures::follow() const {
    if (resets_ != memo_.resets()) {
        packed_.clear();
        wide_.clear();
        resets_ = memo_.resets();
    }
    // A memo shorter than the table no longer matches it index by index, so all lines are counted
    // again.
    if (packed_.size() > memo_.size()) {
        packed_.clear();
        wide_.clear();
    }
    packed_.reserve(memo_.size());
    // With 1000 lines counted and 1001 in the memo, only the last is parsed.
    for (std::size_t i = packed_.size(); i < memo_.size(); ++i)
        append(EntryFigures::of(memo_.at(i)));
}

void LogFigures::append(const EntryFigures& f) const {
    Packed p;
    if (!packs(f) || !costPart(f.hours, f.costHours, kCostHours, p.bits) ||
        !costPart(f.minutes, f.costMinutes, kCostMinutes, p.bits)) {
        // Assigned, not or-ed, to drop a cost flag that the hours may have set before the minutes
        // failed.
        p.bits = kWide;
        wide_.emplace_back(packed_.size(), f);
        // The placeholder keeps later lines at their memo index.
        packed_.push_back(p);
        return;
    }
    std::memcpy(p.kbyte.data(), &f.kbyte, p.kbyte.size());
    p.date = static_cast<std::uint32_t>(f.day) | static_cast<std::uint32_t>(f.month) << 5 |
             static_cast<std::uint32_t>(f.year) << 9;
    p.startHours = static_cast<std::int16_t>(f.startHours);
    p.startMinutes = static_cast<std::int16_t>(f.startMinutes);
    p.hours = static_cast<std::int16_t>(f.hours);
    p.minutes = static_cast<std::int16_t>(f.minutes);
    // Or-ed to keep the cost flags; packs has limited the weekday to the three bits below them.
    p.bits |= static_cast<std::uint8_t>(f.weekday);
    packed_.push_back(p);
}

}  // namespace minzaro
