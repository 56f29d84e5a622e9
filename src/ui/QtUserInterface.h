#pragma once

#include <QDialog>
#include <QWidget>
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

    // The window that shows a model; each window registers itself when it is built.
    void registerDialog(ModalDialog& model, QDialog* view) { views_[&model] = view; }
    void setParentWindow(QWidget* parent) { parent_ = parent; }

private:
    std::map<ModalDialog*, QDialog*> views_;
    QWidget* parent_ = nullptr;
};

}  // namespace minzaro::ui
