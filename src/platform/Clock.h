#pragma once

#include <string>

namespace minzaro {

// The date and time texts of the current moment: dd.MM.yyyy and HH:mm:ss.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual std::string dateText() = 0;
    [[nodiscard]] virtual std::string timeText() = 0;
};

}  // namespace minzaro
