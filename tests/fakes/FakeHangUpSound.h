#pragma once

#include <string>
#include <vector>

#include "platform/HangUp.h"
#include "platform/Sound.h"

namespace minzaro::test {

class FakeHangUp : public HangUp {
public:
    bool hangUp() override {
        ++calls;
        return succeeds;
    }
    int calls = 0;
    bool succeeds = true;
};

class FakeSound : public Sound {
public:
    void play(const std::string& fileName) override { played.push_back(fileName); }
    std::vector<std::string> played;
};

}  // namespace minzaro::test
