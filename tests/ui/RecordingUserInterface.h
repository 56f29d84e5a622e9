#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/windows/QtUserInterface.h"

namespace minzaro::test {

// The real boxes, each also noted: they run their nested event loops as in the program.
class RecordingUserInterface : public ui::QtUserInterface {
public:
    void information(std::string_view text) override {
        texts.emplace_back(text);
        QtUserInterface::information(text);
    }
    void error(std::string_view text) override {
        texts.emplace_back(text);
        QtUserInterface::error(text);
    }
    void message(std::string_view text) override {
        texts.emplace_back(text);
        QtUserInterface::message(text);
    }

    std::vector<std::string> texts;
};

}  // namespace minzaro::test
