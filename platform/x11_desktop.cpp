#include "platform/x11_desktop.h"

#include "platform/display.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The few calls of the X library SDL has loaded (the program does not link
// it itself).
struct Xlib {
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XGetWindowProperty) getWindowProperty = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XSetErrorHandler) setErrorHandler = nullptr;
    decltype(&XSync) sync = nullptr;
};

bool LoadXlib(Xlib& x) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return false;
    x.internAtom = reinterpret_cast<decltype(x.internAtom)>(dlsym(lib, "XInternAtom"));
    x.getWindowProperty = reinterpret_cast<decltype(x.getWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
    x.free = reinterpret_cast<decltype(x.free)>(dlsym(lib, "XFree"));
    x.defaultRootWindow = reinterpret_cast<decltype(x.defaultRootWindow)>(dlsym(lib, "XDefaultRootWindow"));
    x.setErrorHandler = reinterpret_cast<decltype(x.setErrorHandler)>(dlsym(lib, "XSetErrorHandler"));
    x.sync = reinterpret_cast<decltype(x.sync)>(dlsym(lib, "XSync"));
    // SDL keeps the library loaded for as long as its video runs.
    dlclose(lib);
    return x.internAtom && x.getWindowProperty && x.free && x.defaultRootWindow && x.setErrorHandler && x.sync;
}

// A window named by a window manager that has ended is gone: the query then
// fails instead of ending the program through the default error handler.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The 32-bit items of a property of the given type (empty when it is not set).
std::vector<unsigned long> Property(const Xlib& x, Display* d, Window w, Atom name, Atom type, long most) {
    std::vector<unsigned long> out;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (x.getWindowProperty(d, w, name, 0, most, False, type, &actual, &format, &count, &after, &data) == Success &&
        data && actual == type && format == 32) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
        out.assign(items, items + count);
    }
    if (data) x.free(data);
    return out;
}

struct Manager {
    bool runs = true, fullScreen = true;
};

Manager ManagerOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Xlib x;
    if (!LoadXlib(x)) return {};
    Display* d = info.info.x11.display;
    const Atom check = x.internAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = x.internAtom(d, "_NET_SUPPORTED", False);
    const Atom fullScreen = x.internAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    const Window root = x.defaultRootWindow(d);
    x.sync(d, False);
    auto previous = x.setErrorHandler(IgnoreXError);
    // A running manager names its check window on the root window, and the
    // check window names itself.
    Manager m{false, false};
    const auto wm = Property(x, d, root, check, XA_WINDOW, 1);
    if (wm.size() == 1 && wm[0] != 0) {
        const auto self = Property(x, d, static_cast<Window>(wm[0]), check, XA_WINDOW, 1);
        m.runs = self.size() == 1 && self[0] == wm[0];
    }
    if (m.runs) {
        const auto atoms = Property(x, d, root, supported, XA_ATOM, 4096);
        m.fullScreen = std::find(atoms.begin(), atoms.end(), static_cast<unsigned long>(fullScreen)) != atoms.end();
    }
    x.sync(d, False);
    x.setErrorHandler(previous);
    return m;
}

// Called by the X library on the thread whose request failed, with the
// display locked: it makes no request of its own, and the line is built
// from the event alone.
int ReportXError(Display*, XErrorEvent* e) {
    Service<IDesktopErrors>::Get().Report(
        DesktopErrorLine(e->error_code, e->request_code, e->minor_code, e->resourceid));
    return 0;
}

}  // namespace

bool WindowManagerRuns(SDL_Window* window) { return ManagerOf(window).runs; }
bool DesktopTakesFullScreen(SDL_Window* window) { return ManagerOf(window).fullScreen; }

int DesktopConnectionFd(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    static const auto number = [] {
        void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        auto f = lib ? reinterpret_cast<decltype(&XConnectionNumber)>(dlsym(lib, "XConnectionNumber")) : nullptr;
        if (lib) dlclose(lib);
        return f;
    }();
    return number ? number(info.info.x11.display) : -1;
}

void HandleDesktopErrors() {
    // Set before SDL starts its video: SDL keeps the handler it finds as the
    // one it hands errors on to and puts back as its video ends, when it
    // closes its connections and the last answers of the server are read.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return;
    static void* const lib = dlopen("libX11.so.6", RTLD_NOW);  // SDL loads the same one
    if (!lib) return;
    if (auto set = reinterpret_cast<decltype(&XSetErrorHandler)>(dlsym(lib, "XSetErrorHandler"))) set(ReportXError);
}

#else

int DesktopConnectionFd(SDL_Window*) { return -1; }
void HandleDesktopErrors() {}

bool WindowManagerRuns(SDL_Window*) { return true; }
bool DesktopTakesFullScreen(SDL_Window*) { return true; }

#endif

IDesktopErrors& IDesktopErrors::Real() {
    static struct ToStderr : IDesktopErrors {
        void Report(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }
    } real;
    return real;
}

std::string DesktopErrorLine(int errorCode, int requestCode, int minorCode, unsigned long resource) {
    // The core protocol's errors by number (Success is 0).
    static const char* const kNames[] = {"Success",  "BadRequest", "BadValue",   "BadWindow",         "BadPixmap",
                                         "BadAtom",  "BadCursor",  "BadFont",    "BadMatch",          "BadDrawable",
                                         "BadAccess", "BadAlloc",  "BadColor",   "BadGC",             "BadIDChoice",
                                         "BadName",  "BadLength",  "BadImplementation"};
    char name[32];
    if (errorCode > 0 && errorCode < static_cast<int>(std::size(kNames)))
        std::snprintf(name, sizeof name, "%s", kNames[errorCode]);
    else
        std::snprintf(name, sizeof name, "error %d", errorCode);
    char line[160];
    std::snprintf(line, sizeof line, "X error: %s (request %d.%d, resource 0x%lx); the program goes on", name,
                  requestCode, minorCode, resource);
    return line;
}

}  // namespace platform
