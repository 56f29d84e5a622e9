#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace minzaro {

// Twelve result slots of at most 50 characters, filled by SplitFields. The log's
// texts are taken apart again and again with it, so its quirks are binding: runs
// of separators count as one, and a trailing separator opens an empty field.
class FieldArray {
public:
    static constexpr int kSlots = 12;
    static constexpr std::size_t kSlotCapacity = 50;

    // Slot i (1-based) as the last split left it; a slot above that split's count
    // keeps what an earlier split wrote.
    [[nodiscard]] const std::string& slot(int i) const {
        return slots_.at(static_cast<std::size_t>(i - 1));
    }
    std::string& slot(int i) { return slots_.at(static_cast<std::size_t>(i - 1)); }

    // Field i of the last split: empty above its count or above the twelfth slot.
    [[nodiscard]] const std::string& field(int i) const;

    [[nodiscard]] int count() const { return count_; }
    void setCount(int count) { count_ = count; }

private:
    std::array<std::string, kSlots> slots_{};
    int count_ = 0;
};

// Takes text apart at sep. Reads at most 255 characters (the longest text the
// program's own forms can hold) and never writes beyond the twelfth slot.
std::uint8_t SplitFields(std::string_view text, char sep, FieldArray& fields);

// The same split as views into text, for readers that only look at the fields: the
// fields of the split (each at most 50 characters), empty above its count.
using FieldViews = std::array<std::string_view, FieldArray::kSlots>;
int splitFieldViews(std::string_view text, char sep, FieldViews& fields);

}  // namespace minzaro
