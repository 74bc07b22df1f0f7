// What the X11 desktop of a window does for it: whether a window manager
// runs there, which is what makes a window full screen (SDL only asks it to)
// and what puts a window in a frame of its own. The platform's own code.
#pragma once
#include <SDL.h>

namespace platform {

// True when a window manager on the window's X display says it takes
// windows full screen (the desktop's standard check window, and the full-
// screen state among what it supports). Off X11, true: the system does it.
bool DesktopTakesFullScreen(SDL_Window* window);

}  // namespace platform
