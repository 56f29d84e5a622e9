#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/UserInterface.h"

namespace minzaro {

// The boxes of the tick, shown once the tick has done all its stages. A box runs a
// nested event loop in which the tick goes on; shown in the middle of a stage, it would
// leave that stage to the unfinished tick until the user answers, and a connection that
// comes or goes meanwhile would be tracked late or not at all.
class HeldBoxes : public UserInterface {
public:
    explicit HeldBoxes(UserInterface& screen) : screen_(screen) {}

    void information(std::string_view text) override { box(Kind::Information, text); }
    void error(std::string_view text) override { box(Kind::Error, text); }
    void message(std::string_view text) override { box(Kind::Message, text); }
    void showModal(ModalDialog& dialog) override { screen_.showModal(dialog); }
    bool question(std::string_view text) override { return screen_.question(text); }

    // Holds every box from now until the holder ends, then shows those it held.
    class Hold {
    public:
        explicit Hold(HeldBoxes& boxes) : boxes_(boxes), wasHeld_(boxes.held_) {
            boxes_.held_ = true;
        }
        ~Hold() { boxes_.held_ = wasHeld_; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        HeldBoxes& boxes_;
        bool wasHeld_;
    };

    // Shows the boxes held so far, in their order; a tick under one of them holds its own.
    void showHeld();

private:
    enum class Kind { Information, Error, Message };
    struct Box {
        Kind kind;
        std::string text;
    };
    void box(Kind kind, std::string_view text);
    void show(const Box& box);

    UserInterface& screen_;
    bool held_ = false;
    std::vector<Box> waiting_;
};

}  // namespace minzaro
