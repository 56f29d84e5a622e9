#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace minzaro::ui {

// Calls back whenever a descriptor has something to read. The descriptor may change
// (a socket opened again after a failure, an inotify instance that came late), so the
// owner tells it which one to follow; -1 follows none.
class DescriptorWatch {
public:
    explicit DescriptorWatch(std::function<void()> readable) : readable_(std::move(readable)) {}

    void follow(int descriptor);

private:
    std::function<void()> readable_;
    int descriptor_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace minzaro::ui
