// The player program on a copy of the demo in a real X11 window (a private
// Xvfb server of 800 x 600, so the window keeps zoom 1), presenting as on a
// machine without a graphics card (tests/support/child_process.h), walked
// with keys typed by xdotool; the window's client area is read with xwd and
// compared with the goldens of tests/app/scenes/golden.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/media/text/png_golden.h"
#include "tests/support/child_process.h"
#include "tests/support/demo_template.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

namespace testsupport {

// A part of the window a screen is compared in (all of it by default).
struct Region {
    int x = 0, y = 0, w = 640, h = 480;
};

class XvfbWalk {
    using Clock = std::chrono::steady_clock;

public:
    ~XvfbWalk() {
        if (m_pid > 0) kill(m_pid, SIGKILL), waitpid(m_pid, nullptr, 0);
        if (m_wmPid > 0) kill(m_wmPid, SIGTERM), waitpid(m_wmPid, nullptr, 0);
    }

    // Before Start: a window manager (openbox) runs on the server before the
    // player starts, as on a desktop. WindowManagerRuns: it said so in time.
    void WithWindowManager() { m_bWindowManager = true; }
    bool WindowManagerRuns() const { return m_bWindowManagerUp; }

    // The player's standard error kept in its folder (Stderr) instead of
    // shown; set before Start.
    void KeepStderr() { m_bKeepStderr = true; }
    std::string Stderr() const {
        std::ifstream in(m_dir.Path() / "stderr.txt", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The X server ends under the running player (its connection is lost).
    void StopServer() { m_server.Stop(); }

    // Before Start: the System.ini of the game folder (by default windowed,
    // Direct3D, 32 bits, no frame counter) and further files in it.
    void SetSystemIni(std::string text) { m_strSystemIni = std::move(text); }
    void AddFile(std::string rel, std::string content) {
        m_extraFiles.emplace_back(std::move(rel), std::move(content));
    }
    // Before Start: a desktop box comes before the game window (the one
    // window shown then); Start answers it with Return.
    void AnswerBoxFirst() { m_bFirstBox = true; }
    // Before Start: frames reach the window through SDL's software renderer,
    // placed as a graphics processor's renderer places them, instead of
    // through the window's surface as on a machine without a graphics card.
    void ThroughSdlRenderer() { m_bSdlRenderer = true; }
    // What the window shows now (false: no window to read).
    bool Shot(std::vector<uint32_t>& px, int& w, int& h) const { return Capture(px, w, h); }

    // Xvfb, the demo and the player started, its window found and focused.
    // False when Xvfb cannot start (the caller skips).
    bool Start() {
        if (!m_server.Start("800x600x24")) return false;
        m_display = m_server.Display();
        if (m_bWindowManager) StartWindowManager();
        CopyDemo(m_dir.Path());
        m_dir.WriteFile("System.ini", m_strSystemIni);
        for (const auto& [rel, content] : m_extraFiles) m_dir.WriteFile(rel, content);
        return StartAndFindWindow();
    }
    // The player started again in the same folder (after WaitEnd), its
    // window found and focused.
    void StartAgain() { StartAndFindWindow(); }
    // The top-left corner of the window's client area on the screen, once
    // it holds still (a window manager may still be putting it in its
    // frame). False when it cannot be read.
    bool ClientOrigin(int& x, int& y) const {
        int lastX = 0, lastY = 0;
        bool have = false;
        for (int i = 0; i < 50; ++i) {
            const std::string info = Shell("xwininfo -id " + m_window);
            const size_t ax = info.find("Absolute upper-left X:"), ay = info.find("Absolute upper-left Y:");
            if (ax == std::string::npos || ay == std::string::npos) return false;
            x = std::atoi(info.c_str() + ax + 22);
            y = std::atoi(info.c_str() + ay + 22);
            if (have && x == lastX && y == lastY) return true;
            have = true;
            lastX = x;
            lastY = y;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    // The window manager's frame around the client area: its left and top
    // sizes (0 without a window manager).
    void FrameLeftTop(int& left, int& top) const {
        left = top = 0;
        const std::string p = Shell("xprop -id " + m_window + " _NET_FRAME_EXTENTS");
        const size_t eq = p.find('=');
        if (eq == std::string::npos) return;
        int right = 0;
        std::sscanf(p.c_str() + eq + 1, " %d , %d , %d", &left, &right, &top);
    }
    // The window's client area resized as a user would (the player's window
    // takes any size with WindowMode=2).
    void ResizeWindow(int w, int h) {
        Shell("xdotool windowsize --sync " + m_window + " " + std::to_string(w) + " " + std::to_string(h));
    }
    // A file of the game folder (empty when it cannot be read).
    std::string ReadGameFile(const std::string& rel) const { return m_dir.ReadFile(rel); }
    // The window moved as a user would (through the window manager when one
    // runs).
    void MoveWindow(int x, int y) {
        Shell("xdotool windowmove --sync " + m_window + " " + std::to_string(x) + " " + std::to_string(y));
    }

private:
    bool StartAndFindWindow() {
        m_window.clear();
        m_pid = StartPlayer();
        EXPECT_GT(m_pid, 0);
        if (m_pid <= 0) return true;
        if (m_bFirstBox) {
            const std::string box = FirstBoxOn(m_display);
            EXPECT_FALSE(box.empty()) << "no box";
            // Again while the box stays (a busy server may refuse xdotool).
            for (int i = 0; i < 10 && !box.empty(); ++i) {
                Shell("xdotool windowfocus --sync " + box + " key Return");
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                if (Shell("xwininfo -root -children").find(box + " ") == std::string::npos) break;
            }
        }
        // xdotool ends on an X error when a window it walks past goes away
        // (the last start's window, a window manager's frame): search again.
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (m_window.empty() && Clock::now() < end)
            m_window = Shell("timeout 60 xdotool search --sync --onlyvisible --name 'Tovaro Demo' 2>/dev/null | head -1");
        EXPECT_FALSE(m_window.empty());
        Shell("xdotool windowfocus --sync " + m_window);
        return true;
    }

    // openbox on the server, ended with the walk (or with the test process);
    // within 30 s it names its check window on the root window. An openbox
    // that ended before it did (a loaded machine) is started once more.
    void StartWindowManager() {
        const auto end = Clock::now() + std::chrono::seconds(30);
        for (int tries = 0; tries < 2 && !m_bWindowManagerUp; ++tries) {
            m_wmPid = ForkWindowManager();
            while (m_wmPid > 0 && !m_bWindowManagerUp && Clock::now() < end) {
                m_bWindowManagerUp =
                    Shell("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id #") != std::string::npos;
                if (m_bWindowManagerUp) break;
                if (waitpid(m_wmPid, nullptr, WNOHANG) == m_wmPid) {
                    m_wmPid = -1;  // ended: started again
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
    }

    pid_t ForkWindowManager() const {
        const std::string display = "DISPLAY=" + m_display;
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            putenv(const_cast<char*>(display.c_str()));
            execlp("openbox", "openbox", static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }

public:
    bool Ready() const { return m_pid > 0 && !m_window.empty(); }

    // A key pressed once, paced by the screen rather than by time: a short
    // tap (far below the menus' repeat delay even when a lagging game runs
    // frames back to back), then a wait until the window shows something else
    // than before; a tap the game did not see (no change within 4 s) is
    // made again, at most three times. The screen is then left to settle.
    void Press(const std::string& key) {
        std::vector<uint32_t> before, now;
        int w = 0, h = 0;
        const bool had = Capture(before, w, h);
        for (int attempt = 0; attempt < 3; ++attempt) {
            Shell("xdotool keydown " + key);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Shell("xdotool keyup " + key);
            if (!had) break;
            bool changed = false;
            const auto end = Clock::now() + std::chrono::seconds(4);
            while (!changed && Clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                changed = !Capture(now, w, h) || now != before;
            }
            if (changed) break;
        }
        Settle();
    }

    // A key held down until KeyUp.
    void KeyDown(const std::string& key) { Shell("xdotool keydown " + key); }
    void KeyUp(const std::string& key) { Shell("xdotool keyup " + key); }

    // Waits until the window shows the golden (fades end, a loaded machine
    // lags; at most `seconds`), then compares. While the goldens are being
    // written (UPDATE_GOLDEN=1) the screen is left to settle instead.
    void ExpectScreen(const std::string& golden, int seconds = 60, Region region = {}) {
        std::vector<uint32_t> px, want;
        int w = 0, h = 0;
        const bool have = !Updating() && ReadGolden(golden, want);
        if (have) {
            const auto end = Clock::now() + std::chrono::seconds(seconds);
            while (!(Capture(px, w, h) && Same(px, want, region)) && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } else {
            Settle();
            Capture(px, w, h);
        }
        EXPECT_EQ(w, 640) << golden;
        EXPECT_EQ(h, 480) << golden;
        // Outside the region the golden's own pixels stand.
        if (have && px.size() == want.size())
            for (size_t i = 0; i < px.size(); ++i)
                if (!Inside(region, int(i % 640), int(i / 640))) px[i] = want[i];
        EXPECT_EQ(texttest::CompareGoldenIn("tests/app/scenes/golden", golden, w, h, px), "");
    }

    // Presses the key until the window shows the golden, each press waited
    // out before the next (at most 10); while the goldens are being written,
    // exactly `presses` presses.
    void PressUntil(const std::string& key, const std::string& golden, int presses = 1, Region region = {}) {
        std::vector<uint32_t> px, want;
        int w = 0, h = 0;
        const bool have = !Updating() && ReadGolden(golden, want);
        for (int i = 0; i < (have ? 10 : presses); ++i) {
            Press(key);
            if (have && Capture(px, w, h) && Same(px, want, region)) break;
        }
        ExpectScreen(golden, 60, region);
    }

    // Until the window shows the same picture twice 300 ms apart (a fade or a
    // walk has ended; at most `ms`), or no picture twice (it has closed).
    void Settle(int ms = 20000) {
        std::vector<uint32_t> last, now;
        int w = 0, h = 0;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        bool have = Capture(last, w, h);
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const bool got = Capture(now, w, h);
            if (have && got && now == last) return;
            if (!have && !got) return;  // the window is gone
            have = got;
            last.swap(now);
        }
    }

    // The player's exit status within ms (-1: still running, then killed).
    int WaitEnd(int ms) {
        const int status = WaitExit(m_pid, ms);
        if (status < 0) kill(m_pid, SIGKILL), waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return status;
    }

private:
    std::string Shell(const std::string& command) const { return ShellOn(m_display, command); }

    // The one-instance lock lives in the run's own folder, so players of
    // other test runs on the machine do not meet it.
    pid_t StartPlayer() const {
        return Spawn({std::string(TOVARO_BINARY_DIR) + "/tovaro"}, m_dir.Path().string(),
                     m_bKeepStderr ? m_dir.Path() / "stderr.txt" : std::filesystem::path(), "detect_leaks=0",
                     m_dir.Path(), {}, m_display, VideoDriver::Named, m_bSdlRenderer ? "software" : "")
            .pid;
    }

    static uint32_t Be32(const std::string& b, size_t at) {
        return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
               (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
    }

    // The window's pixels as 0x00RRGGBB through xwd (32-bit Z pixmaps).
    bool Capture(std::vector<uint32_t>& px, int& w, int& h) const {
        const std::filesystem::path file = m_dir.Path() / "shot.xwd";
        Shell("xwd -silent -id " + m_window + " -out '" + file.string() + "'");
        std::ifstream in(file, std::ios::binary);
        const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (b.size() < 100) return false;
        const uint32_t header = Be32(b, 0), format = Be32(b, 8), bpp = Be32(b, 44), line = Be32(b, 48);
        const uint32_t order = Be32(b, 28), colors = Be32(b, 76);
        w = static_cast<int>(Be32(b, 16));
        h = static_cast<int>(Be32(b, 20));
        const size_t data = header + size_t(colors) * 12;
        if (format != 2 || bpp != 32 || b.size() < data + size_t(line) * size_t(h)) return false;
        px.assign(size_t(w) * size_t(h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t at = data + size_t(y) * line + size_t(x) * 4;
                const uint32_t v =
                    order ? Be32(b, at)
                          : (uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8) |
                             (uint32_t(uint8_t(b[at + 2])) << 16) | (uint32_t(uint8_t(b[at + 3])) << 24));
                px[size_t(y) * size_t(w) + size_t(x)] = v & 0xFFFFFF;
            }
        return true;
    }

    static bool Inside(const Region& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }
    static bool Same(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const Region& r) {
        if (a.size() != 640u * 480u || b.size() != a.size()) return false;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (a[size_t(y) * 640 + x] != b[size_t(y) * 640 + x]) return false;
        return true;
    }

    static bool Updating() {
        const char* update = std::getenv("UPDATE_GOLDEN");
        return update && *update == '1';
    }

    static bool ReadGolden(const std::string& golden, std::vector<uint32_t>& want) {
        int gw = 0, gh = 0;
        return texttest::ReadPngRgb(std::string(TOVARO_SOURCE_DIR) + "/tests/app/scenes/golden/" + golden, &gw,
                                    &gh, &want);
    }

    XvfbServer m_server;
    TempWorkDir m_dir;
    std::string m_strSystemIni = "Direct3D=1\r\nWindowMode=1\r\nBpp=32\r\nVSync=0\r\nShowFps=0\r\nExit\r\n";
    std::vector<std::pair<std::string, std::string>> m_extraFiles;
    bool m_bFirstBox = false;
    bool m_bSdlRenderer = false;
    std::string m_display;
    std::string m_window;
    pid_t m_pid = -1;
    bool m_bKeepStderr = false;
    bool m_bWindowManager = false, m_bWindowManagerUp = false;
    pid_t m_wmPid = -1;
};

}  // namespace testsupport
