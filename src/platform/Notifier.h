#pragma once

#include <string>

namespace minzaro {

// A message on the desktop that does not interrupt: it neither waits for the user
// nor takes the focus.
class Notifier {
public:
    virtual ~Notifier() = default;
    // False when there is nobody to show it.
    virtual bool notify(const std::string& title, const std::string& body) = 0;
};

// Tries the first notifier, and the second only when the first had nobody to show it.
class FallbackNotifier : public Notifier {
public:
    FallbackNotifier(Notifier& first, Notifier& second) : first_(first), second_(second) {}

    bool notify(const std::string& title, const std::string& body) override {
        return first_.notify(title, body) || second_.notify(title, body);
    }

private:
    Notifier& first_;
    Notifier& second_;
};

}  // namespace minzaro
