/*
 * Draws the running screen effect of the play scene over the finished back buffer. RunScreenEffect
 * picks a handler by the definition's kind, 0 to 13. The handler packs the scene, the effect's
 * state, the definition's five parameters and the blit table into an Fx. Most kinds copy the back
 * buffer to a work surface, clear it, and blit the copy back transformed under alpha op 1. Then
 * StepScreenEffect advances the effect's value. State that must last between frames lives in
 * cScreenEffect (m_dValue, m_dOffset, m_anWork, m_nCounter), and a handler's 1 ends the effect.
 */
#include "play/screen_effect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/app_state.h"
#include "records/system_ini.h"
#include "media/gfx/effects/mosaic_blur.h"
#include "media/gfx/effects/rotate_lens.h"
#include "media/gfx/effects/slice_blits.h"
#include "play/chara.h"
#include "play/chara_effect.h"
#include "play/draw_stage.h"
#include "play/numeric.h"
#include "play/scene_play.h"
#include "records/database.h"

ScreenBlitOps DefaultScreenBlits() {
    ScreenBlitOps o;
    o.blt = DDBlt;
    o.bltStretch = DDBltStretch;
    o.fillRect = DDFillRect;
    o.split = DDBltSplit;
    o.wave = DDBltWave;
    o.rotate = DDBltRotate;
    o.circle = DDBltCircle;
    o.lens = DDBltLens;
    o.mosaic = DDBltMosaic;
    o.setAlphaOp = DDSetAlphaOp;
    o.resetAlphaOp = DDResetAlphaOp;
    o.setVirtualBackBuffer = DDSetVirtualBackBuffer;
    o.drawBackgrounds = DrawBackgrounds;
    return o;
}

// Built once from the defaults and returned by reference, so an entry reassigned through it is
// what every later handler call uses.
ScreenBlitOps& ScreenBlits() {
    static ScreenBlitOps ops = DefaultScreenBlits();
    return ops;
}

namespace {

// Indices into SurfaceTable of the two work surfaces that hold the frame's copy.
constexpr int kW1 = 68, kW2 = 69;
constexpr uint32_t kClearColour = 16;

// One handler call's context; it is rebuilt each frame, so nothing stored here outlives the call.
struct Fx {
    cScenePlay& scene;
    cScreenEffect& e;
    const int* p;  // p[0]..p[4]: parameters 1 to 5
    int frozen;
    ScreenBlitOps& ops;
    DDSURFACEDATA* bb = &g_BackBuffer;

    // Copies the whole 640x480 back buffer to the work surface at its origin.
    void Copy(DDSURFACEDATA* w) const { ops.blt(w, 0, 0, 640, 480, bb, 0, 0, 0); }
    void Clear() const { ops.fillRect(bb, 0, 0, 640, 480, kClearColour); }
    template <class F>
    void Transform(F f) const {
        ops.setAlphaOp(1);
        f();
        ops.resetAlphaOp();
    }
    // Unless frozen, one step of the run from start to end.
    int Advance(int start, int end) const { return frozen ? 0 : StepScreenEffect(e, start, end, e.m_dStep); }
    // Steps from parameter 2 to parameter 3, while AdvanceTimed steps from 0 to the effect's
    // duration; while frozen both return 0, so a frozen effect never ends.
    int AdvanceCounted() const { return Advance(p[1], p[2]); }
    int AdvanceTimed() const { return Advance(0, e.m_nDuration); }
    int V() const { return TruncToInt(e.m_dValue); }
};

// The hero's centre on screen; the screen's centre without a hero.
void HeroCentre(int& cx, int& cy) {
    const cChara* hero = Hero();
    if (!hero) {
        cx = 320;
        cy = 240;
        return;
    }
    cx = hero->m_nScrLeft + hero->m_nDrawWidth / 2;
    cy = hero->m_nScrTop + hero->m_nDrawHeight / 2;
}

// Ends a virtual back buffer left by an earlier effect.
int None(Fx& f) {
    if (lpDTCon && lpDTCon->bVirBackBuffer) f.ops.setVirtualBackBuffer(0);
    return 0;
}

int Move(Fx& f) {
    DDSURFACEDATA* w1 = &SurfaceTable[kW1];
    f.Copy(w1);
    f.Clear();
    f.Transform([&] { f.ops.blt(f.bb, f.e.m_anWork[0], f.e.m_anWork[1], 640, 480, w1, 0, 0, 0); });
    // The offset drawn this frame was computed in the previous call, so the move lags one frame.
    // With p[1]=0, p[3]=100, duration 50 and value 25, work[0] becomes 100/50*25+0 = 50.
    if (!f.frozen) {
        const double d = f.e.m_nDuration;
        // The distances in 64 bits: the table's positions may be any int32.
        const double dx = static_cast<double>(static_cast<long long>(f.p[3]) - f.p[1]);
        const double dy = static_cast<double>(static_cast<long long>(f.p[4]) - f.p[2]);
        f.e.m_anWork[0] = TruncToInt(dx / d * f.e.m_dValue + f.p[1]);
        f.e.m_anWork[1] = TruncToInt(dy / d * f.e.m_dValue + f.p[2]);
    }
    return f.AdvanceTimed();
}

// The offset swings between -amplitude and amplitude.
void Swing(Fx& f) {
    if (f.frozen) return;
    const double amp = f.p[1];
    // The product in 64 bits: a damaged table may hold any amplitude and count.
    const double c = static_cast<double>(static_cast<long long>(f.p[1]) * f.p[2]) * 4.0 / (f.e.m_nDuration * 6.0);
    double& o = f.e.m_dOffset;
    if (f.e.m_anWork[0] == 0) {
        o += c;
        if (o >= amp) {
            o = amp;
            f.e.m_anWork[0] = 1;
        }
    } else {
        o -= c;
        if (o <= -amp) {
            o = -amp;
            f.e.m_anWork[0] = 0;
        }
    }
}

int ShakeH(Fx& f) {
    DDSURFACEDATA* w1 = &SurfaceTable[kW1];
    f.Copy(w1);
    const int o = TruncToInt(f.e.m_dOffset);
    // Only the strip the shift uncovers is filled. With offset 5, the strip is x 0 to 5 (6 px) and
    // the image is drawn from x=5; with -5, it is 6 px from x=635.
    if (f.e.m_dOffset > 0) f.ops.fillRect(f.bb, 0, 0, Wrap32(o + 1LL), 480, kClearColour);
    else if (f.e.m_dOffset < 0) f.ops.fillRect(f.bb, Wrap32(640LL + o), 0, Wrap32(1LL - o), 480, kClearColour);
    f.Transform([&] { f.ops.blt(f.bb, o, 0, 640, 480, w1, 0, 0, 0); });
    Swing(f);
    return f.AdvanceTimed();
}

int ShakeV(Fx& f) {
    DDSURFACEDATA* w1 = &SurfaceTable[kW1];
    f.Copy(w1);
    f.Clear();
    f.Transform([&] { f.ops.blt(f.bb, 0, TruncToInt(f.e.m_dOffset), 640, 480, w1, 0, 0, 0); });
    Swing(f);
    return f.AdvanceTimed();
}

int Split(Fx& f, int vertical) {
    DDSURFACEDATA* w1 = &SurfaceTable[kW1];
    f.Copy(w1);
    f.Clear();
    // At least one slice. The slice length rounds up: vertical with 3 slices gives (640+2)/3 =
    // 214.
    const int n = std::max(1, f.p[3]);
    const int size = vertical ? 640 : 480;
    const int slice = (size + n - 1) / n;
    f.Transform([&] { f.ops.split(f.bb, 0, 0, 640, 480, slice, f.V(), w1, 0, 0, 0, vertical); });
    return f.AdvanceCounted();
}
int SplitH(Fx& f) { return Split(f, 0); }
int SplitV(Fx& f) { return Split(f, 1); }

int Wave(Fx& f, int vertical) {
    DDSURFACEDATA* w1 = &SurfaceTable[kW1];
    f.Copy(w1);
    f.Clear();
    int& phase = f.e.m_anWork[0];
    f.Transform([&] { f.ops.wave(f.bb, 0, 0, 640, 480, f.p[3], f.e.m_dValue, phase, f.p[4], w1, 0, 0, 0, vertical); });
    // The phase runs 0 to 359 and holds still while frozen.
    if (!f.frozen && ++phase >= 360) phase = 0;
    return f.AdvanceCounted();
}
int WaveH(Fx& f) { return Wave(f, 0); }
int WaveV(Fx& f) { return Wave(f, 1); }

// While toggle is 0, background layers 0 and 1 are drawn again over the frame. The check runs
// before the increment, so with p[1]=3 the toggle flips on calls 4, 7, 10 and so on. With p[1] at
// 0 or below it flips every call, even while frozen.
int Blink(Fx& f) {
    int& toggle = f.e.m_anWork[0];
    if (!toggle) {
        f.ops.drawBackgrounds(f.scene, 0);
        f.ops.drawBackgrounds(f.scene, 1);
    }
    if (f.e.m_nCounter >= f.p[1]) {
        f.e.m_nCounter = 0;
        toggle = !toggle;
    }
    if (!f.frozen) ++f.e.m_nCounter;
    return f.AdvanceTimed();
}

int Rotate(Fx& f) {
    DDSURFACEDATA* w2 = &SurfaceTable[kW2];
    f.Copy(w2);
    f.Clear();
    f.Transform([&] { f.ops.rotate(f.bb, 320, 240, 640, 480, 320, 240, f.V(), w2, 0, 0, 0); });
    return f.AdvanceCounted();
}

int Circle(Fx& f) {
    DDSURFACEDATA* w1 = &SurfaceTable[kW1];
    f.Copy(w1);
    f.Clear();
    int cx, cy;
    HeroCentre(cx, cy);
    // The distance to the far edge on each axis: a hero at x=100 gives 540.
    const int reachX = cx >= 320 ? cx : 640 - cx, reachY = cy >= 240 ? cy : 480 - cy;
    f.Transform([&] { f.ops.circle(f.bb, cx, cy, reachX, reachY, f.V(), f.p[3], w1, cx, cy, 0); });
    return f.AdvanceCounted();
}

int Zoom(Fx& f) {
    // Work surface 68 only without lpDTCon and with DD_VideoStretch set; otherwise 69.
    DDSURFACEDATA* w = &SurfaceTable[!lpDTCon && g_SystemIni.DD_VideoStretch ? kW1 : kW2];
    f.Copy(w);
    // The value over 640: a value of 1280 gives z=2.
    const double z = f.e.m_dValue * 0.0015625;
    if (z >= 1) {
        int cx, cy;
        HeroCentre(cx, cy);
        // Zooming in takes a source rect of 640/z by 480/z, centred on the hero and pushed back
        // inside the screen. With z=2 and the hero at (600,100), the rect is 320x240 and x=280
        // moves to 320, y=-20 to 0.
        const int sw = TruncToInt(640 / z), sh = TruncToInt(480 / z);
        int x = cx - sw / 2, y = cy - sh / 2;
        if (x + sw >= 640) x = 640 - sw;
        else if (x < 0) x = 0;
        if (y + sh >= 480) y = 480 - sh;
        else if (y < 0) y = 0;
        f.Transform([&] { f.ops.bltStretch(f.bb, 0, 0, 640, 480, w, x, y, sw, sh, 0); });
    } else {
        f.Clear();
        // Zooming out clears the frame and shrinks the whole image, centred: a value of 320 gives
        // 320x240 at (160,120).
        const int dw = TruncToInt(640 * z), dh = TruncToInt(480 * z);
        const int x = Wrap32(640LL - dw) / 2, y = Wrap32(480LL - dh) / 2;
        f.Transform([&] { f.ops.bltStretch(f.bb, x, y, dw, dh, w, 0, 0, 640, 480, 0); });
    }
    return f.AdvanceCounted();
}

int Lens(Fx& f) {
    DDSURFACEDATA* w2 = &SurfaceTable[kW2];
    int cx, cy;
    HeroCentre(cx, cy);
    // The table's offsets may be any int32: the sums wrap.
    const int e = WrapAdd(cx, f.p[3]), c = WrapAdd(cy, f.p[4]);
    // Reach to the far edges around the offset centre. The radius is sqrt(2) times the larger
    // reach: a centre of (320,240) gives r=452.
    const int rx = e >= 320 ? e : Wrap32(640LL - e), ry = c >= 240 ? c : Wrap32(480LL - c);
    const int r = TruncToInt(std::sqrt(2.0) * std::max(rx, ry));
    // The square cleared on the work surface is r times 4 at 16 bpp, or times 2 otherwise (1808 or
    // 904 for r=452). It is cleared before the copy, so only the part beyond 640x480 keeps the
    // zero fill.
    const int side = WrapMul(g_DD.nBpp == 16 ? 4 : 2, r);
    f.ops.fillRect(w2, 0, 0, side, side, 0);
    f.Copy(w2);
    f.Clear();
    f.Transform([&] { f.ops.lens(f.bb, e, c, r, f.V(), w2, e, c, 0, 0, nullptr); });
    return f.AdvanceCounted();
}

int Mosaic(Fx& f) {
    DDSURFACEDATA* w2 = &SurfaceTable[kW2];
    f.Copy(w2);
    f.Clear();
    f.Transform([&] { f.ops.mosaic(f.bb, 0, 0, 640, 480, f.V(), w2, 0, 0, 0, nullptr); });
    return f.AdvanceCounted();
}

using KindFn = int (*)(Fx&);
// The index is the definition's kind number, and the order must match ScreenEffectHandlers.
constexpr KindFn kKinds[kScreenEffectKinds] = {None,  Move,   ShakeH, ShakeV, SplitH, SplitV, WaveH,
                                               WaveV, Blink,  Rotate, Circle, Zoom,   Lens,   Mosaic};

template <int K>
int Handler(cScenePlay& scene, int frozen) {
    // Without a definition, every parameter reads as 0.
    static const int kNone[5] = {};
    cScreenEffect& e = scene.m_ScreenEffect;
    Fx f{scene, e, e.m_lpDef ? e.m_lpDef->m_nParam : kNone, frozen, ScreenBlits()};
    return kKinds[K](f);
}

template <int... K>
constexpr std::array<ScreenEffectHandler, sizeof...(K)> MakeHandlers(std::integer_sequence<int, K...>) {
    return {Handler<K>...};
}
// One Handler instance per kind, built at compile time.
constexpr auto kHandlers = MakeHandlers(std::make_integer_sequence<int, kScreenEffectKinds>{});

}  // namespace

// The list holds 14 entries, the same number as kKinds.
const ScreenEffectHandler ScreenEffectHandlers[kScreenEffectKinds] = {
    kHandlers[0], kHandlers[1], kHandlers[2],  kHandlers[3],  kHandlers[4],  kHandlers[5],  kHandlers[6],
    kHandlers[7], kHandlers[8], kHandlers[9], kHandlers[10], kHandlers[11], kHandlers[12], kHandlers[13]};

void RunScreenEffect(cScenePlay& scene, int frozen) {
    if (DrawTraced()) DrawTrace("ScreenEffect");
    cScreenEffect& e = scene.m_ScreenEffect;
    // An id of 0 means no effect runs, so nothing is drawn.
    if (e.m_nEffectId == 0) return;
    int kind = e.m_lpDef ? e.m_lpDef->m_nKind : 0;
    // A kind out of range falls back to kind 0, which only turns off a virtual back buffer.
    if (kind < 0 || kind >= kScreenEffectKinds) kind = 0;
    // A handler returns 1 only when its run has reached its end. The effect is cleared and the
    // virtual back buffer turned off, so the next frame draws plainly.
    if (ScreenEffectHandlers[kind](scene, frozen) == 1) {
        e.m_nEffectId = 0;
        ScreenBlits().setVirtualBackBuffer(0);
    }
}
