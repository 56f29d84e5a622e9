#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace minzaro {

// Lines of text kept in one block: a line costs its bytes and an offset, not a string
// of its own, so that a log of many years stays small in memory. Lines are only ever
// added; a line's number stays valid for as long as the store lives.
class LineStore {
public:
    using Id = std::uint32_t;

    Id add(std::string_view line);
    [[nodiscard]] std::string_view at(Id id) const {
        const std::size_t begin = id == 0 ? 0 : ends_[id - 1];
        return std::string_view(text_).substr(begin, ends_[id] - begin);
    }
    [[nodiscard]] std::size_t size() const { return ends_.size(); }
    void reserve(std::size_t lines, std::size_t bytes) {
        ends_.reserve(lines);
        text_.reserve(bytes);
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
};

}  // namespace minzaro
