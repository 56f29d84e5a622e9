#pragma once

#include "platform/UserInterface.h"

namespace minzaro {

// The help page "Help": fixed texts and an OK button, nothing of its own.
class TAboutBox : public ModalDialog {};
using HelpWindow = TAboutBox;

// The generic dialog that the program creates and never shows.
class TOKBottomDlg : public ModalDialog {};
using GenericDialog = TOKBottomDlg;

}  // namespace minzaro
