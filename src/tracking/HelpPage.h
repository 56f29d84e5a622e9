#pragma once

#include "platform/UserInterface.h"

namespace minzaro {

// The help page "Help": fixed texts and an OK button, nothing of its own.
class TAboutBox : public ModalDialog {};

// The generic dialog that the program creates and never shows.
class TOKBottomDlg : public ModalDialog {};

}  // namespace minzaro
