#include "tracking/HeldBoxes.h"

#include <utility>

namespace minzaro {

void HeldBoxes::box(Kind kind, std::string_view text) {
    Box b{kind, std::string(text)};
    if (held_) {
        waiting_.push_back(std::move(b));
        return;
    }
    show(b);
}

void HeldBoxes::showHeld() {
    if (held_) return;
    // Taken out first: a tick under one of these boxes shows its own, not these again.
    std::vector<Box> boxes = std::exchange(waiting_, {});
    for (const Box& b : boxes)
        show(b);
}

void HeldBoxes::show(const Box& b) {
    switch (b.kind) {
        case Kind::Information:
            screen_.information(b.text);
            break;
        case Kind::Error:
            screen_.error(b.text);
            break;
        case Kind::Message:
            screen_.message(b.text);
            break;
    }
}

}  // namespace minzaro
