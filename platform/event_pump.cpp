#include "platform/event_pump.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/x11_desktop.h"

namespace platform {
namespace {

std::mutex g_mutex;
std::vector<std::function<void(const SDL_Event&)>> g_observers;
std::once_flag g_registerOnce;
uint32_t g_nEventType = 0;
// Wakes WaitSdlEvent where the video driver cannot.
std::mutex g_wakeMutex;
std::condition_variable g_wake;
bool g_bWoken = false;
// Wakes a wait on the desktop's connection (WaitOnDesktop).
std::once_flag g_wakeFdOnce;
int g_nWakeFd = -1;
int WakeFd() {
    std::call_once(g_wakeFdOnce, [] { g_nWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); });
    return g_nWakeFd;
}
// The window whose X connection a wait looks at: the newest window of the
// program that still exists (a box's own window, shown while the game's
// window is hidden, then the game's window again).
std::atomic<SDL_Window*> g_waitWindow{nullptr};
std::mutex g_waitWindowsMutex;
std::vector<SDL_Window*> g_waitWindows;
// Events SDL queues by itself (a quit on a signal, devices coming and
// going) are seen when the time is up, so even an endless wait looks again
// now and then; open joysticks are read as often as SDL's own wait would.
constexpr int kLookAgainMs = 50;

// The dummy and offscreen drivers have no way to wake a waiting thread: SDL
// then waits by looking at the queue every millisecond.
bool DriverWakesWaiters() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::strcmp(d, "dummy") != 0 && std::strcmp(d, "offscreen") != 0;
}

// SDL's own wait on X11 lets another thread's event wake it by a message SDL
// sends over a second X connection to a window of the program. That window
// may be destroyed just after the wait, before the X server has taken the
// message, which the server then answers with an error (a cancelled set-up
// question ended the program so). This wait looks at the window's X
// connection and at the program's own wake-ups instead: SDL then has no
// waiter to wake and sends nothing. -1: not on X11 (the caller waits as SDL
// does); else whether an event came.
int WaitOnDesktop(SDL_Event& e, int timeoutMs) {
    SDL_Window* w = g_waitWindow.load();
    const int xfd = w ? DesktopConnectionFd(w) : -1;
    const int wake = WakeFd();
    if (xfd < 0 || wake < 0) return -1;
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // Takes in what the connection holds, also what other calls of the X
        // library have read from it (the descriptor no longer shows that),
        // and sends the program's requests.
        SDL_PumpEvents();
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            if (e.type != SDL_POLLSENTINEL) return 1;
        int slice = SDL_NumJoysticks() > 0 ? 1 : kLookAgainMs;
        if (timeoutMs >= 0) {
            const Uint64 now = SDL_GetTicks64();
            if (now >= end) return 0;
            if (end - now < static_cast<Uint64>(slice)) slice = static_cast<int>(end - now);
        }
        pollfd fds[2] = {{xfd, POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(fds, 2, slice) > 0 && (fds[1].revents & POLLIN)) {
            uint64_t n = 0;
            if (read(wake, &n, sizeof n) < 0) n = 0;
        }
    }
}

}  // namespace

void SetWaitWindow(SDL_Window* window) {
    std::lock_guard<std::mutex> lock(g_waitWindowsMutex);
    g_waitWindows.push_back(window);
    g_waitWindow = window;
}
void ForgetWaitWindow(SDL_Window* window) {
    std::lock_guard<std::mutex> lock(g_waitWindowsMutex);
    std::erase(g_waitWindows, window);
    g_waitWindow = g_waitWindows.empty() ? nullptr : g_waitWindows.back();
}

void AddSdlEventObserver(std::function<void(const SDL_Event&)> observer) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_observers.push_back(std::move(observer));
}

void NotifySdlEventObservers(const SDL_Event& event) {
    std::vector<std::function<void(const SDL_Event&)>> copy;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        copy = g_observers;
    }
    for (auto& f : copy) f(event);
}

void ClearSdlEventObservers() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_observers.clear();
}

uint32_t ProgramEventType() {
    std::call_once(g_registerOnce, [] {
        Uint32 t = SDL_RegisterEvents(1);
        g_nEventType = t == static_cast<Uint32>(-1) ? 0 : t;
    });
    return g_nEventType;
}

namespace {

// Queues an event and wakes the waits.
bool PushAndWake(SDL_Event& e) {
    const bool pushed = SDL_PushEvent(&e) == 1;
    {
        std::lock_guard<std::mutex> lock(g_wakeMutex);
        g_bWoken = true;
    }
    g_wake.notify_one();
    if (const int fd = WakeFd(); fd >= 0) {
        const uint64_t one = 1;
        if (write(fd, &one, sizeof one) < 0) {
            // Full: a wake-up is pending already.
        }
    }
    return pushed;
}

}  // namespace

bool PushProgramEvent(UserEvent kind) {
    uint32_t type = ProgramEventType();
    if (type == 0 || !SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event e{};
    e.type = type;
    e.user.code = static_cast<Sint32>(kind);
    return PushAndWake(e);
}

bool PushQuitEvent() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
    SDL_Event e{};
    e.type = SDL_QUIT;
    return PushAndWake(e);
}

bool WaitSdlEventLooking(SDL_Event& e, int timeoutMs) {
    if (DriverWakesWaiters()) {
        const int got = WaitOnDesktop(e, timeoutMs);
        if (got >= 0) return got != 0;
    }
    return SDL_WaitEventTimeout(&e, timeoutMs) != 0;
}

bool WaitSdlEvent(SDL_Event& e, int timeoutMs) {
    if (DriverWakesWaiters()) return WaitSdlEventLooking(e, timeoutMs);
    if (SDL_PollEvent(&e)) return true;
    {
        // Events SDL queues by itself (a quit on a signal) are seen when the
        // time is up (kLookAgainMs for an endless wait).
        std::unique_lock<std::mutex> lock(g_wakeMutex);
        g_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs < 0 ? kLookAgainMs : timeoutMs),
                        [] { return g_bWoken; });
        g_bWoken = false;
    }
    return SDL_PollEvent(&e) != 0;
}

}  // namespace platform
