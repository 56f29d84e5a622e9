#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Notifier.h"

namespace minzaro::test {

// Records the notifications; with reachable false there is nobody to show them. With
// answerLater, the answer waits in `answers` until the test gives it, as a desktop
// service answers after the call has returned.
class FakeNotifier : public Notifier {
public:
    struct Note {
        std::string title;
        std::string body;
    };

    void notify(const std::string& title, const std::string& body, Shown shown) override {
        if (reachable) notes.push_back({title, body});
        if (answerLater)
            answers.push_back([shown, ok = reachable] { shown(ok); });
        else
            shown(reachable);
    }

    std::vector<Note> notes;
    bool reachable = true;
    bool answerLater = false;
    std::vector<std::function<void()>> answers;
};

}  // namespace minzaro::test
