#include "platform/event_pump.h"
#include "platform/frame_renderer.h"
#include "platform/window.h"
#include "platform/sdl_events.h"

#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <memory>
#include <vector>

namespace {

class FramePresentation : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }
};

// Environment variables put back as they were when it ends.
class KeptEnv {
public:
    explicit KeptEnv(std::vector<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            m_kept.push_back({n, v != nullptr, v ? v : ""});
        }
    }
    ~KeptEnv() {
        for (const Kept& k : m_kept)
            if (k.had)
                setenv(k.name, k.value.c_str(), 1);
            else
                unsetenv(k.name);
    }

private:
    struct Kept {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<Kept> m_kept;
};

}  // namespace

TEST(FrameRenderer, SoftwareRasterisersAreRecognised) {
    struct Case {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Software Rasterizer", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6)", false},
        {"", false}, {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::IsSoftwareGlRenderer(c.name), c.software) << (c.name ? c.name : "null");
}

// OpenGL may run on a graphics processor only where a driver's device node
// can be opened, or where it goes to the X server.
TEST(FrameRenderer, OpenGlOnAGraphicsProcessorNeedsADeviceNodeOrTheServer) {
    struct Case {
        std::vector<const char*> entries;  // files under the device folder ("dir/" a folder)
        const char* alwaysIndirect;
        bool mayRun;
    } cases[] = {
        {{}, nullptr, false},
        {{"null", "fb0", "tty0", "snd/", "input/event0"}, nullptr, false},
        {{"dri/"}, nullptr, false},
        {{"dri/by-path/"}, nullptr, false},
        {{"dri/renderD128"}, nullptr, true},
        {{"dri/card0"}, nullptr, true},
        {{"nvidiactl", "nvidia0"}, nullptr, true},
        {{"dxg"}, nullptr, true},
        // The own drivers of graphics processors in phones and boards.
        {{"mali0"}, nullptr, true},
        {{"mali"}, nullptr, true},
        {{"galcore"}, nullptr, true},
        {{"kgsl-3d0"}, nullptr, true},
        {{"pvrsrvkm"}, nullptr, true},
        {{"nvhost-ctrl-gpu", "nvmap"}, nullptr, true},
        // Only the nodes of a graphics processor count, and each in its folder.
        {{"kgsl-2d0", "galcore0", "nvmap", "dri/mali0", "dri/dxg"}, nullptr, false},
        {{"fb0"}, "1", true},
        {{"fb0"}, "", false},
    };
    for (const Case& c : cases) {
        testsupport::TempWorkDir dev;
        std::string listed;
        for (const char* e : c.entries) {
            const std::filesystem::path p = dev.Path() / e;
            listed += std::string(e) + " ";
            if (p.filename().empty()) {
                std::filesystem::create_directories(p);
            } else {
                std::filesystem::create_directories(p.parent_path());
                std::ofstream(p) << "";
            }
        }
        EXPECT_EQ(platform::OpenGlMayRunOnAGraphicsProcessor(dev.Path().string(), c.alwaysIndirect), c.mayRun)
            << listed << "indirect " << (c.alwaysIndirect ? c.alwaysIndirect : "unset");
    }
    EXPECT_FALSE(platform::OpenGlMayRunOnAGraphicsProcessor("/nonexistent/dev", nullptr));
}

// On an X server of a machine without a graphics processor (the test
// server's SDL start makes any machine look like one) the window gets no
// renderer and shows frames through its surface, and no OpenGL library is
// loaded to learn that. Skipped where Xvfb cannot start or when the video
// system is up already.
TEST(FrameRendererXvfb, WithoutAGraphicsProcessorNoOpenGlIsLoaded) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "the video system is up already";
    auto glLoaded = [] {
        for (const char* lib : {"libGL.so.1", "libGLX.so.0", "libEGL.so.1", "libOpenGL.so.0"})
            if (void* h = dlopen(lib, RTLD_NOW | RTLD_NOLOAD)) {
                dlclose(h);
                return true;
            }
        return false;
    };
    if (glLoaded()) GTEST_SKIP() << "OpenGL is loaded already";
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    const KeptEnv env({"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER",
                       "TOVARO_DEVICE_DIR", "LIBGL_ALWAYS_INDIRECT"});
    // The choice is the player's own, no renderer named in the environment.
    unsetenv("SDL_RENDER_DRIVER");
    ASSERT_EQ(server.InitSdl(), "");
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    SDL_Renderer* r = platform::CreateHardwareFrameRenderer(w);
    const bool loaded = glLoaded();
    const std::vector<uint32_t> frame(32 * 24, 0x336699u);
    const bool shown = !r && platform::PresentToWindowSurface(w, frame.data(), 32, 24);
    if (r) SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    EXPECT_EQ(r, nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(shown);
}

// Without a graphics processor (the headless drivers) frames go to the window
// surface: enlarged by whole factors, centred, black around.
TEST_F(FramePresentation, WindowSurfaceTakesTheFrameEnlargedAndCentred) {
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 13, 9, SDL_WINDOW_HIDDEN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    EXPECT_EQ(platform::CreateHardwareFrameRenderer(w), nullptr);
    const int fw = 5, fh = 3;
    std::vector<uint32_t> frame(fw * fh);
    for (int i = 0; i < fw * fh; ++i) frame[size_t(i)] = 0x010203u * uint32_t(i + 1);
    for (int size : {0, 1}) {
        if (size) SDL_SetWindowSize(w, 16, 11);
        ASSERT_TRUE(platform::PresentToWindowSurface(w, frame.data(), fw, fh));
        SDL_Surface* s = SDL_GetWindowSurface(w);
        ASSERT_EQ(s->format->format, Uint32(SDL_PIXELFORMAT_RGB888));
        const int zoom = std::min(s->w / fw, s->h / fh), ox = (s->w - fw * zoom) / 2, oy = (s->h - fh * zoom) / 2;
        EXPECT_EQ(zoom, size ? 3 : 2);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const uint32_t got = static_cast<const uint32_t*>(s->pixels)[size_t(y) * s->pitch / 4 + x] & 0xFFFFFF;
                const bool in = x >= ox && x < ox + fw * zoom && y >= oy && y < oy + fh * zoom;
                const uint32_t want = in ? frame[size_t((y - oy) / zoom * fw + (x - ox) / zoom)] : 0;
                ASSERT_EQ(got, want) << x << "," << y << " window " << s->w << "x" << s->h;
            }
    }
    SDL_DestroyWindow(w);
}

// A window that presents through its surface gives the mouse's positions as
// points of its frame, whatever its size (enlarged and centred, or reduced),
// and puts a frame's point back where the frame shows it (the pointer moved
// there, an input method's box).
TEST_F(FramePresentation, TheMouseOfAWindowSurfaceIsInFramePoints) {
    std::unique_ptr<platform::Window> window = platform::Window::Create(0, 0, 640, 480);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_FALSE(window->HasRenderer());
    const struct {
        int width, height;      // the window's client size
        int wx, wy, fx, fy;     // a window point and the frame point it shows
    } cases[] = {
        {640, 480, 200, 100, 200, 100},
        {1280, 960, 200, 100, 100, 50},     // zoom 2
        {1400, 1000, 260, 120, 100, 50},    // zoom 2, centred with black around
        {1400, 1000, 10, 10, -25, -5},      // on the black: outside the frame
        {1920, 1080, 480, 60, 80, 0},       // full screen: zoom 2 in the middle
        {320, 240, 100, 50, 200, 100},      // smaller than the frame: reduced
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        window->SetClientSize(c.width, c.height);
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.windowID = window->Id();
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = c.wx;
        down.button.y = c.wy;
        const platform::Event e = platform::FromSdlEvent(down);
        EXPECT_EQ(e.x, c.fx);
        EXPECT_EQ(e.y, c.fy);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.windowID = window->Id();
        motion.motion.x = c.wx;
        motion.motion.y = c.wy;
        const platform::Event m = platform::FromSdlEvent(motion);
        EXPECT_EQ(m.x, c.fx);
        EXPECT_EQ(m.y, c.fy);
        if (c.fx >= 0 && c.width >= 640) {
            int wx = 0, wy = 0;
            window->FrameToWindow(c.fx, c.fy, wx, wy);
            EXPECT_EQ(wx, c.wx);
            EXPECT_EQ(wy, c.wy);
        }
    }
}

// Under the headless drivers the main thread's wait ends on the program's own
// events at once and otherwise at its time, without polling every millisecond.
TEST_F(FramePresentation, WaitEndsOnProgramEventsAndOnTime) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::WaitSdlEvent(e, 30));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    std::thread pusher([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::PushProgramEvent(platform::UserEvent::Frame);
    });
    ASSERT_TRUE(platform::WaitSdlEvent(e, -1));
    pusher.join();
    EXPECT_EQ(e.type, platform::ProgramEventType());
    EXPECT_EQ(e.user.code, int(platform::UserEvent::Frame));
}
