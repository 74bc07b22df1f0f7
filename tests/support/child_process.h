// Starting the real player (or a tool) as a child process with the headless
// drivers, or on a test's X display as on a machine without a graphics card,
// its standard error into a file, and waiting for its end.
#pragma once
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

// The session bus for programs on a test's X server: an address that fails
// at once. Without one, the bus library starts its autolaunch helper when
// SDL's video starts, by forking the program; a fork of a sanitized program
// with several threads can leave that child stuck before its exec, and the
// program waits on it for good.
inline constexpr const char* kNoSessionBus = "unix:path=/nonexistent/tovaro-test-session-bus";

// The folder the tests' players look for a graphics processor's device nodes
// in: there is none, so on any machine they present as a machine without a
// graphics card does (frames into the window's surface, no OpenGL loaded).
inline constexpr const char* kNoGraphicsDevices = "/nonexistent/tovaro-test-devices";

struct Child {
    pid_t pid = -1;
};

// SDL's video driver for the child: named (dummy, or x11 with a display), or
// left to SDL as on a user's desktop.
enum class VideoDriver { Named, Unset };

// The environment without a display (or with the X display `x11Display`
// when one is given), of a machine without a graphics card (OpenGL not sent
// to the X server either) unless `renderer` names SDL's renderer for the
// player (or the environment names one); XDG_RUNTIME_DIR set to runtimeDir,
// ASAN_OPTIONS replaced when asanOptions is given, started in workDir when
// one is given, standard error into errFile (kept when it is empty), standard
// output into outFile when one is given, SDL_VIDEODRIVER as `video` says.
inline Child Spawn(const std::vector<std::string>& args, const std::string& runtimeDir,
                   const std::filesystem::path& errFile, const std::string& asanOptions = "",
                   const std::filesystem::path& workDir = {}, const std::filesystem::path& outFile = {},
                   const std::string& x11Display = "", VideoDriver video = VideoDriver::Named,
                   const std::string& renderer = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool display = s.rfind("DISPLAY=", 0) == 0 || s.rfind("WAYLAND_DISPLAY=", 0) == 0;
        bool asan = !asanOptions.empty() && s.rfind("ASAN_OPTIONS=", 0) == 0;
        bool graphics = s.rfind("TOVARO_DEVICE_DIR=", 0) == 0 || s.rfind("LIBGL_ALWAYS_INDIRECT=", 0) == 0 ||
                        (!renderer.empty() && s.rfind("SDL_RENDER_DRIVER=", 0) == 0);
        if (display || asan || graphics || s.rfind("XDG_RUNTIME_DIR=", 0) == 0 ||
            s.rfind("SDL_VIDEODRIVER=", 0) == 0 || s.rfind("SDL_AUDIODRIVER=", 0) == 0 ||
            s.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0)
            continue;
        env.push_back(s);
    }
    if (!asanOptions.empty()) env.push_back("ASAN_OPTIONS=" + asanOptions);
    env.push_back("XDG_RUNTIME_DIR=" + runtimeDir);
    env.push_back(std::string("TOVARO_DEVICE_DIR=") + kNoGraphicsDevices);
    const bool named = video == VideoDriver::Named;
    if (x11Display.empty()) {
        if (named) env.push_back("SDL_VIDEODRIVER=dummy");
    } else {
        env.push_back("DISPLAY=" + x11Display);
        if (named) env.push_back("SDL_VIDEODRIVER=x11");
        env.push_back(std::string("DBUS_SESSION_BUS_ADDRESS=") + kNoSessionBus);
    }
    if (!renderer.empty()) {
        env.push_back("SDL_RENDER_DRIVER=" + renderer);
        // SDL would put the software renderer's window surface on the screen
        // through OpenGL (loading the whole software OpenGL stack where there
        // is no graphics processor); it is written to the window directly.
        if (!std::getenv("SDL_FRAMEBUFFER_ACCELERATION")) env.push_back("SDL_FRAMEBUFFER_ACCELERATION=0");
    }
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!outFile.empty()) posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    Child child;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// The exit status (128 + signal when killed), or -1 when it did not end in
// time.
inline int WaitExit(pid_t pid, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int st = 0;
        if (waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace testsupport
