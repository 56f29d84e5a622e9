#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace minzaro::fuzz {

// A property of the program that an input broke. Under libFuzzer it ends the run
// (the input is kept as a crash); in the test suite it fails the replaying test.
struct PropertyBroken : std::logic_error {
    using std::logic_error::logic_error;
};

inline void require(bool held, const std::string& what) {
    if (!held) throw PropertyBroken(what);
}

// Takes a fuzzer's bytes apart: lines for texts, single bytes for choices and
// eight bytes for numbers. Once used up, everything reads as empty or 0.
class FuzzInput {
public:
    explicit FuzzInput(std::string_view bytes) : rest_(bytes) {}

    [[nodiscard]] bool empty() const { return rest_.empty(); }

    // The text up to the next line feed, which is dropped.
    std::string_view line() {
        const std::size_t end = rest_.find('\n');
        const std::string_view text = rest_.substr(0, end);
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return text;
    }

    std::uint8_t byte() {
        if (rest_.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }

    std::uint64_t number() {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = value << 8 | byte();
        return value;
    }

    [[nodiscard]] std::string_view rest() const { return rest_; }

private:
    std::string_view rest_;
};

}  // namespace minzaro::fuzz
