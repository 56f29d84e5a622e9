#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/UserInterface.h"

namespace minzaro::test {

// Records every box and plays a scripted user for the modal dialogs. Boxes close at
// once: what runs under an open box is for tests on the real event loop to show.
// ui.nextShowing([&](ModalDialog&) { dialog.fromEdit(0).setText("8:0"); dialog.okClicked(); });
class FakeUserInterface : public UserInterface {
public:
    struct Box {
        std::string kind;  // "information", "error", "message", "question" or "text"
        std::string text;
    };

    void information(std::string_view text) override { box("information", text); }
    void error(std::string_view text) override { box("error", text); }
    void message(std::string_view text) override { box("message", text); }

    void showModal(ModalDialog& dialog) override {
        shown.push_back(&dialog);
        if (script.empty()) return;  // the user closes the dialog with its close box
        auto act = std::move(script.front());
        script.pop_front();
        act(dialog);
    }

    // Records the question and answers it as scripted, "Nein" when nothing is left.
    bool question(std::string_view text) override {
        box("question", text);
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }

    // Records the question and answers it as scripted, "Abbrechen" when nothing is left.
    Answer questionWithCancel(std::string_view text) override {
        box("question", text);
        if (choices.empty()) return Answer::Cancel;
        const Answer answer = choices.front();
        choices.pop_front();
        return answer;
    }
    // Records the request and types the scripted text, cancels when nothing is left.
    std::optional<std::string> askText(std::string_view label) override {
        box("text", label);
        if (typed.empty()) return std::nullopt;
        std::string text = std::move(typed.front());
        typed.pop_front();
        return text;
    }

    void nextShowing(std::function<void(ModalDialog&)> act) { script.push_back(std::move(act)); }

    [[nodiscard]] std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes)
            out.push_back(b.text);
        return out;
    }

    std::vector<Box> boxes;
    std::vector<ModalDialog*> shown;
    std::deque<std::function<void(ModalDialog&)>> script;
    std::deque<bool> answers;
    std::deque<Answer> choices;
    std::deque<std::string> typed;

private:
    void box(const char* kind, std::string_view text) {
        boxes.push_back({kind, std::string(text)});
    }
};

}  // namespace minzaro::test
