// Row fast path of the textured quad for 32-bit texels and targets under any
// stage set-up that is not a plain copy (the colour effects' modulation by
// the vertex colour, their blend toward the texture factor). Each output
// channel of the stage depends only on the same channel of the texel, so the
// stage becomes (texel x m + k) / 255 per channel where the operations allow,
// else four 256-entry tables, built once per set-up; four pixels go at a
// time through 16-bit lanes. The values are those of the general path.
#pragma once
#include <cstddef>
#include <cstdint>

#include "media/gfx/quad.h"

namespace gfx {

// The stage as four 256-entry tables, for any set-up: each output channel
// depends only on the same channel of the texel.
struct cStageTables {
    uint8_t a[256], r[256], g[256], b[256];
    void Build(const StageState& s, Argb d);
    uint32_t Apply(uint32_t t) const {
        return uint32_t(a[t >> 24]) << 24 | uint32_t(r[t >> 16 & 255]) << 16 | uint32_t(g[t >> 8 & 255]) << 8 |
               b[t & 255];
    }
    Argb Apply(Argb t) const { return Argb{a[t.a], r[t.r], g[t.g], b[t.b]}; }
};

// The tables of a set-up, kept for the thread until it asks for another one.
const cStageTables& StageTables(const StageState& st, uint32_t diffuse);

// n target pixels from the texels texRow[tx[j]] (texRow null: no texture,
// which reads opaque white). contiguous: tx[j] = tx[0] + j. sameImage: the
// texture is the target. argbTarget: the target keeps alpha (ARGB8888),
// else it is XRGB8888.
void StageRow32(const StageState& st, uint32_t diffuse, bool blend, const uint8_t* texRow, const int* tx, size_t n,
                bool contiguous, bool sameImage, uint8_t* target, bool argbTarget);

// n 32-bit target pixels with one colour (packed ARGB) blended over them by
// its alpha, as BlendSrcAlpha gives; four at a time. argbTarget: the target
// keeps alpha, else it is XRGB8888 (it reads alpha 255).
void BlendColourRow32(uint32_t colour, uint8_t* target, size_t n, bool argbTarget);

// Source-alpha blend of a stage colour over a target pixel, both as packed
// ARGB (the target's alpha as it reads).
inline uint32_t BlendPacked(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24, ia = 255 - a;
    uint32_t rb = (src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia + 0x007F007Fu;
    uint32_t ag = (src >> 8 & 0x00FF00FFu) * a + (dst >> 8 & 0x00FF00FFu) * ia + 0x007F007Fu;
    // v / 255 = (v + 1 + (v >> 8)) >> 8 for every v a field can hold here.
    rb = (rb + 0x00010001u + (rb >> 8 & 0x00FF00FFu)) >> 8 & 0x00FF00FFu;
    ag = (ag + 0x00010001u + (ag >> 8 & 0x00FF00FFu)) >> 8 & 0x00FF00FFu;
    return rb | ag << 8;
}

}  // namespace gfx
