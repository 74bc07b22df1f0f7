/*
 * Applies a texture stage's colour and alpha operations to rows of 32-bit pixels, optionally
 * blending the result over the target by its alpha, and blends one flat colour over a row. Each
 * thread caches the last stage set-up and diffuse colour: StageRow32 keeps a cStageRows with
 * per-channel multiply/add pairs and tables, and StageTables keeps tables alone; each rebuilds
 * only when the set-up or diffuse changes. When every channel reduces to (texel × m + k) / 255,
 * four pixels go at a time through 16-bit lanes; the tail, and every pixel of a non-affine set-up,
 * goes through the tables one pixel at a time.
 */
#include "media/gfx/stage_rows.h"

#include <cstring>

namespace gfx {
namespace {

using u16x8 = uint16_t __attribute__((vector_size(16)));
using u8x16 = uint8_t __attribute__((vector_size(16)));
using u8x8 = uint8_t __attribute__((vector_size(8)));
using u32x4 = uint32_t __attribute__((vector_size(16)));

// One pixel (uint32_t) or four (u32x4) at an unaligned address.
template <class V = uint32_t>
inline V Load(const uint8_t* p) {
    // memcpy instead of a cast, so the address needs no alignment for uint32_t or u32x4.
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V>
inline void Store(uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

}  // namespace

// Texel value x is fed on all four channels at once, so one StageColor call fills entry x of every
// table; this holds only because each output channel depends on the same channel of the texel
// alone.
void cStageTables::Build(const StageState& s, Argb d) {
    for (int x = 0; x < 256; ++x) {
        const uint8_t v = uint8_t(x);
        const Argb c = StageColor(s, Argb{v, v, v, v}, d);
        a[x] = c.a, r[x] = c.r, g[x] = c.g, b[x] = c.b;
    }
}

namespace {

bool SameStage(const StageState& a, const StageState& b) {
    return a.colorOp == b.colorOp && a.colorArg1 == b.colorArg1 && a.colorArg2 == b.colorArg2 &&
           a.alphaOp == b.alphaOp && a.alphaArg1 == b.alphaArg1 && a.alphaArg2 == b.alphaArg2 &&
           a.tfactor == b.tfactor;
}

// A channel of the stage as (texel x m + k) / 255, where the operation and
// its arguments allow it (k includes the rounding 127).
struct Affine {
    bool ok = false;
    uint16_t m = 0, k = 0;
};
// ok stays false where the channel is not a line in the texel: MODULATE with both arguments the
// texture (t × t), and ADD or SUBTRACT. The largest t × m + k is 255 × 255 + 127 = 65152, which
// fits uint16_t.
Affine AffineOf(int op, int arg1, int arg2, uint8_t v1, uint8_t v2, uint8_t factorA, uint8_t diffuse) {
    // v1, v2: the arguments' values when they are not the texture.
    const bool t1 = arg1 == TA_TEXTURE, t2 = arg2 == TA_TEXTURE;
    // A constant c becomes m 0, k c × 255 + 127, which Div255 turns back into c exactly: c 200
    // gives 51127, then 200.
    auto konst = [](int c) { return Affine{true, 0, uint16_t(c * 255 + 127)}; };
    switch (op) {
    case TOP_DISABLE: return konst(diffuse);
    // m 255, k 127 gives back the texel itself: t 10 gives 2677, then 10.
    case TOP_SELECTARG1: return t1 ? Affine{true, 255, 127} : konst(v1);
    case TOP_SELECTARG2: return t2 ? Affine{true, 255, 127} : konst(v2);
    case TOP_MODULATE:
        if (t1 && t2) return {};
        if (t1) return {true, v2, 127};
        if (t2) return {true, v1, 127};
        return {true, 0, uint16_t(v1 * v2 + 127)};
    case TOP_BLENDFACTORALPHA: {
        const int f = factorA, g = 255 - factorA;
        // Both arguments the texture: t × f + t × (255 − f) = t × 255, the texel unchanged.
        if (t1 && t2) return {true, 255, 127};
        if (t1) return {true, uint16_t(f), uint16_t(v2 * g + 127)};
        if (t2) return {true, uint16_t(g), uint16_t(v1 * f + 127)};
        return {true, 0, uint16_t(v1 * f + v2 * g + 127)};
    }
    case TOP_ADD:
    case TOP_SUBTRACT: return {};
    default: return t1 ? Affine{true, 255, 127} : konst(v1);  // the first argument
    }
}

// Channels 0..3 are b, g, r, a, the lane order of the vectors. Any argument other than TA_TFACTOR
// reads the diffuse colour; for a texture argument AffineOf does not use the value.
uint8_t ArgValue(int which, int channel, Argb diffuse, Argb factor) {
    const Argb c = which == TA_TFACTOR ? factor : diffuse;
    switch (channel) {
    case 0: return c.b;
    case 1: return c.g;
    case 2: return c.r;
    default: return c.a;
    }
}

// One set-up and diffuse colour in both forms: m and k for the vector path, used only when affine
// is true, and tables for everything else.
struct cStageRows {
    bool valid = false;
    StageState st;
    uint32_t diffuse = 0;
    bool affine = false;
    u16x8 m, k;  // per byte lane of two pixels: b, g, r, a
    cStageTables tab;

    bool Matches(const StageState& s, uint32_t dif) const {
        return valid && diffuse == dif && SameStage(st, s);
    }
    void Build(const StageState& s, uint32_t dif) {
        const Argb d = UnpackArgb(dif), f = UnpackArgb(s.tfactor);
        tab.Build(s, d);
        affine = true;
        for (int ch = 0; ch < 4; ++ch) {
            const bool alpha = ch == 3;
            const int op = alpha ? s.alphaOp : s.colorOp;
            const int a1 = alpha ? s.alphaArg1 : s.colorArg1, a2 = alpha ? s.alphaArg2 : s.colorArg2;
            // The factor's alpha f.a is the BLENDFACTORALPHA weight for every channel, the colour
            // channels included.
            const Affine af = AffineOf(op, a1, a2, ArgValue(a1, ch, d, f), ArgValue(a2, ch, d, f), f.a,
                                       ArgValue(TA_DIFFUSE, ch, d, f));
            // A single non-affine channel sends the whole row to the tables, since the vector path
            // treats all four channels alike.
            affine = affine && af.ok;
            // Lanes ch and ch + 4 hold the same channel of the two pixels sharing one 16-bit
            // vector.
            m[ch] = m[ch + 4] = af.m;
            k[ch] = k[ch + 4] = af.k;
        }
        st = s;
        diffuse = dif;
        valid = true;
    }
};

// Floor of v / 255 for v up to 65152, the largest sum formed here; with 127 added beforehand the
// result is rounded.
inline u16x8 Div255(u16x8 v) { return (v + 1 + (v >> 8)) >> 8; }
// Widens bytes 0..7, the first two pixels, to 16-bit lanes; Hi does bytes 8..15.
inline u16x8 Lo(u8x16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7), u16x8);
}
inline u16x8 Hi(u8x16 v) {
    return __builtin_convertvector(__builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15), u16x8);
}
// Narrows each lane to its low byte (every value is at most 255 by then) and lays the four pixels
// back in order.
inline u32x4 Join(u16x8 lo, u16x8 hi) {
    const u8x8 l = __builtin_convertvector(lo, u8x8), h = __builtin_convertvector(hi, u8x8);
    const u8x16 b = __builtin_shufflevector(l, h, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    u32x4 out;
    std::memcpy(&out, &b, 16);
    return out;
}
inline u8x16 Bytes(u32x4 v) {
    u8x16 b;
    std::memcpy(&b, &v, 16);
    return b;
}

// Four pixels: texels t (packed ARGB), target d (as stored). `force` is the
// alpha an XRGB target reads, `keep` the bits it stores.
inline u32x4 Four(u32x4 t, u32x4 d, const cStageRows& s, bool blend, uint32_t force, uint32_t keep) {
    const u8x16 tb = Bytes(t);
    const u16x8 cl = Div255(Lo(tb) * s.m + s.k), ch = Div255(Hi(tb) * s.m + s.k);
    if (!blend) return Join(cl, ch) & keep;
    const u8x16 db = Bytes(d | force);
    // Each pixel's stage alpha (lane 3 or 7) fills all four of its lanes, so alpha blends too: (a
    // × a + d.a × (255 − a) + 127) / 255.
    const u16x8 al = __builtin_shufflevector(cl, cl, 3, 3, 3, 3, 7, 7, 7, 7);
    const u16x8 ah = __builtin_shufflevector(ch, ch, 3, 3, 3, 3, 7, 7, 7, 7);
    // Rounds as BlendPacked does; a stage alpha of 255 yields c exactly, as the scalar path's
    // plain store does.
    const u16x8 ol = Div255(cl * al + Lo(db) * (255 - al) + 127);
    const u16x8 oh = Div255(ch * ah + Hi(db) * (255 - ah) + 127);
    const u32x4 out = Join(ol, oh) & keep;
    // A stage alpha of 0 leaves the pixel exactly as it was stored.
    const u32x4 zero = (u32x4)((Join(cl, ch) >> 24) == 0);
    // zero is all ones in the pixels whose stage alpha is 0, since a vector comparison yields −1
    // for true; those keep d as stored, not d | force, just as the scalar loop skips them.
    return (d & zero) | (out & ~zero);
}

}  // namespace

// Only one set-up is kept per thread, so the tables behind the returned reference are rebuilt in
// place when that thread asks for a different one.
const cStageTables& StageTables(const StageState& st, uint32_t diffuse) {
    thread_local struct {
        bool valid = false;
        StageState st;
        uint32_t diffuse = 0;
        cStageTables tab;
    } cache;
    if (!cache.valid || cache.diffuse != diffuse || !SameStage(cache.st, st)) {
        cache.tab.Build(st, UnpackArgb(diffuse));
        cache.st = st;
        cache.diffuse = diffuse;
        cache.valid = true;
    }
    return cache.tab;
}

void StageRow32(const StageState& st, uint32_t diffuse, bool blend, const uint8_t* texRow, const int* tx, size_t n,
                bool contiguous, bool sameImage, uint8_t* target, bool argbTarget) {
    thread_local cStageRows rows;
    // Rebuilding happens only when the set-up or diffuse differs from this thread's previous call;
    // further rows of the same quad reuse everything.
    if (!rows.Matches(st, diffuse)) rows.Build(st, diffuse);
    const uint32_t keep = argbTarget ? 0xFFFFFFFFu : 0x00FFFFFFu;
    const uint32_t force = argbTarget ? 0u : 0xFF000000u;  // an XRGB pixel reads alpha 255
    size_t j = 0;
    // Four pixels at a time, unless the texture is the target and a texel
    // could be one this row has already written.
    const uint8_t* t0 = texRow ? texRow + size_t(tx[0]) * 4 : nullptr;
    // With the texture as target, the vector path runs only when each texel is the very pixel
    // written (contiguous and t0 == target): a group of four is loaded before it is stored, so no
    // texel it reads has been overwritten yet.
    if (rows.affine && (!texRow || !sameImage || (contiguous && t0 == target))) {
        for (; j + 4 <= n; j += 4) {
            u32x4 t = {~0u, ~0u, ~0u, ~0u};  // no texture: opaque white
            if (texRow && contiguous) t = Load<u32x4>(t0 + j * 4);
            else if (texRow)
                for (int i = 0; i < 4; ++i) t[i] = Load(texRow + size_t(tx[j + i]) * 4);
            Store(target + j * 4, Four(t, Load<u32x4>(target + j * 4), rows, blend, force, keep));
        }
    }
    // Finishes the n % 4 tail after the vector loop, or the whole row when the vector path was not
    // taken and j is still 0.
    for (; j < n; ++j) {
        uint8_t* d = target + j * 4;
        const uint32_t c = rows.tab.Apply(texRow ? Load(texRow + size_t(tx[j]) * 4) : 0xFFFFFFFFu);
        if (blend) {
            const uint32_t a = c >> 24;
            // Stage alpha 0 leaves the stored pixel untouched; alpha 255 falls through to a plain
            // store, since blending would yield c anyway.
            if (a == 0) continue;
            if (a != 255) {
                Store(d, BlendPacked(c, Load(d) | force) & keep);
                continue;
            }
        }
        Store(d, c & keep);
    }
}

void BlendColourRow32(uint32_t colour, uint8_t* target, size_t n, bool argbTarget) {
    const uint32_t keep = argbTarget ? 0xFFFFFFFFu : 0x00FFFFFFu;
    const uint32_t force = argbTarget ? 0u : 0xFF000000u;  // an XRGB pixel reads alpha 255
    const uint16_t a = uint16_t(colour >> 24), ia = uint16_t(255 - a);
    // Per byte lane of two pixels (b, g, r, a): colour x alpha + the rounding.
    u16x8 base;
    // base holds colour × a + 127 per lane, leaving one multiply-add per target byte: red 200, a
    // 128, target red 100 gives 25727 + 12700 = 38427, then 150.
    for (int ch = 0; ch < 4; ++ch) base[ch] = base[ch + 4] = uint16_t((colour >> (8 * ch) & 255) * a + 127);
    size_t j = 0;
    for (; j + 4 <= n; j += 4) {
        const u8x16 db = Bytes(Load<u32x4>(target + j * 4) | force);
        // On an XRGB target d | force makes the alpha read 255, and keep clears that byte again on
        // store.
        const u16x8 lo = Div255(base + Lo(db) * ia), hi = Div255(base + Hi(db) * ia);
        Store(target + j * 4, Join(lo, hi) & keep);
    }
    // The n % 4 tail goes through BlendPacked, which rounds the same way as the lanes.
    for (; j < n; ++j) {
        uint8_t* d = target + j * 4;
        Store(d, BlendPacked(colour, Load(d) | force) & keep);
    }
}

}  // namespace gfx
