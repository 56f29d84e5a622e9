#pragma once

#include <cstdlib>
#include <string>

#include "FuzzInput.h"

namespace minzaro::fuzz {

// The number of a label that Fixed2 wrote: digits, a point, two digits.
inline long double fixed2Value(const std::string& text, const std::string& label) {
    const std::size_t point = text.find('.');
    require(point != std::string::npos && point + 3 == text.size() &&
                text.find_first_not_of("-0123456789.") == std::string::npos,
            label + " shows " + text);
    return std::strtold(text.c_str(), nullptr);
}

}  // namespace minzaro::fuzz
