#include "model/FieldArray.h"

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
    int count = 0;
    int run = 0;
    fields.slot(1).clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 0) count = 1;
        const char c = text[i];
        if (c == sep) {
            if (run > 0) {
                ++count;
                run = 0;
                if (count <= FieldArray::kSlots) fields.slot(count).clear();
            }
            continue;
        }
        ++run;
        if (count <= FieldArray::kSlots && fields.slot(count).size() < FieldArray::kSlotCapacity) {
            fields.slot(count).push_back(c);
        }
    }
    fields.setCount(count);
    return static_cast<std::uint8_t>(count);
}

}  // namespace minzaro
