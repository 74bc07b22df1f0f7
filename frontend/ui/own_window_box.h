// A message box in a window of its own, for the boxes shown while the game
// window is not on the screen (before it shows, or where it cannot be made):
// the box the game window shows, drawn by the program with its own font
// whatever fonts the desktop has, in a frameless window centred on the
// screen that takes the keyboard. Main thread, with the video system up and
// showing.
#pragma once
#include <string>

namespace ui {

// As UiMessageBox (message_dialog.h): IDOK, IDCANCEL, IDYES or IDNO; -1 when
// it cannot be shown (no font, no window).
int UiMessageBoxInItsOwnWindow(const std::string& text, const std::string& caption, int type, int signalAnswer = 0);

}  // namespace ui
