#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/HangUp.h"
#include "platform/Sound.h"

namespace minzaro::test {

// Answers every hang-up at once with `succeeds`; with `answerLater`, keeps the answer
// until the test gives it with answer(), as a manager that takes its time.
class FakeHangUp : public HangUp {
public:
    void hangUp(Ended ended) override {
        ++calls;
        if (answerLater)
            waiting.push_back(std::move(ended));
        else
            ended(succeeds);
    }
    void answer(bool ended) {
        auto waitingNow = std::move(waiting);
        waiting.clear();
        for (auto& tell : waitingNow)
            tell(ended);
    }
    int calls = 0;
    bool succeeds = true;
    bool answerLater = false;
    std::vector<Ended> waiting;
};

class FakeSound : public Sound {
public:
    void play(const std::string& fileName) override { played.push_back(fileName); }
    std::vector<std::string> played;
};

}  // namespace minzaro::test
