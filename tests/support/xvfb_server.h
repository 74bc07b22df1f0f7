// A private Xvfb server on a display it picks itself (-displayfd: the server
// takes the first display whose socket it can bind, so tests starting servers
// side by side never race for one), for tests that need a real X11 window.
// Start() is false when Xvfb cannot start.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include "tests/support/child_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class XvfbServer {
public:
    // screen: Xvfb's "WxHxD" of screen 0; more: further options of the
    // server's (its font path, say).
    bool Start(const std::string& screen = "1024x768x24", const std::vector<std::string>& more = {}) {
        if (m_pid > 0) return true;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        // The write end, as the server's descriptor 3 (dup2 clears
        // close-on-exec). The server ends with the test process, also when
        // that one dies without its destructors.
        std::vector<const char*> argv = {"Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp"};
        for (const std::string& option : more) argv.push_back(option.c_str());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            dup2(fds[1], 3);
            execvp("Xvfb", const_cast<char**>(argv.data()));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        // The server writes its display number once it takes connections.
        std::string number;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;  // the server ended without a display
            number.append(buf, static_cast<size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        close(fds[0]);
        const size_t end = number.find('\n');
        if (end == std::string::npos || end == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return false;
        }
        m_pid = pid;
        m_display = ":" + number.substr(0, end);
        return true;
    }
    ~XvfbServer() { Stop(); }
    // The server ends (its clients lose their connection).
    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    const std::string& Display() const { return m_display; }

    // SDL's video on this server, as on a machine without a graphics card
    // (kNoGraphicsDevices): a window shows frames through its surface. The
    // empty text, else what failed.
    std::string InitSdl() const {
        setenv("DISPLAY", m_display.c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBus, 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("TOVARO_DEVICE_DIR", kNoGraphicsDevices, 1);
        unsetenv("LIBGL_ALWAYS_INDIRECT");
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return SDL_GetError();
        if (std::string(SDL_GetCurrentVideoDriver()) != "x11") return "not on x11";
        return {};
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Runs a shell command on the display; its standard output without the line
// end at its close.
inline std::string ShellOn(const std::string& display, const std::string& command) {
    std::string out;
    FILE* p = popen(("DISPLAY=" + display + " " + command + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A number after `label` in xwininfo's text (-1: not there).
inline int XwininfoNumber(const std::string& info, const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

// The first window of the player's shown on the display's screen, within a
// minute: a box before the game window, which is still hidden then (empty:
// none). Its caption is not matched: xdotool reads no name outside ASCII in
// the C locale.
inline std::string FirstBoxOn(const std::string& display) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        const std::string id = ShellOn(display, "xdotool search --onlyvisible --class '^tovaro$' | head -1");
        if (!id.empty()) {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(id.c_str(), nullptr, 10));
            return hex;  // as xwininfo names it
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
}

}  // namespace testsupport
