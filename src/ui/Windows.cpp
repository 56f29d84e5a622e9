/*
 * Builds the main window, makes it the parent for message boxes, and starts the program under the
 * guard once it is shown.
 */
#include "ui/Windows.h"

namespace minzaro::ui {

Windows::Windows(Program& program, HandlerGuard& guard, QtUserInterface& ui)
    : program_(program), guard_(guard), main_(std::make_unique<MainWindow>(program, guard)) {
    ui.setParentWindow(main_.get());
}

Windows::~Windows() = default;

void Windows::show() {
    main_->show();
    guard_.run("FormCreate", [this] { program_.start(); });
}

}  // namespace minzaro::ui
