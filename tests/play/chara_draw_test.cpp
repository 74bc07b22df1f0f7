// Chara drawing: the frame choice, the cell, the display-effect handlers'
// blits (recorded), the blink, the gauges and the death display.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "base/scene_state.h"
#include "media/frame_loop.h"
#include "media/gfx/dd_layer.h"
#include "play/chara_computer.h"
#include "play/chara_draw.h"
#include "play/chara_effect_handlers.h"
#include "play/chara_player.h"
#include "media/gfx/run_time_surfaces.h"
#include "records/database.h"
#include "records/stage.h"
#include "records/system_data.h"
#include "tests/support/chara_blits.h"

namespace {

// Every recorded call is appended here as one formatted line; SetUp empties it, and each test then
// compares the whole sequence, so both the order and the count of calls are checked.
std::vector<std::string> g_log;

// Turns a surface pointer into a short label: "bb" for the back buffer, "S" plus its slot index
// inside SurfaceTable, "null" for no surface, and "?" for any other pointer.
std::string Name(const DDSURFACEDATA* s) {
    if (s == &g_BackBuffer) return "bb";
    // The index is the pointer's distance from the table start, so SurfaceTable + 69 prints as
    // "S69".
    if (s >= SurfaceTable && s < SurfaceTable + kSurfaceSlots) return "S" + std::to_string(s - SurfaceTable);
    return s ? "?" : "null";
}
// Formats a blit parameter as its colour in eight hex digits, a slash, then its colour operation,
// so {0xFF112233, 7} prints as "ff112233/7"; a null pointer prints as "-".
std::string P(const DDBLTPARAM* p) {
    if (!p) return "-";
    char b[32];
    std::snprintf(b, sizeof b, "%08x/%d", p->dwColor, p->nColorOp);
    return b;
}
// The format attribute lets the compiler check each call's arguments against its format string.
// Text longer than 255 characters is cut short by vsnprintf, not overflowed.
__attribute__((format(printf, 1, 2))) void Log(const char* f, ...) {
    char b[256];
    va_list a;
    va_start(a, f);
    std::vsnprintf(b, sizeof b, f, a);
    va_end(a);
    g_log.push_back(b);
}
// The temporary string returned by Name lives until the end of the full Log call, so its c_str
// pointer is valid while Log formats it.
#define N(s) Name(s).c_str()

// Builds a blit table whose every entry logs its name and arguments and reports success, so the
// code under test runs without a device and leaves a readable trace.
CharaBlitOps RecordingOps() {
    CharaBlitOps o;
    // The last integer of each logged line is the flag argument. In the expectations below, copies
    // into a work surface pass 0 and draws onto the back buffer pass 1.
    o.blt = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int fl) {
        Log("blt %s %d %d %d %d %s %d %d %d", N(d), x, y, w, h, N(s), sx, sy, fl);
    };
    o.bltParam = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int fl,
                    const DDBLTPARAM& p) {
        Log("bltParam %s %d %d %d %d %s %d %d %d %s", N(d), x, y, w, h, N(s), sx, sy, fl, P(&p).c_str());
    };
    o.bltStretch = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int sw, int sh,
                      int fl) {
        Log("bltStretch %s %d %d %d %d %s %d %d %d %d %d", N(d), x, y, w, h, N(s), sx, sy, sw, sh, fl);
        // The stretch and flip entries return 1 and the others return true, so every recorded blit
        // is reported as having succeeded.
        return 1;
    };
    o.bltStretchParam = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int sw,
                           int sh, int fl, const DDBLTPARAM& p) {
        Log("bltStretchParam %s %d %d %d %d %s %d %d %d %d %d %s", N(d), x, y, w, h, N(s), sx, sy, sw, sh, fl,
            P(&p).c_str());
        return 1;
    };
    o.fillRect = [](DDSURFACEDATA* d, int x, int y, int w, int h, uint32_t c) {
        Log("fill %s %d %d %d %d %u", N(d), x, y, w, h, c);
    };
    o.burst = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int dist, int fl) {
        Log("burst %s %d %d %d %d %s %d %d %d %d", N(d), x, y, w, h, N(s), sx, sy, dist, fl);
        return true;
    };
    o.split = [](DDSURFACEDATA* d, int x, int y, int w, int h, int slice, int shift, DDSURFACEDATA* s, int sx, int sy,
                 int fl, int v) {
        Log("split %s %d %d %d %d %d %d %s %d %d %d %d", N(d), x, y, w, h, slice, shift, N(s), sx, sy, fl, v);
        return true;
    };
    o.wave = [](DDSURFACEDATA* d, int x, int y, int w, int h, int waves, double amp, int phase, int slice,
                DDSURFACEDATA* s, int sx, int sy, int fl, int v) {
        Log("wave %s %d %d %d %d %d %g %d %d %s %d %d %d %d", N(d), x, y, w, h, waves, amp, phase, slice, N(s), sx, sy,
            fl, v);
        return true;
    };
    o.flip = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* f, int fx, int fy, DDSURFACEDATA* b,
                int bx, int by, int sw, int sh, int fl, int phase, int axis) {
        Log("flip %s %d %d %d %d %s %d %d %s %d %d %d %d %d %d %d", N(d), x, y, w, h, N(f), fx, fy, N(b), bx, by, sw,
            sh, fl, phase, axis);
        return 1;
    };
    o.rotate = [](DDSURFACEDATA* d, int cx, int cy, int w, int h, int px, int py, int a, DDSURFACEDATA* s, int sx,
                  int sy, int fl) {
        Log("rotate %s %d %d %d %d %d %d %d %s %d %d %d", N(d), cx, cy, w, h, px, py, a, N(s), sx, sy, fl);
        return true;
    };
    o.circle = [](DDSURFACEDATA* d, int cx, int cy, int hw, int hh, int r, int band, DDSURFACEDATA* s, int scx,
                  int scy, int fl) {
        Log("circle %s %d %d %d %d %d %d %s %d %d %d", N(d), cx, cy, hw, hh, r, band, N(s), scx, scy, fl);
        return true;
    };
    o.lens = [](DDSURFACEDATA* d, int cx, int cy, int r, int depth, DDSURFACEDATA* s, int scx, int scy, int fl,
                int clear, const DDBLTPARAM* p) {
        Log("lens %s %d %d %d %d %s %d %d %d %d %s", N(d), cx, cy, r, depth, N(s), scx, scy, fl, clear, P(p).c_str());
        return true;
    };
    // The colour table arguments are not logged; only the colour, the level and the parameter
    // appear in the trace.
    o.colorChange = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int fl,
                       const uint8_t(*)[4], const uint8_t*, int colour, int level, const DDBLTPARAM* p) {
        Log("colorChange %s %d %d %d %d %s %d %d %d %d %d %s", N(d), x, y, w, h, N(s), sx, sy, fl, colour, level,
            P(p).c_str());
        return true;
    };
    o.half = [](DDSURFACEDATA* d, int x, int y, int w, int h, DDSURFACEDATA* s, int sx, int sy, int fl,
                const uint8_t*) {
        Log("half %s %d %d %d %d %s %d %d %d", N(d), x, y, w, h, N(s), sx, sy, fl);
        return true;
    };
    o.mosaic = [](DDSURFACEDATA* d, int x, int y, int w, int h, int block, DDSURFACEDATA* s, int sx, int sy, int fl,
                  const DDBLTPARAM* p) {
        Log("mosaic %s %d %d %d %d %d %s %d %d %d %s", N(d), x, y, w, h, block, N(s), sx, sy, fl, P(p).c_str());
        return true;
    };
    o.blur = [](DDSURFACEDATA* d, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* s, int sx, int sy, int fl,
                const DDBLTPARAM* p) {
        Log("blur %s %d %d %d %d %d %d %s %d %d %d %s", N(d), x, y, w, h, rx, ry, N(s), sx, sy, fl, P(p).c_str());
        return true;
    };
    // Pause and resume bracket the work-surface blits in the Direct3D cases below, so the expected
    // lines show where the layer is stopped.
    o.pauseLayer = [] { Log("pause"); };
    o.resumeLayer = [] { Log("resume"); };
    o.setBlitColor = [](uint32_t c) { Log("setColor %08x", c); };
    o.resetBlitColor = [] { Log("resetColor"); };
    o.setColorOp = [](int op) { Log("setOp %d", op); };
    o.resetColorOp = [] { Log("resetOp"); };
    return o;
}
#undef N

// A step of the chara's effect shows in its timer (the effects these tests
// run never end); it is logged as "step".
void NoteStep(const cChara& c, double& seen) {
    // A handler that steps the effect changes its timer; comparing the timer with the last value
    // seen turns that change into one "step" line. Calling it again with the same seen value logs
    // nothing unless the timer moved again.
    if (c.m_Effect.m_dTimer == seen) return;
    seen = c.m_Effect.m_dTimer;
    Log("step");
}

// A fixture without a device: every graphics call is recorded; "Direct3D"
// is a context record alone.
class CharaDrawTest : public ::testing::Test {
protected:
    // Installs the recording blits, then saves every global the tests change so TearDown can put
    // it back. The tests then write to effect entry 1 of a two-entry working table.
    void SetUp() override {
        g_log.clear();
        m_blits.ops = RecordingOps();
        Service<ICharaBlits>::Install(&m_blits);
        m_savedDb = g_Database.m_vecCharaEffectWork;
        m_savedSets = g_Database.m_vecAnimeSet;
        m_savedIcons = g_IconSurfaces;
        m_savedPlain = g_SystemData.OptPlainCharaOrder;
        m_savedBpp = g_DD.nBpp;
        g_Database.m_vecCharaEffectWork.assign(2, cDbCharaEffect{});
        // The icon sheet is slot 43, which is why the gauge expectations read from "S43".
        g_IconSurfaces.lpOverlay = &SurfaceTable[43];
    }
    void TearDown() override {
        // The blit service is restored first, so the globals are put back with the test's
        // recording blits already removed.
        Service<ICharaBlits>::Restore();
        g_Database.m_vecCharaEffectWork = m_savedDb;
        g_Database.m_vecAnimeSet = m_savedSets;
        g_IconSurfaces = m_savedIcons;
        g_SystemData.OptPlainCharaOrder = m_savedPlain;
        g_DD.nBpp = m_savedBpp;
        // Deleting any context left by a test keeps the Direct3D mode from carrying over into the
        // next test.
        SetD3D(false);
    }
    void SetD3D(bool on) {
        // A context record present means Direct3D mode, and null means DirectDraw. The old record
        // is freed first, so repeated calls do not leak.
        delete lpDTCon;
        lpDTCon = on ? new DTCONTEXT : nullptr;
        g_IconSurfaces.lpStretchWork = &SurfaceTable[69];
        // The stretch work is always slot 69. The colour work is slot 71 in Direct3D but the same
        // slot 69 in DirectDraw, which is why DirectDraw expectations show S69 where Direct3D ones
        // show S71.
        g_IconSurfaces.lpColorWork = &SurfaceTable[on ? 71 : 69];
    }
    // A chara at (100, 50) of size s with a running effect of the kind.
    cCharaComputer Chara(int kind, int size, double v, const std::vector<int>& params = {}) {
        // Every chara made here uses effect entry 1, so each call overwrites that entry's kind and
        // leading parameters. Parameters not listed keep what an earlier case wrote.
        cDbCharaEffect& e = g_Database.m_vecCharaEffectWork[1];
        e.m_nKind = kind;
        int i = 0;
        for (int p : params) e.m_nParam[i++] = p;
        cCharaComputer c;
        c.m_Def.m_nSize = static_cast<int8_t>(size);
        c.m_nCharaEffect = 1;
        c.m_Effect.m_dValue = v;
        // A step of 1 with a duration of 2 to the power 30 makes the effect timed but never
        // finished during a test, so handlers return 0 and NoteStep sees one step per call.
        c.m_Effect.m_dStep = 1;  // timed, and never over
        c.m_Effect.m_nDuration = 1 << 30;
        c.m_nScrLeft = 100;
        c.m_nScrTop = 50;
        c.m_nBaseDrawWidth = c.m_nBaseDrawHeight = 32;
        // The base size stays 32 while the drawn size is 32 times the size factor, so size 2 draws
        // 64 by 64. This is why the scaled cases first stretch into a work surface.
        c.m_nDrawWidth = c.m_nDrawHeight = 32 * size;
        return c;
    }
    // The cell sits at (32, 64) on slot 4, with its mirror at the same place on slot 5; the flip
    // handler reads both faces.
    static CharaSprite Sprite() {
        CharaSprite s;
        s.sp.lpSurface = &SurfaceTable[4];
        s.sp.lpSurfaceMirror = &SurfaceTable[5];
        s.sp.sx = 32;
        s.sp.sy = 64;
        return s;
    }
    testsupport::cTestCharaBlits m_blits;
    cCheckedVector<cDbCharaEffect> m_savedDb;
    cCheckedVector<cDbAnimeSet> m_savedSets;
    IconSurfaces m_savedIcons{};
    int32_t m_savedPlain = 0;
    int m_savedBpp = 0;
};

// One table row per handler run: kind indexes CharaEffectHandlers, d3d selects the mode, plain
// sets the plain chara order option, bpp sets the colour depth, v is the effect value, and
// expected is the whole log.
struct HandlerCase {
    const char* name;
    int kind, d3d, size, plain, bpp;
    double v;
    std::vector<int> params;
    std::vector<std::string> expected;
};

TEST_F(CharaDrawTest, HandlersDrawThroughTheirRoads) {
    const std::vector<HandlerCase> cases = {
        {"burst unscaled", 1, 0, 1, 0, 32, 5, {}, {"burst bb 100 50 32 32 S4 32 64 5 1", "step"}},
        {"burst scaled, Direct3D: via work with the layer paused", 1, 1, 2, 0, 32, 5, {},
         {"pause", "bltStretch S69 0 0 64 64 S4 32 64 32 32 0", "burst bb 100 50 64 64 S69 0 0 10 1", "resume",
          "step"}},
        {"burst scaled, plain order: no pause", 1, 1, 2, 1, 32, 5, {},
         {"bltStretch S69 0 0 64 64 S4 32 64 32 32 0", "burst bb 100 50 64 64 S69 0 0 10 1", "step"}},
        {"vertical split, 4 slices of 32 dots", 3, 0, 1, 0, 32, 3, {5, 0, 0, 4},
         {"split bb 100 50 32 32 8 3 S4 32 64 1 1", "step"}},
        {"horizontal wave", 4, 1, 1, 0, 32, 8, {5, 0, 32, 2, 2},
         {"wave bb 100 50 32 32 2 8 0 2 S4 32 64 1 0", "step"}},
        {"wave scaled: amplitude and coarseness by the size", 5, 0, 2, 0, 32, 8, {5, 0, 32, 2, 2},
         {"bltStretch S69 0 0 64 64 S4 32 64 32 32 0", "wave bb 100 50 64 64 2 16 0 4 S69 0 0 1 1", "step"}},
        {"rotation A in Direct3D is rotation B", 7, 1, 1, 0, 32, 30, {},
         {"rotate bb 116 66 32 32 16 16 30 S4 32 64 1", "step"}},
        {"rotation A scaled in DirectDraw: a square of the stretch work", 7, 0, 2, 0, 32, 30, {},
         {"fill S69 0 0 45 45 0", "rotate S69 22 22 32 32 16 16 30 S4 32 64 1",
          "bltStretch bb 87 37 90 90 S69 0 0 45 45 1", "step"}},
        {"rotation B scaled in Direct3D: W1 with the layer paused", 8, 1, 2, 0, 32, 30, {},
         {"pause", "bltStretch S68 0 0 64 64 S4 32 64 32 32 0", "rotate bb 132 82 64 64 32 32 30 S68 0 0 1",
          "resume", "step"}},
        {"rotation B scaled in DirectDraw: W2", 8, 0, 2, 0, 32, 30, {},
         {"bltStretch S69 0 0 64 64 S4 32 64 32 32 0", "rotate bb 132 82 64 64 32 32 30 S69 0 0 1", "step"}},
        {"depth flip from both faces", 9, 0, 1, 0, 32, 40, {},
         {"flip bb 100 50 32 32 S4 32 64 S5 32 64 32 32 1 40 0", "step"}},
        {"circle unscaled in DirectDraw", 10, 0, 1, 0, 32, 12, {5, 32, 0, 2},
         {"circle bb 116 66 16 16 12 2 S4 48 80 1", "step"}},
        {"circle in Direct3D goes through the work", 10, 1, 1, 0, 32, 12, {5, 32, 0, 2},
         {"pause", "blt S69 0 0 32 32 S4 32 64 0", "circle bb 116 66 16 16 12 2 S69 16 16 1", "resume", "step"}},
        {"growth of a size-2 chara from 32 to 64", 11, 0, 2, 0, 32, 64, {},
         {"bltStretch S69 0 0 64 64 S4 32 64 32 32 0", "bltStretch bb 84 34 96 96 S69 0 0 64 64 1", "step"}},
        {"growth unscaled", 11, 0, 1, 0, 32, 48, {},
         {"bltStretch bb 92 42 48 48 S4 32 64 32 32 1", "step"}},
        {"lens in DirectDraw at 32 bits: a 2r square", 12, 0, 1, 0, 32, 50, {10, 100, 5, 0, 0},
         {"fill S69 0 0 44 44 0", "blt S69 0 0 32 32 S4 32 64 0", "lens bb 116 66 22 50 S69 16 16 1 0 -", "step"}},
        {"lens in Direct3D: the colour work, distance by the size", 12, 1, 1, 0, 32, 50, {10, 100, 5, 2, 0},
         {"fill S71 0 0 100 100 0", "blt S71 0 0 32 32 S4 32 64 0", "lens bb 118 66 25 50 S71 18 16 1 0 -",
          "step"}},
        {"colour change in Direct3D", 13, 1, 1, 0, 32, 3, {10, 1, 4, 16},
         {"fill S71 0 0 32 32 0", "blt S71 0 0 32 32 S4 32 64 0", "colorChange bb 100 50 32 32 S71 0 0 1 16 3 -",
          "step"}},
        {"colour change in DirectDraw from the cell", 13, 0, 1, 0, 8, 3, {10, 1, 4, 16},
         {"colorChange bb 100 50 32 32 S4 32 64 1 16 3 -", "step"}},
        {"half in Direct3D: W2 with the layer paused", 14, 1, 1, 0, 32, 0, {10, 9999},
         {"pause", "fill S69 0 0 32 32 0", "blt S69 0 0 32 32 S4 32 64 0", "half bb 100 50 32 32 S69 0 0 1",
          "resume", "step"}},
        {"mosaic in Direct3D with the plain order: the detour", 15, 1, 1, 1, 32, 4, {},
         {"blt S71 0 0 32 32 S4 32 64 0", "fill S70 0 0 64 64 0", "mosaic S70 0 0 32 32 4 S71 0 0 1 -",
          "blt bb 100 50 32 32 S70 0 0 1", "step"}},
        {"mosaic in Direct3D: onto the box from the colour work", 15, 1, 1, 0, 32, 4, {},
         {"blt S71 0 0 32 32 S4 32 64 0", "mosaic bb 100 50 32 32 4 S71 0 0 1 -", "step"}},
        {"mosaic scaled in DirectDraw", 15, 0, 2, 0, 32, 4, {},
         {"bltStretch S69 0 0 64 64 S4 32 64 32 32 0", "mosaic bb 100 50 64 64 4 S69 0 0 1 -", "step"}},
        {"blur at 8 bits is a colour change", 16, 0, 1, 0, 8, 2, {},
         {"colorChange bb 100 50 32 32 S4 32 64 1 31 2 -", "step"}},
        {"blur in DirectDraw at 32 bits", 16, 0, 1, 0, 32, 2, {}, {"blur bb 100 50 32 32 2 2 S4 32 64 1 -", "step"}},
        {"blur in Direct3D with the plain order: copy, then the detour", 16, 1, 1, 1, 32, 2, {},
         {"blt S71 0 0 32 32 S4 32 64 0", "fill S70 0 0 64 64 0", "blur S70 0 0 32 32 2 2 S71 0 0 1 -",
          "blt bb 100 50 32 32 S70 0 0 1", "step"}},
        {"plain never steps its effect", 0, 0, 1, 0, 32, 0, {}, {"blt bb 100 50 32 32 S4 32 64 1"}},
        {"plain scaled", 0, 1, 2, 0, 32, 0, {}, {"bltStretch bb 100 50 64 64 S4 32 64 32 32 1"}},
    };
    // Each case resets the mode, option and depth before building the chara, so no case depends on
    // an earlier one except through the shared effect entry.
    for (const HandlerCase& t : cases) {
        SCOPED_TRACE(t.name);
        SetD3D(t.d3d);
        g_SystemData.OptPlainCharaOrder = t.plain;
        g_DD.nBpp = t.bpp;
        cCharaComputer c = Chara(t.kind, t.size, t.v, t.params);
        CharaSprite s = Sprite();
        // The log is cleared after setup, so only the handler's calls and the step are compared.
        g_log.clear();
        // The fourth argument 0 means not frozen and the fifth argument 1 means draw. A return of
        // 0 means the effect is not over, which holds because the duration never runs out.
        EXPECT_EQ(CharaEffectHandlers[t.kind](c, &g_BackBuffer, s, 0, 1), 0);
        // Starting from 0 records a step only if the handler moved the timer. The plain kind 0
        // cases therefore expect no "step" line.
        double seen = 0;
        NoteStep(c, seen);
        EXPECT_EQ(g_log, t.expected);
    }
}

TEST_F(CharaDrawTest, ColourPairGoesAroundOrIntoTheBlit) {
    SetD3D(true);
    CharaSprite s = Sprite();
    // With a colour pair set, the plain handler folds the pair into a single bltParam call. The
    // flip handler instead sets the colour and operation around its flip and resets both
    // afterwards.
    s.bColor = 1;
    s.pair = DDBLTPARAM{0xFF112233, 7};
    cCharaComputer plain = Chara(0, 1, 0);
    CharaEffectHandlers[0](plain, &g_BackBuffer, s, 0, 1);
    cCharaComputer flip = Chara(9, 1, 40);
    CharaEffectHandlers[9](flip, &g_BackBuffer, s, 1, 1);  // frozen: no step
    EXPECT_EQ(g_log, (std::vector<std::string>{"bltParam bb 100 50 32 32 S4 32 64 1 ff112233/7", "setColor ff112233",
                                               "setOp 7", "flip bb 100 50 32 32 S4 32 64 S5 32 64 32 32 1 40 0",
                                               "resetColor", "resetOp"}));
}

TEST_F(CharaDrawTest, WithoutDrawingOnlyTheEffectAdvances) {
    // Kind 4 is the wave; m_anWork[0] holds its phase, which each unfrozen step moves by one.
    cCharaComputer c = Chara(4, 1, 8, {5, 0, 32, 2, 2});
    CharaSprite s = Sprite();
    // The fifth argument 0 skips drawing, so the log shows only the step. The phase still goes
    // from 0 to 1.
    CharaEffectHandlers[4](c, &g_BackBuffer, s, 0, 0);
    double seen = 0;
    NoteStep(c, seen);
    EXPECT_EQ(g_log, std::vector<std::string>{"step"});
    EXPECT_EQ(c.m_Effect.m_anWork[0], 1);
    // From 359, one more step wraps the phase to 0 instead of reaching 360.
    c.m_Effect.m_anWork[0] = 359;
    CharaEffectHandlers[4](c, &g_BackBuffer, s, 0, 0);
    EXPECT_EQ(c.m_Effect.m_anWork[0], 0);
    CharaEffectHandlers[4](c, &g_BackBuffer, s, 1, 0);  // frozen
    EXPECT_EQ(c.m_Effect.m_anWork[0], 0);
}

TEST_F(CharaDrawTest, BlinkHidesOnFramesOneToThreeAndShowsOnFourAndFive) {
    // Blink parameters {10, 2}. A call that draws adds exactly one blit to the log, which is what
    // counts as shown below.
    cCharaComputer c = Chara(6, 1, 0, {10, 2});
    CharaSprite s = Sprite();
    std::string shown;
    for (int frame = 1; frame <= 9; ++frame) {
        g_log.clear();
        CharaEffectHandlers[6](c, &g_BackBuffer, s, 0, 1);
        shown += g_log.size() == 1 ? 'S' : '-';
        // Five frozen calls at frame 4 each still draw once and do not advance the blink, so
        // frames 5 to 9 keep the same pattern as without them.
        if (frame == 4) {  // frozen frames keep the state
            for (int k = 0; k < 5; ++k) {
                g_log.clear();
                CharaEffectHandlers[6](c, &g_BackBuffer, s, 1, 1);
                EXPECT_EQ(g_log.size(), 1u);
            }
        }
    }
    // Hidden for three frames, shown for two, then hidden for two and shown for two: "---SS--SS".
    EXPECT_EQ(shown, "---SS--SS");
}

// The offsets start from the definition's cell within the graphic, not from
// the graphic number.
TEST_F(CharaDrawTest, TheCellAddsTheAnimationSetsOffsets) {
    // A default animation set supplies the offsets. The expected cells show invincible adding 4
    // and block chara adding 8 to cell 7, both together giving 19. With this default set, the move
    // type adds nothing.
    g_Database.m_vecAnimeSet.assign(1, cDbAnimeSet{});
    struct Case {
        int moveType, invincible, blockChara, expected;
    } cases[] = {{0, 0, 0, 7}, {1, 1, 0, 11}, {0, 1, 0, 11}, {0, 0, 1, 15}, {2, 1, 1, 19}};
    for (const Case& t : cases) {
        cCharaComputer c;
        c.m_nGraphic = 3;
        c.m_Def.m_nGraphic = 3;
        c.m_Def.m_nGraphicCell = 7;
        c.m_Def.m_nMoveType = static_cast<int8_t>(t.moveType);
        c.m_Def.m_nInvincible = static_cast<int8_t>(t.invincible);
        c.m_Def.m_bBlockChara = static_cast<int8_t>(t.blockChara);
        CharaSprite s;
        EXPECT_EQ(GetCharaCell(c, s), t.expected);
        EXPECT_EQ(s.bColor, 0);
    }
    // The blend colour only in Direct3D with the chara draw option.
    cCharaComputer c;
    c.m_Def.m_nInvincible = 1;
    c.m_Def.m_nInvincibleBlend = 3;
    CharaSprite s;
    // The draw option is saved and restored by hand, because TearDown does not cover it.
    const int32_t saved = g_SystemData.m_bCharaDrawOption;
    g_SystemData.m_bCharaDrawOption = 1;
    GetCharaCell(c, s);
    // The option alone leaves bColor at 0 in DirectDraw; only after SetD3D(true) does the blend
    // entry g_BlinkColors[3] become the sprite's pair.
    EXPECT_EQ(s.bColor, 0);
    SetD3D(true);
    g_BlinkColors[3] = {0xFF00AA00, 7};
    GetCharaCell(c, s);
    EXPECT_EQ(s.bColor, 1);
    EXPECT_EQ(s.pair.dwColor, 0xFF00AA00u);
    g_SystemData.m_bCharaDrawOption = saved;
}

// The sprite of a chara: the graphic number picks the row of the chara
// sheet (or the own bitmap), the cell plus the offsets plus the animation
// frame the column, so every state stays in the chara's own row.
TEST_F(CharaDrawTest, StatesMoveAlongTheCharasOwnRow) {
    // The flying offset is 12, and the sheet is 640 by 480, so 20 cells of 32 dots across and 15
    // rows down.
    g_Database.m_vecAnimeSet.assign(1, cDbAnimeSet{});
    g_Database.m_vecAnimeSet[0].m_nFlyingGraphicOffset = 12;
    const DDSURFACEDATA savedSheet = SurfaceTable[4], savedSecond = SurfaceTable[6];
    const int32_t savedCompat = g_SystemData.m_bCompat986;
    g_SystemData.m_bCompat986 = 0;
    SurfaceTable[4].nWidth = 640;
    SurfaceTable[4].nHeight = 480;
    const auto savedOwn = g_Database.m_vecBmpCharaExc;
    const auto savedOwnSurfaces = g_vDedicatedSurfaces;
    g_Database.m_vecBmpCharaExc.assign(2, cDbBmpCharaExc{});
    g_vDedicatedSurfaces.assign(4, DDSURFACEDATA{});
    // The own-bitmap surfaces are 128 by 64, so 4 cells across. Cell index 7 (cell 2, plus 4 for
    // invincible, plus frame 1) wraps to column 3 of row 1, giving (96, 32).
    for (auto& own : g_vDedicatedSurfaces) own.nWidth = 128, own.nHeight = 64;
    struct Case {
        const char* name;
        int kind, graphic, cell, moveType, invincible, blockChara, frame, sx, sy;
    } cases[] = {
        {"plain", 1, 2, 0, 0, 0, 0, 0, 0, 64},
        {"animation frame", 1, 2, 0, 0, 0, 0, 3, 96, 64},
        {"invincible", 1, 2, 0, 0, 1, 0, 1, 160, 64},
        {"block chara from cell 1", 1, 3, 1, 0, 0, 1, 0, 288, 96},
        {"flying and invincible", 1, 17, 0, 1, 1, 0, 2, 576, 64},  // sheet 1, row 2
        {"own bitmap, cell 2 invincible", 4, 1, 2, 0, 1, 0, 1, 96, 32},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        cCharaComputer c;
        c.m_nGraphic = t.graphic;
        c.m_Def.m_nGraphic = static_cast<int16_t>(t.graphic);
        c.m_Def.m_nGraphicKind = static_cast<int8_t>(t.kind);
        c.m_Def.m_nGraphicCell = static_cast<int16_t>(t.cell);
        c.m_Def.m_nMoveType = static_cast<int8_t>(t.moveType);
        c.m_Def.m_nInvincible = static_cast<int8_t>(t.invincible);
        c.m_Def.m_bBlockChara = static_cast<int8_t>(t.blockChara);
        // Graphics from 15 on use the second sheet, slot 6, so it gets the first sheet's size
        // here. Both slots are put back after the loop.
        if (t.graphic >= 15) SurfaceTable[6] = SurfaceTable[4];
        CharaSprite s;
        PrepareCharaSprite(c, s, t.frame);
        EXPECT_EQ(s.sp.sx, t.sx);
        EXPECT_EQ(s.sp.sy, t.sy);
    }
    SurfaceTable[4] = savedSheet;
    SurfaceTable[6] = savedSecond;
    g_SystemData.m_bCompat986 = savedCompat;
    g_Database.m_vecBmpCharaExc = savedOwn;
    g_vDedicatedSurfaces = savedOwnSurfaces;
}

// A run showing `frame` for a long time.
cAnimeRun MakeRun(int frame, int paused, int timed, int timer) {
    // The step lists are static so they stay valid after the function returns. The ring reuses a
    // list only after eight calls, and no test here builds more than four runs at once.
    static int steps[8][6];
    static int next = 0;
    int* s = steps[next++ % 8];
    // One step showing frame for 1000, then ANIME_HOLD, so the run keeps that frame for the whole
    // test.
    s[0] = frame, s[1] = 1000, s[2] = 0, s[3] = ANIME_HOLD, s[4] = 0, s[5] = 0;
    const int* lists[] = {s, nullptr};
    cAnimeRun r;
    r.m_Player.BuildTracks(lists);
    // paused, timed and timer become the run's m_bPaused, m_nMode and m_nValue, the three fields
    // the frame choice reads.
    r.m_bPaused = paused;
    r.m_nMode = timed;
    r.m_nValue = timer;
    return r;
}

TEST_F(CharaDrawTest, FrameChoiceAmongTheRuns) {
    struct R {
        int paused, timed, timer;
    };
    struct Case {
        const char* name;
        std::vector<R> runs;
        int expected;  // run index, -1 the chara's own frame
    } cases[] = {
        {"no runs", {}, -1},
        {"an untimed run", {{0, 0, 0}}, 0},
        {"a paused run is passed over", {{1, 0, 0}}, -1},
        {"a timed run after an untimed one", {{0, 0, 0}, {0, 1, 3}}, 1},
        {"an untimed run after a timed one is not taken", {{0, 1, 3}, {0, 0, 0}}, 0},
        {"the smaller timer", {{0, 1, 3}, {0, 1, 1}, {0, 1, 2}}, 1},
        {"expired: the one closest to running out", {{0, 1, 0}, {0, 1, -2}, {0, 1, -1}, {0, 1, -5}}, 2},
        {"after an expired choice an untimed run with timer 0 wins", {{0, 1, 0}, {0, 1, -2}, {0, 0, 0}}, 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        cCharaComputer c;
        // The chara's own animation shows frame 99, while run i shows frame 10 + i, so the chosen
        // frame tells which run won.
        static const int own[] = {99, 1000, 0, ANIME_HOLD, 0, 0};
        const int* lists[] = {own, nullptr};
        c.m_Anime.BuildTracks(lists);
        for (size_t i = 0; i < t.runs.size(); ++i)
            c.m_lstAnimeRuns.push_back(MakeRun(10 + int(i), t.runs[i].paused, t.runs[i].timed, t.runs[i].timer));
        // The second argument 1 is a frozen call, so runs are neither dropped nor counted down
        // while the choice is checked.
        EXPECT_EQ(SelectCharaFrame(c, 1), t.expected < 0 ? 99 : 10 + t.expected);
    }
}

TEST_F(CharaDrawTest, UnfrozenTicksDropEndedRunsAndCountTimersDown) {
    cCharaComputer c;
    static const int ending[] = {5, 1, 0, ANIME_END, 0, 0};
    const int* endLists[] = {ending, nullptr};
    cAnimeRun a;
    a.m_Player.BuildTracks(endLists);
    c.m_lstAnimeRuns.push_back(a);
    c.m_lstAnimeRuns.push_back(MakeRun(20, 0, 1, 4));
    c.m_lstAnimeRuns.push_back(MakeRun(21, 1, 1, 4));  // paused: no tick
    // A frozen call keeps all three runs, including the one whose list ends at once.
    EXPECT_EQ(SelectCharaFrame(c, 1), 20);
    EXPECT_EQ(c.m_lstAnimeRuns.size(), 3u);
    // An unfrozen call drops the ended run and counts the timed, unpaused run down from 4 to 3.
    // The paused run keeps its 4.
    EXPECT_EQ(SelectCharaFrame(c, 0), 20);
    ASSERT_EQ(c.m_lstAnimeRuns.size(), 2u);
    EXPECT_EQ(c.m_lstAnimeRuns.front().m_nValue, 3);
    EXPECT_EQ(c.m_lstAnimeRuns.back().m_nValue, 4);
}

TEST_F(CharaDrawTest, GaugeStripShrinksOverSixtyFramesAndStaysSixtyMore) {
    // A height of 200 selects the older icon sheet layout, with strip rows at 128, 144 and 192.
    // The height is zeroed at the end, because TearDown restores the icon pointers but not slot 43
    // itself.
    SurfaceTable[43].nHeight = 200;  // the older sheet: rows from 128, 16 apart
    cCharaComputer c = Chara(0, 1, 0);
    c.m_Def.m_nMaxHP = 10;
    c.m_nHP = 8;
    // HP 8 of 10 on a 50-dot bar gives the 40-dot filled strip. The extra 10 dots (from 40 up to
    // 50) are the change strip, which shrinks to 0 over 60 frames and stays at 0.
    c.m_HPGauge = CharaGauge{120, 40, 10.0, 10.0 / 60};
    std::vector<int> changeWidths;
    int drawn = 0;
    // Drawing stops after 120 frames, so 10 of the 130 calls log nothing.
    for (int frame = 0; frame < 130; ++frame) {
        g_log.clear();
        DrawHpGauge(c, &g_BackBuffer);
        if (g_log.empty()) continue;
        ++drawn;
        ASSERT_EQ(g_log.size(), 3u);
        EXPECT_EQ(g_log[0], "blt bb 91 47 50 2 S43 0 128 1");
        EXPECT_EQ(g_log[1], "blt bb 91 47 40 2 S43 0 144 1");
        int x, w;
        // The change strip always ends at 91 + 40 = 131, so as it shrinks, its start moves right.
        ASSERT_EQ(std::sscanf(g_log[2].c_str(), "blt bb %d 47 %d 2 S43 0 192 1", &x, &w), 2) << g_log[2];
        EXPECT_EQ(x + w, 91 + 40);
        changeWidths.push_back(w);
    }
    EXPECT_EQ(drawn, 120);
    EXPECT_EQ(changeWidths[0], 10);
    EXPECT_GT(changeWidths[30], 0);
    EXPECT_EQ(changeWidths[60], 0);
    EXPECT_EQ(changeWidths[119], 0);
    SurfaceTable[43].nHeight = 0;
}

TEST_F(CharaDrawTest, AnSpLossAtTheWarningLevelUsesTheWarningRow) {
    // A height of 240 selects the newer layout, with rows from 208 placed 2 apart. SP 0 draws the
    // fill with width 0, and the 5-dot loss is drawn from the warning row 214.
    SurfaceTable[43].nHeight = 240;  // the newer sheet: rows from 208, 2 apart
    cCharaComputer c = Chara(0, 1, 0);
    c.m_Def.m_nMaxSP = 10;
    c.m_nSP = 0;
    c.m_SPGauge = CharaGauge{1, 0, -5.0, 0};
    DrawSpGauge(c, &g_BackBuffer);
    EXPECT_EQ(g_log, (std::vector<std::string>{"blt bb 91 43 50 2 S43 64 208 1", "blt bb 91 43 0 2 S43 64 212 1",
                                               "blt bb 91 43 5 2 S43 64 214 1"}));
    g_log.clear();
    // The gauge timer of 1 was spent by the first draw, so this call draws nothing. After the
    // timer is set again, the dead flag alone keeps the next call from drawing.
    DrawSpGauge(c, &g_BackBuffer);  // its timer has run out
    c.m_SPGauge.nTimer = 5;
    c.m_bDead = 1;
    DrawSpGauge(c, &g_BackBuffer);
    EXPECT_TRUE(g_log.empty());
    SurfaceTable[43].nHeight = 0;
}

TEST_F(CharaDrawTest, DeathDisplays) {
    // A computer chara without an effect is over at once; with one, when its
    // handler ends it.
    cCharaComputer enemy = Chara(0, 1, 0);
    enemy.m_nSide = 1;
    enemy.m_nCharaEffect = 0;
    // The third argument is the frozen flag, and a return of 1 means the death display is over.
    EXPECT_EQ(DrawDyingChara(enemy, &g_BackBuffer, 0), 1);
    cCharaComputer burst = Chara(1, 1, 0);
    burst.m_nSide = 1;
    int calls = 0;
    // A duration of 0 ends the burst on its next step. The unfrozen call ends it and clears
    // m_nCharaEffect to 0.
    burst.m_Effect.m_nDuration = 0;  // over at its next step
    EXPECT_EQ(DrawDyingChara(burst, &g_BackBuffer, 1), 0);  // frozen: the effect does not step
    EXPECT_EQ(DrawDyingChara(burst, &g_BackBuffer, 0), 1);
    EXPECT_EQ(burst.m_nCharaEffect, 0);
    (void)calls;
    // The hero without an effect: over on the 61st unfrozen call at 60
    // frames a second; frozen calls do not count.
    // A stage's rate of 0 or below plays at 60: the same second.
    const int32_t rate = g_Stage.m_nFrameRate;
    // Rates of 0 and -1 must give the same 61 unfrozen calls as 60 frames a second.
    for (int32_t r : {60, 0, -1}) {
        g_Stage.m_nFrameRate = r;
        cCharaComputer hero = Chara(0, 1, 0);
        hero.m_nSide = 0;
        hero.m_nCharaEffect = 0;
        int over = 0;
        // Each iteration makes one frozen call, which must return 0, and then one unfrozen call.
        // Only the unfrozen calls count toward the 61.
        for (int i = 1; i <= 61 && !over; ++i) {
            EXPECT_EQ(DrawDyingChara(hero, &g_BackBuffer, 1), 0);
            over = DrawDyingChara(hero, &g_BackBuffer, 0) ? i : 0;
        }
        EXPECT_EQ(over, 61) << "rate " << r;
    }
    g_Stage.m_nFrameRate = rate;
}

TEST_F(CharaDrawTest, NoDrawAndTransparentOnlyStepTheEffect) {
    // Case 0 sets bNoDraw and case 1 sets the definition's transparent flag. Both must log only
    // the effect step, with no blit.
    for (int which = 0; which < 2; ++which) {
        cCharaComputer c = Chara(1, 1, 5);
        if (which) c.m_Def.m_bTransparent = 1;
        else c.m_Draw.bNoDraw = 1;
        g_log.clear();
        DrawCharaSprite(c, &g_BackBuffer, 0);
        double seen = 0;
        NoteStep(c, seen);
        EXPECT_EQ(g_log, std::vector<std::string>{"step"});
    }
}

}  // namespace
