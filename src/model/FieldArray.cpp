/*
 * Splits text at a separator in two steps: splitFieldViews finds the fields as views into the
 * text, and SplitFields copies them into the slots and stores their count. That count may exceed
 * twelve, so field checks both it and the slot limit before reading.
 */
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

int splitFieldViews(std::string_view text, char sep, FieldViews& fields) {
    if (text.size() > kMaxText) text = text.substr(0, kMaxText);
    fields = {};
    // Text made up of separators alone still counts as one field, an empty one. "a  b " split at '
    // ' gives 3: a, b and an empty field.
    int count = text.empty() ? 0 : 1;
    bool inField = false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == sep) {
            if (inField) {
                ++count;
                inField = false;
            }
            ++i;
            continue;
        }
        // A field is one run of characters between separators; it keeps the run's
        // first 50 characters.
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != sep)
            ++end;
        if (count <= FieldArray::kSlots) {
            fields[static_cast<std::size_t>(count - 1)] =
                text.substr(i, std::min(end - i, FieldArray::kSlotCapacity));
        }
        inField = true;
        i = end;
    }
    return count;
}

std::uint8_t SplitFields(std::string_view text, char sep, FieldArray& fields) {
    FieldViews views;
    const int count = splitFieldViews(text, sep, views);
    // Slots above the count keep what an earlier split wrote.
    fields.slot(1).clear();
    for (int i = 1; i <= std::min(count, FieldArray::kSlots); ++i)
        fields.slot(i).assign(views[static_cast<std::size_t>(i - 1)]);
    fields.setCount(count);
    // At most 255 characters hold at most 128 fields, so the count fits the byte.
    return static_cast<std::uint8_t>(count);
}

}  // namespace minzaro
