#include "log/LogFigures.h"

#include <algorithm>
#include <limits>

namespace minzaro {

namespace {

constexpr int kYearBits = 23;

template <typename Narrow>
bool fits(std::int64_t value) {
    return value >= std::numeric_limits<Narrow>::min() &&
           value <= std::numeric_limits<Narrow>::max();
}

bool packs(const EntryFigures& f) {
    return f.day >= 0 && f.day < 32 && f.month >= 0 && f.month < 16 && f.year >= 0 &&
           f.year < (1 << kYearBits) && fits<std::int16_t>(f.startHours) &&
           fits<std::int16_t>(f.startMinutes) && fits<std::int16_t>(f.hours) &&
           fits<std::int16_t>(f.minutes) && fits<std::uint8_t>(f.weekday);
}

}  // namespace

std::size_t LogFigures::size() const {
    follow();
    return packed_.size();
}

EntryFigures LogFigures::at(std::size_t i) const {
    follow();
    const Packed& p = packed_.at(i);
    if (p.wide) {
        const auto found = std::lower_bound(wide_.begin(), wide_.end(), i,
                                            [](const std::pair<std::size_t, EntryFigures>& w,
                                               std::size_t index) { return w.first < index; });
        return found->second;
    }
    EntryFigures f;
    f.kbyte = p.kbyte;
    f.day = static_cast<int>(p.date & 31U);
    f.month = static_cast<int>(p.date >> 5 & 15U);
    f.year = static_cast<int>(p.date >> 9);
    f.weekday = p.weekday;
    f.startHours = p.startHours;
    f.startMinutes = p.startMinutes;
    f.hours = p.hours;
    f.minutes = p.minutes;
    f.costHours = p.costHours;
    f.costMinutes = p.costMinutes;
    return f;
}

void LogFigures::take(const std::vector<EntryFigures>& figures) {
    packed_.clear();
    wide_.clear();
    packed_.reserve(figures.size());
    for (const auto& f : figures)
        append(f);
    resets_ = memo_.resets();
}

void LogFigures::follow() const {
    if (resets_ != memo_.resets()) {
        packed_.clear();
        wide_.clear();
        resets_ = memo_.resets();
    }
    if (packed_.size() > memo_.size()) {
        packed_.clear();
        wide_.clear();
    }
    packed_.reserve(memo_.size());
    for (std::size_t i = packed_.size(); i < memo_.size(); ++i)
        append(EntryFigures::of(memo_.at(i)));
}

void LogFigures::append(const EntryFigures& f) const {
    Packed p;
    if (!packs(f)) {
        p.wide = true;
        wide_.emplace_back(packed_.size(), f);
        packed_.push_back(p);
        return;
    }
    p.kbyte = f.kbyte;
    p.date = static_cast<std::uint32_t>(f.day) | static_cast<std::uint32_t>(f.month) << 5 |
             static_cast<std::uint32_t>(f.year) << 9;
    p.startHours = static_cast<std::int16_t>(f.startHours);
    p.startMinutes = static_cast<std::int16_t>(f.startMinutes);
    p.hours = static_cast<std::int16_t>(f.hours);
    p.minutes = static_cast<std::int16_t>(f.minutes);
    p.weekday = static_cast<std::uint8_t>(f.weekday);
    p.costHours = f.costHours;
    p.costMinutes = f.costMinutes;
    packed_.push_back(p);
}

}  // namespace minzaro
