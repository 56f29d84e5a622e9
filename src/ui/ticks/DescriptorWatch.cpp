/*
 * Replaces the socket notifier when the descriptor to follow changes; asking again for the same
 * one does nothing, and a negative one leaves none.
 */
#include "ui/ticks/DescriptorWatch.h"

namespace minzaro::ui {

void DescriptorWatch::follow(int descriptor) {
    if (descriptor == descriptor_) return;
    notifier_.reset();
    descriptor_ = descriptor;
    if (descriptor_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readable_(); });
}

}  // namespace minzaro::ui
