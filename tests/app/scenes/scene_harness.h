// The demo game started headless in-process, with frames stepped one by one
// (unpaced) and the keyboard held through a fake input source. Menu scene
// tests start it, hold keys, step frames and look at the scene manager, the
// progress, the sound requests (media call log) and the shown frame.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/scene_manager.h"
#include "app/app_init.h"
#include "base/frame_timing.h"
#include "base/main_thread.h"
#include "app/main_window.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "media/scene.h"
#include "media/input/menu_cursor.h"
#include "base/system_report.h"
#include "base/thread.h"
#include "frontend/scenes/scene_world_map.h"
#include "media/frame_loop.h"
#include "play/condition_areas.h"
#include "saved/game_progress.h"
#include "saved/option_data.h"
#include "saved/save_slots.h"
#include "media/gfx/dd_present.h"
#include "media/media_services.h"
#include "media/text/dd_fade.h"
#include "platform/frame_mailbox.h"
#include "platform/input_source.h"
#include "platform/keyboard_state.h"
#include "platform/message_box.h"
#include "records/damaged_files.h"
#include "records/system_data.h"
#include "tests/media/input/fake_input_source.h"
#include "tests/media/text/png_golden.h"
#include "tests/support/demo_template.h"
#include "tests/support/fixed_screen.h"
#include "tests/support/main_window_access.h"
#include "tests/support/temp_dir.h"

namespace scenetest {

constexpr int kKeyDecide = 'Z';
constexpr int kKeyCancel = 'X';
constexpr int kKeyButton4 = 'C';  // button value 4
constexpr int kKeyButton8 = 'V';  // button value 8

// A stand-in for a scene kind that is not under test: it records the kind
// and the progress it got on its first frame and goes back to the title on
// its second.
struct FakeVisit {
    int kind = -1;
    int prevKind = -1;
    cGameProgress progress;
};

class FakeScene : public cScene {
public:
    FakeScene(int kind, std::vector<FakeVisit>* visits) : m_nKind(kind), m_pVisits(visits) {}
    void Run() override {
        if (m_nFrames++ == 0) {
            FakeVisit v;
            v.kind = m_nKind;
            v.prevKind = g_SceneState.m_nPrevSceneKind;
            v.progress = g_Progress;
            m_pVisits->push_back(v);
            return;
        }
        g_SceneState.m_nPrevSceneKind = m_nKind;
        g_SceneState.m_nSceneKind = SCENE_TITLE;
    }

private:
    int m_nKind;
    std::vector<FakeVisit>* m_pVisits;
    int m_nFrames = 0;
};

// The English demo (tovaro-mkdemo --english): the build's own when ctest
// names it (TOVARO_TEST_DEMO_EN), else built once per test process.
inline const std::filesystem::path& EnglishDemoTemplate() {
    static testsupport::DemoTemplateCleanup cleanup;
    static const std::filesystem::path path = [] {
        const char* given = std::getenv("TOVARO_TEST_DEMO_EN");
        if (given && std::filesystem::exists(given)) return std::filesystem::path(given);
        const std::filesystem::path p =
            std::filesystem::temp_directory_path() / ("tovaro_demo_en_" + std::to_string(::getpid()));
        const std::string cmd =
            std::string(TOVARO_BINARY_DIR) + "/tovaro-mkdemo --english '" + p.string() + "' >/dev/null";
        if (std::system(cmd.c_str()) == 0) cleanup.path = p;
        return p;
    }();
    return path;
}

struct StartOptions {
    bool english = false;
    int direct3D = 1;
    int bpp = 32;
    int windowMode = 1;
    int vsync = 0;  // System.ini's "VSync"
    // Changes to the demo folder before the start (saves, damaged files).
    std::function<void(const testsupport::TempWorkDir&)> prepare;
    // Changes to the system data after the start, before the first frame.
    std::function<void(cSystemData&)> tweak;
    // Called before each frame that Step runs.
    std::function<void()> beforeFrame;
};

// A 24-bit Windows bitmap w x h, pixels 0x00RRGGBB, top row first.
inline std::string Bmp24(int w, int h, const std::vector<uint32_t>& px) {
    const int stride = (w * 3 + 3) & ~3;
    const uint32_t size = 54 + static_cast<uint32_t>(stride * h);
    std::string b(size, '\0');
    auto le = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    le(2, size, 4);
    le(10, 54, 4);
    le(14, 40, 4);
    le(18, static_cast<uint32_t>(w), 4);
    le(22, static_cast<uint32_t>(h), 4);
    le(26, 1, 2);
    le(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) le(54 + size_t(h - 1 - y) * stride + size_t(x) * 3, px[size_t(y) * w + x], 3);
    return b;
}

// The transparent colour of the demo: entry 0 of its 8-bit palette picture
// (0x00RRGGBB).
inline uint32_t TransparentColour(const testsupport::TempWorkDir& dir) {
    std::ifstream f(dir.Path() / "bmp" / "plt" / "Palette.bmp", std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 60) return 0;
    auto byte = [&](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(b[at])); };
    const size_t palette = 14 + (byte(14) | byte(15) << 8);
    return byte(palette + 2) << 16 | byte(palette + 1) << 8 | byte(palette);
}

// A 640 x 480 picture in one colour (0x306090) with a band of the
// transparent colour across it (x 80..559, y 100..199).
inline std::string KeyedPicture(uint32_t key) {
    std::vector<uint32_t> px(640 * 480, 0x306090);
    for (int y = 100; y < 200; ++y)
        for (int x = 80; x < 560; ++x) px[size_t(y) * 640 + x] = key;
    return Bmp24(640, 480, px);
}

class DemoRun {
public:
    explicit DemoRun(const StartOptions& o = {}) : m_scoped(m_keys), m_beforeFrame(o.beforeFrame) {
        // A run begins as the program does. An ended loop would make every
        // wait on the loader thread give up (a stage would not load).
        if (g_MainWindow.LoopEnded()) ADD_FAILURE() << "an earlier test left the main window's loop ended";
        SetMainThread();
        ClaimGameToken();
        g_bQuit = 0;
        text::ResetFadeAngles();
        // What the program keeps for its whole run starts as in a fresh
        // process: a headless start reads no user files; the remembered
        // rows, the map hero's step, the colour cycling and the blink of
        // the condition areas are kept from scene to scene and play to play.
        ResetColorCycle();
        SetConditionAreaBlink(0);
        g_FreeData = cFreeData{};
        g_ReplayData = cReplayData{};
        g_OptionData = cOptionData{};
        g_SceneState.m_nSelectRow = 0;
        g_SceneState.m_nSelectTop = 0;
        cSceneWorldMap::s_nHeroFrame = 0;
        // Files noted as damaged by an earlier run are not this game's.
        ForgetDamagedFiles();
        testsupport::FixScreen(1920, 1080, o.windowMode ? o.bpp : 32);
        if (o.english) {
            std::filesystem::copy(EnglishDemoTemplate(), m_dir.Path(), std::filesystem::copy_options::recursive);
            platform::InvalidateDirCache();
        } else {
            testsupport::CopyDemo(m_dir.Path());
        }
        m_dir.WriteFile("System.ini", std::string(o.english ? "English=1\r\n" : "") + "Direct3D=" + std::to_string(o.direct3D) +
                                          "\r\nWindowMode=" + std::to_string(o.windowMode) +
                                          "\r\nBpp=" + std::to_string(o.bpp) + "\r\nVSync=" + std::to_string(o.vsync) +
                                          "\r\nShowFps=0\r\nExit\r\n");
        if (o.prepare) o.prepare(m_dir);
        platform::InvalidateDirCache();
        m_bStarted = CreateReport((m_dir.Path() / "Report_Game.txt").string()) && AppInit("", 0);
        if (!m_bStarted) return;
        if (o.tweak) o.tweak(g_SystemData);
        Service<IPresentPacing>::Install(&m_unpaced);
        g_SceneManager.DeleteAllScenes();
        g_SceneState.m_nSceneKind = SCENE_TITLE;
        g_SceneState.m_nPrevSceneKind = SCENE_TITLE;
        g_SceneState.g_nGameType = 0;
        ResetSceneFactories();
        for (int kind = 1; kind <= 7; ++kind)
            SetSceneFactory(kind, [this, kind] { return static_cast<cScene*>(new FakeScene(kind, &m_visits)); });
        m_nCloseRequests = CloseRequestCount();
        ClearMediaCallLog();
        SetMediaCallLog(true);
    }
    ~DemoRun() {
        SetMediaCallLog(false);
        ClearMediaCallLog();
        Service<IPresentPacing>::Restore();
        if (m_bStarted) AppEnd();
        ResetSceneFactories();
        ForgetDamagedFiles();
        testsupport::FixScreen(0, 0);
        g_bQuit = 0;
    }
    bool Started() const { return m_bStarted; }
    const testsupport::TempWorkDir& Dir() const { return m_dir; }

    void Hold(std::initializer_list<int> keys) { m_keys.keys = std::set<int>(keys); }
    void Hold(const std::set<int>& keys) { m_keys.keys = keys; }
    void Release() { m_keys.keys.clear(); }
    // n frames with the keys held as they are.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            if (m_beforeFrame) m_beforeFrame();
            g_SceneManager.Update();
        }
    }
    // A key pressed for one frame and released for one.
    void Tap(int key) {
        Hold({key});
        Step();
        Release();
        Step();
    }
    cScene* Scene() const { return g_SceneManager.SceneOf(g_SceneState.m_nSceneKind); }
    int State() const { return Scene() ? Scene()->m_nState : -99; }
    // Steps until the current scene reaches `state` (at most `limit` frames).
    bool StepUntilState(int state, int limit = 100) {
        for (int i = 0; i < limit; ++i) {
            if (State() == state) return true;
            Step();
        }
        return State() == state;
    }
    // The frame last shown, 0x00RRGGBB.
    std::vector<uint32_t> Shown() const {
        const uint32_t* p = platform::FrameMailbox().Take();
        if (!p) p = platform::FrameMailbox().Last();
        if (!p) return {};
        std::vector<uint32_t> out(p, p + 640 * 480);
        for (auto& px : out) px &= 0xFFFFFF;
        return out;
    }
    // The sounds requested since the last call: "PlaySe n" and the cursor
    // sound.
    std::vector<std::string> Sounds() {
        std::vector<std::string> out;
        for (const std::string& s : MediaCallLog())
            if (s.rfind("PlaySe", 0) == 0 || s.rfind("DS_PlayCursorSE", 0) == 0) out.push_back(s);
        ClearMediaCallLog();
        return out;
    }
    int CloseRequests() const { return CloseRequestCount() - m_nCloseRequests; }
    std::vector<platform::CapturedMessageBoxes::Box> Boxes() const { return m_boxes.Boxes(); }

    std::vector<FakeVisit> m_visits;

private:
    testsupport::TempWorkDir m_dir;
    cFakeInputSource m_keys;
    platform::cScopedInputSource m_scoped;
    std::function<void()> m_beforeFrame;
    platform::CapturedMessageBoxes m_boxes;
    cUnpacedPresent m_unpaced;
    bool m_bStarted = false;
    int m_nCloseRequests = 0;
};

// The main window made for a part of a test when there is none, destroyed
// again when the part ends (on a failure too), its loop put back to running
// so that the tests after it load stages as before.
class ScopedGameWindow {
public:
    ScopedGameWindow() : m_bMade(!g_MainWindow.m_hWnd) {
        if (m_bMade) m_bMade = g_MainWindow.Create();
    }
    ~ScopedGameWindow() {
        if (!m_bMade) return;
        g_MainWindow.Destroy();
        MainWindowTestAccess::SetLoopEnded(g_MainWindow, false);
    }
    bool Exists() const { return g_MainWindow.m_hWnd != nullptr; }

private:
    bool m_bMade;
};

// A shown frame against its golden picture: "" when equal.
inline std::string Golden(const std::string& name, const std::vector<uint32_t>& frame) {
    if (frame.size() != 640u * 480u) return "no frame shown";
    return texttest::CompareGoldenIn("tests/app/scenes/golden", name, 640, 480, frame);
}

// Answers the file-dialog requests of the game side as the main thread
// would: each request is answered with `result` (1 chosen, 0 cancelled).
class FakeDialogServer {
public:
    explicit FakeDialogServer(int result) : m_nResult(result), m_thread([this] { Serve(); }) {}
    ~FakeDialogServer() {
        m_bStop = true;
        m_thread.join();
    }
    int Requests() const { return m_nRequests.load(); }

private:
    void Serve() {
        while (!m_bStop) {
            if (g_nOpenStageRequest.exchange(0) || g_nOpenReplayRequest.exchange(0)) {
                ++m_nRequests;
                g_nFileDialogResult = m_nResult;
                g_nFileDialogDone = 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    int m_nResult;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nRequests{0};
    std::thread m_thread;
};

inline const MenuCursorPos& Cursor() { return g_MenuCursor.Cur(); }
inline int Kind() { return g_SceneState.m_nSceneKind.load(); }

}  // namespace scenetest
