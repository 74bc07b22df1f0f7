// An error the X server returns to a request of the program (here a window
// mapped that does not exist) is a line on standard error, and the program
// goes on: the X library's own handler would end it with status 1. Run in a
// child process, so that the handler stays there. Skipped only when Xvfb
// cannot start or the video system is up already.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/display.h"
#include "tests/support/xvfb_server.h"

TEST(DesktopErrorsXvfbDeathTest, AnXErrorIsALineAndTheProgramGoesOn) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "the video system is up already";
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    EXPECT_EXIT(
        {
            setenv("DISPLAY", server.Display().c_str(), 1);
            setenv("DBUS_SESSION_BUS_ADDRESS", testsupport::kNoSessionBus, 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            if (!platform::StartVideo()) std::_Exit(3);
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) std::_Exit(4);
            // The X library SDL has loaded, as the program reaches it.
            void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
            auto map = reinterpret_cast<int (*)(Display*, unsigned long)>(dlsym(lib, "XMapWindow"));
            auto sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(lib, "XSync"));
            if (!map || !sync) std::_Exit(5);
            map(info.info.x11.display, 0x3fffff0);  // no window of this client
            sync(info.info.x11.display, 0);
            // Still running: the window shows and the video ends as usual.
            SDL_ShowWindow(w);
            SDL_DestroyWindow(w);
            platform::EndVideo();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "X error: BadWindow \\(request 8\\.0, resource 0x3fffff0\\); the program goes on");
}
