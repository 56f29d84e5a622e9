#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <map>

#include "platform/UserInterface.h"

namespace minzaro::ui {

// The logic's boxes and dialogs on Qt. Each is modal; its nested event loop keeps
// every timer running, as the program expects.
class QtUserInterface : public UserInterface {
public:
    void information(std::string_view text) override;
    void error(std::string_view text) override;
    void message(std::string_view text) override;
    void showModal(ModalDialog& dialog) override;
    bool question(std::string_view text) override;
    Answer questionWithCancel(std::string_view text) override;
    std::optional<std::string> askText(std::string_view label) override;

    // The window that shows a model; each window registers itself when it is built.
    void registerDialog(ModalDialog& model, QDialog* view) {
        views_[&model] = [view] { return view; };
    }
    // A window that holds nothing of its model's is built when it is first shown.
    void registerDialog(ModalDialog& model, std::function<QDialog*()> view) {
        views_[&model] = std::move(view);
    }
    void setParentWindow(QWidget* parent) { parent_ = parent; }

private:
    std::map<ModalDialog*, std::function<QDialog*()>> views_;
    QWidget* parent_ = nullptr;
};

}  // namespace minzaro::ui
