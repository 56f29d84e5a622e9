#pragma once

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace minzaro::test {

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Permission bits do not stop root, so tests that rely on them skip there.
inline bool permissionsBind() {
    return ::geteuid() != 0;
}

}  // namespace minzaro::test
