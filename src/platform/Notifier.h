#pragma once

#include <functional>
#include <string>

namespace minzaro {

// A message on the desktop that does not interrupt: it neither waits for the user
// nor takes the focus.
class Notifier {
public:
    // Whether anybody could show the message.
    using Shown = std::function<void(bool shown)>;

    virtual ~Notifier() = default;
    // Shows the message and tells through `shown` whether it could: at once, or later on
    // the same thread (a desktop service answers when it answers). Never waits.
    virtual void notify(const std::string& title, const std::string& body, Shown shown) = 0;
};

// Tries the first notifier, and the second only when the first had nobody to show it.
class FallbackNotifier : public Notifier {
public:
    FallbackNotifier(Notifier& first, Notifier& second) : first_(first), second_(second) {}

    void notify(const std::string& title, const std::string& body, Shown shown) override {
        first_.notify(title, body, [this, title, body, shown = std::move(shown)](bool done) {
            if (done)
                shown(true);
            else
                second_.notify(title, body, shown);
        });
    }

private:
    Notifier& first_;
    Notifier& second_;
};

}  // namespace minzaro
