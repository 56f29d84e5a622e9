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
    int count = text.empty() ? 0 : 1;
    bool inField = false;
    fields.slot(1).clear();
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == sep) {
            if (inField) {
                ++count;
                inField = false;
                if (count <= FieldArray::kSlots) fields.slot(count).clear();
            }
            ++i;
            continue;
        }
        // A field is one run of characters between separators, so its slot is empty
        // where the run begins and takes the run's first 50 characters.
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != sep)
            ++end;
        if (count <= FieldArray::kSlots)
            fields.slot(count).assign(text.substr(i, std::min(end - i, FieldArray::kSlotCapacity)));
        inField = true;
        i = end;
    }
    fields.setCount(count);
    return static_cast<std::uint8_t>(count);
}

}  // namespace minzaro
