// What the X11 desktop of a window does for it: whether a window manager
// runs there, which is what makes a window full screen (SDL only asks it to)
// and what puts a window in a frame of its own. The platform's own code.
#pragma once
#include <SDL.h>

namespace platform {

// True when a window manager runs on the window's X display (it names the
// desktop's standard check window). Off X11, true: the system manages it.
bool WindowManagerRuns(SDL_Window* window);
// True when that manager also says it takes windows full screen.
bool DesktopTakesFullScreen(SDL_Window* window);
// The descriptor of the X connection the window's events come on; -1 off
// X11.
int DesktopConnectionFd(SDL_Window* window);

}  // namespace platform
