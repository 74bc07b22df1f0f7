// How fast the demo's frames go by on the program's clock in each way the
// DirectDraw family presents them: a flip or a window's copy waits for the
// display's vertical blank (60 a second), a full-screen copy only for the
// 16 ms frame tick (62.5 a second), and so does a play above 60 frames a
// second whichever way it presents.
#include "tests/app/scenes/scene_harness.h"

#include "platform/clock.h"

namespace {

using namespace scenetest;

// A play scene that draws nothing: only its frame rate matters here.
class PacingIdlePlay : public cScene {
public:
    void Run() override {}
};

}  // namespace

TEST(PresentPacing, FramesPerSecondOfEachDirectDrawPresentation) {
    struct Case {
        const char* name;
        int bpp, windowMode, vsync;
        int playRate;  // 0: the title runs
        bool copies;   // the full-screen copy flag
        double fps;    // frames per second of the clock
    };
    const Case cases[] = {
        {"full screen 32 bits, VSync=1: flips at the blank", 32, 0, 1, 0, false, 60},
        {"full screen 8 bits, VSync=1: flips at the blank", 8, 0, 1, 0, false, 60},
        {"full screen, VSync left to its default: copies on the tick", 32, 0, 2, 0, true, 62.5},
        {"full screen, VSync=0: copies on the tick", 32, 0, 0, 0, true, 62.5},
        {"a window waits for the blank", 32, 1, 1, 0, true, 60},
        {"a play at 120 frames a second is not held to the blank", 32, 0, 1, 120, false, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock moves only while the frame loop sleeps: what is counted
        // is the pace the frame loop keeps, not how fast this machine draws.
        platform::FakeClock clock(100000);
        StartOptions o;
        o.direct3D = 0;
        o.bpp = c.bpp;
        o.windowMode = c.windowMode;
        o.vsync = c.vsync;
        DemoRun run(o);
        ASSERT_TRUE(run.Started());
        ASSERT_EQ(DDBackEnd().windowed, c.windowMode != 0);
        ASSERT_EQ(DDBackEnd().presentByCopy, c.copies);
        if (c.playRate) {
            SetSceneFactory(SCENE_PLAY, [] { return static_cast<cScene*>(new PacingIdlePlay); });
            g_SceneState.m_nSceneKind = SCENE_PLAY;
            g_SceneState.m_nFrameRate = c.playRate;
        }
        DDSetFramesWatched(false);  // no pixels: the pace does not depend on them
        run.Step(3);
        const uint32_t start = clock.Now();
        int frames = 0;
        while (clock.Now() - start < 3000) {
            run.Step();
            frames += 1;
        }
        const uint32_t elapsed = clock.Now() - start;
        EXPECT_NEAR(frames * 1000.0 / elapsed, c.fps, 1.0) << frames << " frames in " << elapsed << " ms";
        // The frame-rate box reads the frames of its last whole second.
        EXPECT_NEAR(GetFramesPerSecond(0), c.fps, 1.0);
        DDSetFramesWatched(true);
        g_SceneState.m_nFrameRate = 60;
    }
}
