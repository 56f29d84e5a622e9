#pragma once

#include <string>

#include "log/FileBytes.h"

namespace minzaro::test {

// A file under tests/usage/fixtures/ as it is stored: what the usage views must give.
inline std::string usageFixture(const char* name) {
    return readBytes(std::string(MINZARO_SOURCE_DIR) + "/tests/usage/fixtures/" + name);
}

}  // namespace minzaro::test
