#include "model/FieldArray.h"

#include <algorithm>

namespace minzaro {

namespace {
const std::string kEmpty;
constexpr std::size_t kMaxText = 255;
}  // namespace

const std::string& FieldArray::field(int i) const {
    if (i < 1 || i > count_ || i > kSlots) return kEmpty;
    return slot(i);
}

std::uint8_t SplitFields(std::string_view text, char sep, FieldArray& fields) {
    if (text.size() > kMaxText) text = text.substr(0, kMaxText);
    fields.slot(1).clear();
    if (text.empty()) {
        fields.setCount(0);
        return 0;
    }
    // A field at a time rather than a character at a time: every log line is split
    // several times as the log loads.
    int count = 1;
    std::size_t begin = text.find_first_not_of(sep);  // leading separators open no field
    while (begin != std::string_view::npos) {
        const std::size_t end = std::min(text.find(sep, begin), text.size());
        if (count <= FieldArray::kSlots) {
            fields.slot(count).assign(
                text.substr(begin, std::min(end - begin, FieldArray::kSlotCapacity)));
        }
        if (end == text.size()) break;
        // A run of separators ends the field; after it, even at the text's end, a new one opens.
        ++count;
        if (count <= FieldArray::kSlots) fields.slot(count).clear();
        begin = text.find_first_not_of(sep, end);
    }
    fields.setCount(count);
    return static_cast<std::uint8_t>(count);
}

}  // namespace minzaro
