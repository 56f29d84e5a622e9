#pragma once

#include "platform/UserInterface.h"

namespace minzaro {

// The help page "Help": fixed texts and an OK button, nothing of its own.
class HelpPage : public ModalDialog {};

// The generic dialog that the program creates and never shows.
class UnshownDialog : public ModalDialog {};

}  // namespace minzaro
