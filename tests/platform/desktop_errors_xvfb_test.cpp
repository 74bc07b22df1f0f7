// The X server's errors and the program. An error returned to a request
// (here a window mapped that does not exist) is a line, and the program
// goes on: the X library's own handler would end it with status 1. And a
// wait for events woken by another thread sends nothing to the window, which
// may be gone by the time the server reads it. Each runs in a child process,
// so that the video system and its handler stay there. Skipped only when
// Xvfb cannot start or the video system is up already.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display.h"
#include "platform/event_pump.h"
#include "platform/sdl_window.h"
#include "platform/window.h"
#include "tests/support/xvfb_server.h"

namespace {

// The X library SDL has loaded, as the program reaches it.
template <class F>
F XCall(const char* name) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}

void UseServer(const testsupport::XvfbServer& server) {
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", testsupport::kNoSessionBus, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
}

struct KeptErrors : platform::IDesktopErrors {
    std::mutex mutex;
    std::vector<std::string> lines;
    void Report(const std::string& line) override {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
    }
};

}  // namespace

TEST(DesktopErrorsXvfbDeathTest, AnXErrorIsALineAndTheProgramGoesOn) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "the video system is up already";
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    EXPECT_EXIT(
        {
            UseServer(server);
            if (!platform::StartVideo()) std::_Exit(3);
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (!w || !SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) std::_Exit(4);
            auto map = XCall<int (*)(Display*, unsigned long)>("XMapWindow");
            auto sync = XCall<int (*)(Display*, int)>("XSync");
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

TEST(DesktopErrorsXvfbDeathTest, AWaitWokenByAnotherThreadSendsNothingToTheWindow) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "the video system is up already";
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    EXPECT_EXIT(
        {
            UseServer(server);
            KeptErrors errors;
            ServiceScope<platform::IDesktopErrors> scope(errors);
            if (!platform::StartVideo()) std::_Exit(3);
            std::unique_ptr<platform::Window> w = platform::Window::Create(0, 0, 64, 48);
            SDL_SysWMinfo info;
            SDL_VERSION(&info.version);
            if (!w || !SDL_GetWindowWMInfo(platform::SdlWindowOf(w.get()), &info)) std::_Exit(4);
            // The window is gone on the server before anything is sent to it
            // (as when the program destroys it just after a wait).
            auto open = XCall<Display* (*)(const char*)>("XOpenDisplay");
            auto destroy = XCall<int (*)(Display*, unsigned long)>("XDestroyWindow");
            auto close = XCall<int (*)(Display*)>("XCloseDisplay");
            Display* other = open ? open(server.Display().c_str()) : nullptr;
            if (!other || !destroy || !close) std::_Exit(5);
            destroy(other, info.info.x11.window);
            close(other);
            std::thread pusher([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                platform::PushProgramEvent(platform::UserEvent::Request);
            });
            bool woken = false;
            SDL_Event e;
            for (int i = 0; i < 100 && !woken; ++i)
                woken = platform::WaitSdlEvent(e, 2000) && e.type == platform::ProgramEventType();
            pusher.join();
            w.reset();
            platform::EndVideo();  // every answer of the server is read
            int sent = 0;
            for (const std::string& line : errors.lines) {
                std::fprintf(stderr, "%s\n", line.c_str());
                if (line.find("(request 25.") != std::string::npos) ++sent;  // X_SendEvent
            }
            std::_Exit(woken && sent == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
