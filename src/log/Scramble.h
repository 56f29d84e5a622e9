#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace minzaro {

// On disk every byte of the log is a function of itself, of its position in its
// 5000-byte block and of the key, the code of the file name's first character.
// Files written by earlier versions must read back, so the arithmetic is fixed
// to the byte.
inline constexpr std::size_t kScrambleBlock = 5000;

// The position byte of the byte at a file offset (counted from 0): its position
// in its block, 1 to 5000, reduced to 8 bits.
[[nodiscard]] constexpr std::uint8_t positionByteAt(std::uint64_t offset) {
    return static_cast<std::uint8_t>(offset % kScrambleBlock + 1);
}

[[nodiscard]] constexpr std::uint8_t scrambleByte(std::uint8_t b, std::uint8_t p,
                                                  std::uint8_t key) {
    const auto t = static_cast<std::uint8_t>(b ^ p);
    const auto u = static_cast<std::uint8_t>(t + p);
    return static_cast<std::uint8_t>(u ^ key);
}

[[nodiscard]] constexpr std::uint8_t unscrambleByte(std::uint8_t s, std::uint8_t p,
                                                    std::uint8_t key) {
    const auto u = static_cast<std::uint8_t>(s ^ key);
    const auto t = static_cast<std::uint8_t>(u - p);
    return static_cast<std::uint8_t>(t ^ p);
}

// Transforms bytes in place that lie in the file from fileOffset on.
void scrambleBytes(std::span<char> bytes, std::uint64_t fileOffset, std::uint8_t key);
void unscrambleBytes(std::span<char> bytes, std::uint64_t fileOffset, std::uint8_t key);

// Transform a whole file in place from plain text to its stored form and back.
// The new content goes to a file beside it that replaces it only once complete,
// so the file holds either its old or its new content at every moment. A missing
// file is created empty; an empty name does nothing. Other failures throw
// std::runtime_error and leave the file as it was.
void ScrambleLogFile(const std::string& name, std::uint8_t key);
void UnscrambleLogFile(const std::string& name, std::uint8_t key);

}  // namespace minzaro
