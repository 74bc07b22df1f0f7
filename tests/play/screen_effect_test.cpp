// The screen effect: its machine (timer mode, truncated test, the reversed
// "move"), the shake's swing, the zoom's source box, and the handlers' calls
// by log: copy, clear, and the transforming blit inside the alpha operation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "play/chara_effect.h"
#include "play/chara_player.h"
#include "play/scene_play.h"
#include "play/screen_effect.h"
#include "records/database.h"
#include "records/db_effect_params.h"
#include "tests/play/play_fixture.h"

namespace {

// Each recording hook appends one formatted line here; SetUp clears it, and the tests clear it
// again after Start so they compare only the calls of the frames they ran.
std::vector<std::string> g_effectLog;

// Formats printf-style into a 256-byte buffer, where vsnprintf cuts off anything longer, and
// appends the result to g_effectLog.
void LogEffect(const char* format, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    g_effectLog.emplace_back(buf);
}

// The back buffer is named "bb" and any other surface "S" plus its index in SurfaceTable, taken by
// pointer difference, so "S68" means SurfaceTable[68]; every other surface passed in must
// therefore lie inside SurfaceTable.
std::string N(const DDSURFACEDATA* s) {
    if (s == &g_BackBuffer) return "bb";
    return "S" + std::to_string(s - SurfaceTable);
}

// Every hook only logs its arguments. Hooks that return a value report success (1 or true), so the
// effect code carries on as though the blit had worked. Source rectangles the hooks leave unnamed
// are not logged, so the expected strings do not check them.
ScreenBlitOps RecordingScreenOps() {
    ScreenBlitOps o;
    o.blt = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int f) {
        LogEffect("blt %s %d %d %d %d %s %d %d %d", N(d).c_str(), x, y, w, h, N(s).c_str(), sx, sy, f);
    };
    // Both rectangles are logged, so the zoom tests can check the source box the effect chose and
    // where it lands.
    o.bltStretch = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int sw, int sh,
                      int f) {
        LogEffect("stretch %s %d %d %d %d %s %d %d %d %d %d", N(d).c_str(), x, y, w, h, N(s).c_str(), sx, sy, sw, sh,
                  f);
        return 1;
    };
    o.fillRect = [](DDSURFACEDATA* d, int x, int y, int w, int h, uint32_t c) {
        LogEffect("fill %s %d %d %d %d %u", N(d).c_str(), x, y, w, h, c);
    };
    // Only the slice size, the shift, the source and the vertical flag are logged; kinds 4 and 5
    // differ only in that last flag.
    o.split = [](DDSURFACEDATA* d, int, int, int, int, int slice, int shift, DDSURFACEDATA* s, int, int, int,
                 int vertical) {
        LogEffect("split %s %d %d %s %d", N(d).c_str(), slice, shift, N(s).c_str(), vertical);
        return true;
    };
    // The amplitude is printed with %g, so a zero amplitude shows as "0" in the expected strings.
    o.wave = [](DDSURFACEDATA* d, int, int, int, int, int waves, double amp, int phase, int slice, DDSURFACEDATA* s,
                int, int, int, int vertical) {
        LogEffect("wave %s %d %g %d %d %s %d", N(d).c_str(), waves, amp, phase, slice, N(s).c_str(), vertical);
        return true;
    };
    o.rotate = [](DDSURFACEDATA* d, int cx, int cy, int w, int h, int px, int py, int a, DDSURFACEDATA* s, int, int,
                  int) {
        LogEffect("rotate %s %d %d %d %d %d %d %d %s", N(d).c_str(), cx, cy, w, h, px, py, a, N(s).c_str());
        return true;
    };
    o.circle = [](DDSURFACEDATA* d, int cx, int cy, int hw, int hh, int r, int band, DDSURFACEDATA* s, int, int, int) {
        LogEffect("circle %s %d %d %d %d %d %d %s", N(d).c_str(), cx, cy, hw, hh, r, band, N(s).c_str());
        return true;
    };
    o.lens = [](DDSURFACEDATA* d, int cx, int cy, int r, int depth, DDSURFACEDATA* s, int scx, int scy, int, int,
                const DDBLTPARAM*) {
        LogEffect("lens %s %d %d %d %d %s %d %d", N(d).c_str(), cx, cy, r, depth, N(s).c_str(), scx, scy);
        return true;
    };
    o.mosaic = [](DDSURFACEDATA* d, int, int, int w, int h, int block, DDSURFACEDATA* s, int, int, int,
                  const DDBLTPARAM*) {
        LogEffect("mosaic %s %d %d %d %s", N(d).c_str(), w, h, block, N(s).c_str());
        return true;
    };
    // In the expected logs these two hooks bracket the transforming call: "alpha 1" comes before
    // it and "alpha reset" after it.
    o.setAlphaOp = [](int op) { LogEffect("alpha %d", op); };
    o.resetAlphaOp = [] { LogEffect("alpha reset"); };
    o.setVirtualBackBuffer = [](int on) { LogEffect("virtual %d", on); };
    // Kind 8 draws the background layers and nothing else, so its whole expected log is these
    // calls for layers 0 and 1.
    o.drawBackgrounds = [](cScenePlay&, int layer) { LogEffect("backgrounds %d", layer); };
    return o;
}

class ScreenEffectTest : public playtest::PlaySceneTest {
protected:
    // The hero at left 100, top 400 with size 32 gives the centre (116, 416) that the circle, lens
    // and zoom expectations are measured from.
    void SetUp() override {
        PlaySceneTest::SetUp();
        // The whole database is copied so that TearDown can put back what the tests edit.
        m_saved = g_Database;
        ScreenBlits() = RecordingScreenOps();
        g_effectLog.clear();
        g_Database.m_vecScrEffect.assign(kScreenEffectKinds, cDbScrEffect{});
        // Every kind at its table's defaults.
        for (int k = 0; k < kScreenEffectKinds; ++k) {
            cDbScrEffect& e = g_Database.m_vecScrEffect[size_t(k)];
            e.m_nKind = k;
            // The parameter table holds five entries per kind, so kind k's defaults are at k*5 to
            // k*5+4.
            for (int i = 0; i < 5; ++i) e.m_nParam[i] = ScrEffectParamTable()[size_t(k * 5 + i)].nDefault;
        }
        g_vPlayers.resize(1);
        cCharaPlayer& hero = g_vPlayers[0];
        hero.m_nScrLeft = 100;
        hero.m_nScrTop = 400;
        hero.m_nDrawWidth = hero.m_nDrawHeight = 32;
    }
    // Restores the real blit hooks and the database, then empties every effect slot and the player
    // list, so that no effect or hero carries into the next test.
    void TearDown() override {
        ScreenBlits() = DefaultScreenBlits();
        g_Database = m_saved;
        for (auto& t : g_vScrEffectSlots) t.clear();
        g_vPlayers.clear();
        PlaySceneTest::TearDown();
    }
    // Tests edit m_vecScrEffect and then call this, so the change reaches the working copies and
    // the prepared slots that Start and ScreenEffectAt read.
    void Prepare() {
        g_Database.MakeWorkingCopies();
        PrepareScrEffectSlots();
    }
    // Mode 1 runs the effect reversed and mode 2 swings it back, as the move test shows; repeat is
    // always 0 here.
    void Start(int id, int mode = 0, int repeat = 0) { StartScreenEffect(m_scene.m_ScreenEffect, id, mode, repeat); }
    cDatabase m_saved;
};

// Most kinds follow the same frame: copy the back buffer to a work surface (S68 or S69), fill the
// back buffer with colour 16, then run the transform under the alpha operation. Kind 12 also first
// clears a 1482-square work area, which is 2 x 741.
TEST_F(ScreenEffectTest, HandlersCopyClearAndTransform) {
    Prepare();
    struct Case {
        int kind;
        std::vector<std::string> calls;
    } cases[] = {
        {4, {"blt S68 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1", "split bb 32 0 S68 0", "alpha reset"}},
        {5, {"blt S68 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1", "split bb 32 0 S68 1", "alpha reset"}},
        {6, {"blt S68 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1", "wave bb 4 0 0 8 S68 0", "alpha reset"}},
        {7, {"blt S68 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1", "wave bb 4 0 0 10 S68 1",
             "alpha reset"}},
        {9, {"blt S69 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1", "rotate bb 320 240 640 480 320 240 0 S69",
             "alpha reset"}},
        // The hero's centre (116, 416): reach 640 - 116 across, 416 down.
        {10, {"blt S68 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1", "circle bb 116 416 524 416 640 8 S68",
              "alpha reset"}},
        // Reach sqrt(2) x 524.
        {12, {"fill S69 0 0 1482 1482 0", "blt S69 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1",
              "lens bb 116 416 741 1500 S69 116 416", "alpha reset"}},
        {13, {"blt S69 0 0 640 480 bb 0 0 0", "fill bb 0 0 640 480 16", "alpha 1", "mosaic bb 640 480 1 S69",
              "alpha reset"}},
        {8, {"backgrounds 0", "backgrounds 1"}},
    };
    for (const Case& t : cases) {
        Start(t.kind);
        g_effectLog.clear();
        RunScreenEffect(m_scene, 0);
        EXPECT_EQ(g_effectLog, t.calls) << t.kind;
    }
}

TEST_F(ScreenEffectTest, StandsStillWhileFrozenButIsDrawn) {
    Prepare();
    Start(4);
    RunScreenEffect(m_scene, 0);
    // One unfrozen frame moves the value off its start; the frozen frames that follow must leave
    // it unchanged.
    const double v = m_scene.m_ScreenEffect.m_dValue;
    EXPECT_GT(v, 0);
    g_effectLog.clear();
    for (int i = 0; i < 10; ++i) RunScreenEffect(m_scene, 1);
    EXPECT_EQ(m_scene.m_ScreenEffect.m_dValue, v);
    // Ten frozen frames of five calls each (copy, fill, alpha, transform, reset) make 50 log
    // lines: the effect is still drawn.
    EXPECT_EQ(g_effectLog.size(), 50u);
}

TEST_F(ScreenEffectTest, EndsTurningTheVirtualBackBufferOff) {
    // Split 0 -> 640 over 1 tenth: 6 frames of 106.67, the test truncates v.
    g_Database.m_vecScrEffect[4].m_nParam[0] = 1;
    Prepare();
    Start(4);
    int frames = 0;
    // The 100-frame bound turns an effect that never ends into a failed count instead of a hang.
    while (m_scene.m_ScreenEffect.m_nEffectId && frames < 100) {
        g_effectLog.clear();
        RunScreenEffect(m_scene, 0);
        ++frames;
    }
    EXPECT_EQ(frames, 7);
    // The last call of the final frame switches the virtual back buffer off.
    EXPECT_EQ(g_effectLog.back(), "virtual 0");
    // S = E: a timer of D tenths instead.
    g_Database.m_vecScrEffect[4].m_nParam[2] = 0;
    Prepare();
    Start(4);
    // With start equal to end nothing moves, so the effect falls back to timer mode and the frame
    // count comes from the duration alone, hence the 6 or 7 allowed below.
    EXPECT_EQ(m_scene.m_ScreenEffect.m_bTimerMode, 1);
    frames = 0;
    while (m_scene.m_ScreenEffect.m_nEffectId && frames < 100) {
        RunScreenEffect(m_scene, 0);
        ++frames;
    }
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 7);
}

TEST_F(ScreenEffectTest, ShakeSwingsAndReversesAtTheAmplitude) {
    Prepare();  // amplitude 4, 4 times, 10 tenths
    Start(2);
    // The offset moves by 16 x 4 / 60, about 1.067, each frame. Four steps would reach 4.27, so
    // the fourth sample is held at 4 and the fifth turns back to 4 - 1.067.
    const double c = 16.0 * 4 / 60;
    std::vector<double> offsets;
    for (int i = 0; i < 12; ++i) {
        RunScreenEffect(m_scene, 0);
        offsets.push_back(m_scene.m_ScreenEffect.m_dOffset);
    }
    EXPECT_DOUBLE_EQ(offsets[0], c);
    EXPECT_DOUBLE_EQ(offsets[3], 4);  // 4.27 held at the amplitude
    EXPECT_DOUBLE_EQ(offsets[4], 4 - c);
    EXPECT_DOUBLE_EQ(offsets[11], -4);  // and at minus it on the way down
    // The uncovered strip at the left is cleared, the copy drawn shifted.
    g_effectLog.clear();
    m_scene.m_ScreenEffect.m_dOffset = 2.5;
    RunScreenEffect(m_scene, 1);
    // An offset of 2.5 draws the copy at x 2 and clears a strip 3 wide at the left; at -2.5 the
    // strip starts at 638.
    EXPECT_EQ(g_effectLog, (std::vector<std::string>{"blt S68 0 0 640 480 bb 0 0 0", "fill bb 0 0 3 480 16",
                                                     "alpha 1", "blt bb 2 0 640 480 S68 0 0 0", "alpha reset"}));
    m_scene.m_ScreenEffect.m_dOffset = -2.5;
    g_effectLog.clear();
    RunScreenEffect(m_scene, 1);
    EXPECT_EQ(g_effectLog[1], "fill bb 638 0 3 480 16");
}

TEST_F(ScreenEffectTest, ZoomFromOneToTwo) {
    Prepare();  // 640 -> 1280
    Start(11);
    g_effectLog.clear();
    RunScreenEffect(m_scene, 1);
    // A value of 640 is unit zoom: the whole 640 x 480 screen is stretched onto itself.
    EXPECT_EQ(g_effectLog[2], "stretch bb 0 0 640 480 S69 0 0 640 480 0");
    m_scene.m_ScreenEffect.m_dValue = 1280;
    g_effectLog.clear();
    RunScreenEffect(m_scene, 1);
    // 320 x 240 around the hero's centre (116, 416), moved inside the screen.
    EXPECT_EQ(g_effectLog[2], "stretch bb 0 0 640 480 S69 0 240 320 240 0");
    m_scene.m_ScreenEffect.m_dValue = 320;
    g_effectLog.clear();
    RunScreenEffect(m_scene, 1);
    // Below 640 the image shrinks: at 320 the back buffer is cleared first, then the screen lands
    // 320 x 240 at (160, 120).
    EXPECT_EQ(g_effectLog[1], "fill bb 0 0 640 480 16");
    EXPECT_EQ(g_effectLog[3], "stretch bb 160 120 320 240 S69 0 0 640 480 0");
}

TEST_F(ScreenEffectTest, MoveReversedSwapsBothPairs) {
    Prepare();  // (0, 0) -> (640, 0)
    const cDbScrEffect& w = g_Database.m_vecScrEffectWork[1];
    EXPECT_EQ(w.m_nParam[1], 640);
    EXPECT_EQ(w.m_nParam[3], 0);
    Start(1, 1);
    // Reversed, the start and end pairs are swapped, so the move begins at x 640 instead of 0.
    EXPECT_EQ(m_scene.m_ScreenEffect.m_anWork[0], 640);
    for (int i = 0; i < 30; ++i) RunScreenEffect(m_scene, 0);
    // Each frame draws at the place of the time before its step: 29 frames in.
    EXPECT_EQ(m_scene.m_ScreenEffect.m_anWork[0], 330);
    // Mode 2 swings back through the restart.
    Start(1, 2);
    int frames = 0;
    while (m_scene.m_ScreenEffect.m_nEffectId && frames < 1000) {
        RunScreenEffect(m_scene, 0);
        ++frames;
    }
    // Mode 2 runs forward and then back again, so its frames come to roughly twice one pass; the
    // bounds allow 120 to 140.
    EXPECT_GT(frames, 120);
    EXPECT_LT(frames, 140);
}

// A damaged table may hold any int32 in every parameter: the preparation
// and the handlers of the moving, shaking and counted kinds run on them.
TEST_F(ScreenEffectTest, ExtremeParametersPrepareAndRun) {
    // Pairs such as INT32_MIN and INT32_MAX make b - a overflow int32, which is why the expected
    // step is worked out in double.
    const int32_t values[] = {0, -1, INT32_MIN, INT32_MAX};
    for (int32_t a : values)
        for (int32_t b : values) {
            SCOPED_TRACE(std::to_string(a) + ", " + std::to_string(b));
            for (int k = 1; k < kScreenEffectKinds; ++k) {
                cDbScrEffect& e = g_Database.m_vecScrEffect[size_t(k)];
                e.m_nParam[0] = 1;
                e.m_nParam[1] = a;
                e.m_nParam[2] = b;
                e.m_nParam[3] = b;
                e.m_nParam[4] = a;
            }
            Prepare();
            if (a != b) {
                // With a duration of 1 tenth the step is |b - a| / 6. For example, a = -1 and b =
                // INT32_MAX give 2147483648 / 6.
                EXPECT_DOUBLE_EQ(ScreenEffectAt(0, 4).m_dStep, std::abs(double(b) - double(a)) / 6);
                EXPECT_DOUBLE_EQ(ScreenEffectAt(1, 4).m_dStep, std::abs(double(b) - double(a)) / 6);
            }
            for (int k = 1; k < kScreenEffectKinds; ++k)
                for (int mode : {0, 1, 2}) {
                    Start(k, mode);
                    // A duration of 1 tenth ends a pass in about 7 frames, so 40 frames leave room
                    // for mode 2's return as well.
                    for (int i = 0; i < 40 && m_scene.m_ScreenEffect.m_nEffectId; ++i) RunScreenEffect(m_scene, 0);
                    EXPECT_EQ(m_scene.m_ScreenEffect.m_nEffectId, 0) << "kind " << k << ", mode " << mode;
                }
        }
}

}  // namespace
