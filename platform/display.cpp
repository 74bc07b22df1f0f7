#include "platform/display.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>

#include "platform/x11_desktop.h"

namespace platform {

namespace {

// Calls fn with the video subsystem up, starting it for the call when
// nobody has. False when it cannot be started.
template <class F>
bool WithVideo(F fn) {
    const bool bWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!bWasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    fn();
    if (!bWasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// The X server went away (killed, or the connection broke). The X library
// would call exit() from the thread that noticed, while the game thread
// still runs a frame: the global objects would be torn down under it, and
// its own way out would run the same exit handlers a second time. Nothing
// can be shown any more, so the program ends at once with the status the X
// library gives such an end.
int EndOnLostDisplay(void*) {
    std::fputs("The connection to the X server is lost: the program ends.\n", stderr);
    std::_Exit(1);
}

// Installs EndOnLostDisplay as the X library's handler of a lost connection
// (the X library is the one SDL has loaded; nothing when it is not loaded).
void HandleLostDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11) return;
    using IoErrorHandler = int (*)(void*);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
    if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(EndOnLostDisplay);
    dlclose(x11);
}

}  // namespace

bool DriverShowsNothing(const char* driver) {
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

bool KeepVideoStart(const char* driver, bool displayNamed, const char* askedDrivers) {
    if (!displayNamed) return driver != nullptr;
    // The user's own choice of a driver that shows nothing stands.
    if (driver && DriverShowsNothing(driver) && askedDrivers && std::strstr(askedDrivers, driver)) return true;
    return driver != nullptr && !DriverShowsNothing(driver);
}

bool StartVideo() {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // An X server that is busy refuses a connection now and then, and one
    // started with the program may not take connections yet; SDL then fails,
    // or falls back to a driver that shows nothing, and the program would
    // take itself for one without a display. While the environment names a
    // display, such a start is tried again for a few seconds.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool displayNamed = (x11 && *x11) || (wayland && *wayland);
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const Uint64 until = SDL_GetTicks64() + kVideoStartPatienceMs;
    HandleDesktopErrors();
    for (;;) {
        const bool up = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        const char* driver = up ? SDL_GetCurrentVideoDriver() : nullptr;
        if (KeepVideoStart(driver, displayNamed, asked) || SDL_GetTicks64() >= until) {
            if (!up) return false;
            break;
        }
        if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Delay(50);
    }
    HandleLostDisplay();
    return true;
}

void EndVideo() { SDL_Quit(); }

cVideoForABox::cVideoForABox() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Without a display named there is nobody to show a box to.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if (!(x11 && *x11) && !(wayland && *wayland)) return;
        // SDL would make SIGINT and SIGTERM quit requests that only the box
        // sees (and answers): they end the program as they would without it.
        const char* hint = SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
        const std::string before = hint ? hint : "";
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const bool up = StartVideo();
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, hint ? before.c_str() : nullptr);
        if (!up) return;
        m_bStarted = true;
    }
    m_bShows = !VideoShowsNothing();
}

cVideoForABox::~cVideoForABox() {
    if (m_bStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool VideoShowsNothing() {
    const char* d = SDL_GetCurrentVideoDriver();
    return !d || DriverShowsNothing(d);
}

void ReleaseThreadData() { SDL_TLSCleanup(); }

bool QueryDesktopMode(DesktopMode& out) {
    bool ok = false;
    WithVideo([&] {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return;
        out.width = mode.w;
        out.height = mode.h;
        out.formatKnown = mode.format != SDL_PIXELFORMAT_UNKNOWN;
        out.bitsPerPixel = out.formatKnown ? SDL_BYTESPERPIXEL(mode.format) * 8 : 0;
        ok = true;
    });
    return ok;
}

bool QueryUsableDesktopSize(int& width, int& height) {
    bool ok = false;
    WithVideo([&] {
        SDL_Rect r{};
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) return;
        width = r.w;
        height = r.h;
        ok = true;
    });
    return ok;
}

bool QueryVideoDriver(std::string& name) {
    bool ok = false;
    WithVideo([&] {
        if (const char* d = SDL_GetCurrentVideoDriver()) {
            name = d;
            ok = true;
        }
    });
    return ok;
}

}  // namespace platform
