#pragma once

#include <string>
#include <vector>

#include "platform/Notifier.h"

namespace minzaro::test {

// Records the notifications; with reachable false there is nobody to show them.
class FakeNotifier : public Notifier {
public:
    struct Note {
        std::string title;
        std::string body;
    };

    bool notify(const std::string& title, const std::string& body) override {
        if (!reachable) return false;
        notes.push_back({title, body});
        return true;
    }

    std::vector<Note> notes;
    bool reachable = true;
};

}  // namespace minzaro::test
