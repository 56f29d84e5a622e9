#include <string>
#include <vector>

#include "FuzzInput.h"
#include "Properties.h"
#include "model/FieldArray.h"

namespace minzaro::fuzz {

namespace {

struct ModelSplit {
    int count = 0;
    std::vector<std::string> fields;
};

// The splitter's rules, said another way: of the first 255 characters, leading
// separators are dropped, the rest is cut into runs of other characters at runs of
// separators, and a text that ends in a separator has an empty last field.
ModelSplit modelSplit(std::string_view text, char sep) {
    ModelSplit split;
    text = text.substr(0, 255);
    if (text.empty()) return split;
    const std::size_t first = text.find_first_not_of(sep);
    if (first == std::string_view::npos) {
        split.count = 1;
        split.fields.emplace_back();
        return split;
    }
    std::string current;
    bool inField = false;
    for (std::size_t i = first; i < text.size(); ++i) {
        if (text[i] == sep) {
            if (inField) split.fields.push_back(current);
            current.clear();
            inField = false;
        } else {
            current += text[i];
            inField = true;
        }
    }
    split.fields.push_back(inField ? current : std::string());
    split.count = static_cast<int>(split.fields.size());
    for (auto& field : split.fields)
        field = field.substr(0, FieldArray::kSlotCapacity);
    return split;
}

}  // namespace

void splitFieldsAgreesWithItsModel(std::string_view bytes) {
    FuzzInput input(bytes);
    const char sep = static_cast<char>(input.byte());
    const std::string_view text = input.rest();
    FieldArray fields;
    for (int i = 1; i <= FieldArray::kSlots; ++i)
        fields.slot(i) = "from an earlier split";
    const int count = SplitFields(text, sep, fields);
    const ModelSplit model = modelSplit(text, sep);
    require(count == (model.count & 0xFF),
            "count " + std::to_string(count) + ", model " + std::to_string(model.count));
    for (int i = 1; i <= FieldArray::kSlots + 1; ++i) {
        const std::string expected =
            i <= model.count && i <= FieldArray::kSlots ? model.fields.at(std::size_t(i - 1)) : "";
        require(fields.field(i) == expected, "field " + std::to_string(i) + " is \"" +
                                                 fields.field(i) + "\", model \"" + expected +
                                                 "\"");
    }
}

}  // namespace minzaro::fuzz
