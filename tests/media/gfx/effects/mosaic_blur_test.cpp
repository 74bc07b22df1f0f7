// The mosaic and the box blur in every branch.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "effects_fixture.h"
#include "media/gfx/dd_present.h"
#include "media/gfx/effects/mosaic_blur.h"
#include "media/gfx/effects/rotate_lens.h"
#include "media/gfx/effects/pixel_pass.h"

using namespace gfxtest;
using gfx::ScaleDown;
using gfx::ScaleUp;

namespace {
// Builds an opaque colour that differs for each x and y below 16: red is x*16+3, green y*16+5 and
// blue 7. For example, (1, 1) gives 0xFF131507, so each mosaic block can be told apart by its
// source corner.
uint32_t Distinct(int x, int y) { return 0xFF000000u | uint32_t(x * 16 + 3) << 16 | uint32_t(y * 16 + 5) << 8 | 7; }
}  // namespace

TEST_F(GfxTest, MosaicBlocksFromTheTopLeft) {
    ResetGraphics();
    BuildBitmapTable();
    ASSERT_TRUE(InitAll(1, 32, 1));
    Surf src(12, 12), dst(14, 14, DTMEMORYTYPE_SYSTEM, 0x11111111);
    // The source keeps byte 3 at zero, so the expected values below, which carry Distinct's 0xFF,
    // show that the mosaic writes 255 there.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) SetRaw(&src.sd, x, y, Distinct(x, y) & 0x00FFFFFF);
    // 10 x 10 at (2, 3) from (1, 1), block 4: blocks of 4, 4 and 2 each way.
    EXPECT_TRUE(DDBltMosaic(&dst.sd, 2, 3, 10, 10, 4, &src.sd, 1, 1, 0, nullptr));
    for (int j = 0; j < 14; ++j)
        for (int i = 0; i < 14; ++i) {
            const int ri = i - 2, rj = j - 3;
            uint32_t want = 0x11111111;
            // Each pixel of the rectangle takes the source pixel at its block's top-left corner,
            // offset by the source origin (1, 1). For example, destination (7, 8) has ri = 5 and
            // rj = 5, which gives block corner 4, 4 and source (5, 5); pixels outside the 10 x 10
            // rectangle keep the fill.
            if (ri >= 0 && ri < 10 && rj >= 0 && rj < 10) want = Distinct(1 + ri / 4 * 4, 1 + rj / 4 * 4);
            ASSERT_EQ(Raw(&dst.sd, i, j), want) << i << "," << j;
        }
    // Block 1 is the identity (byte 3 set to 255); block 0 and a negative block draw nothing.
    Surf id(12, 12);
    EXPECT_TRUE(DDBltMosaic(&id.sd, 0, 0, 12, 12, 1, &src.sd, 0, 0, 0, nullptr));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(Raw(&id.sd, x, y), Distinct(x, y));
    // The refill lets a draw by block 0 or -3 show, and both calls must still return true.
    FillRaw(&id.sd, 5);
    EXPECT_TRUE(DDBltMosaic(&id.sd, 0, 0, 12, 12, 0, &src.sd, 0, 0, 0, nullptr));
    EXPECT_TRUE(DDBltMosaic(&id.sd, 0, 0, 12, 12, -3, &src.sd, 0, 0, 0, nullptr));
    EXPECT_EQ(Raw(&id.sd, 4, 4), 5u);
    // Flag 1 skips a block whose top-left pixel has alpha 0, whatever the rest holds.
    FillRaw(&id.sd, 5);
    // This sample, at the second block's corner, is the only opaque one, because the loop above
    // left byte 3 zero in every other source pixel.
    SetRaw(&src.sd, 4, 0, 0xFF000000u);
    // Two blocks of 4 span 8 x 4. The first corner (0, 0) has alpha 0 and is skipped, while the
    // second corner (4, 0) is opaque and its colour fills the whole block, including (5, 1), whose
    // own source alpha is 0.
    EXPECT_TRUE(DDBltMosaic(&id.sd, 0, 0, 8, 4, 4, &src.sd, 0, 0, 1, nullptr));
    EXPECT_EQ(Raw(&id.sd, 0, 0), 5u);
    EXPECT_EQ(Raw(&id.sd, 5, 1), 0xFF000000u);
}

TEST_F(GfxTest, MosaicDirectDraw16AveragesAndKey) {
    ResetGraphics();
    BuildBitmapTable();
    ASSERT_TRUE(InitAll(0, 16, 0));
    // The copy of the surface layout gives rs, gs and bs as channel shifts, and rm, gm and bm as
    // masks that also serve as the maxima for ScaleUp and ScaleDown.
    const gfx::PixelLayout l = g_SurfLayout;
    auto pack = [&](uint32_t r, uint32_t g, uint32_t b) { return r << l.rs | g << l.gs | b << l.bs; };
    // The expected channel value after widening to 0..255 and narrowing back, the round trip the
    // DirectDraw 16 mosaic makes.
    auto trip = [](uint32_t c, int max) { return ScaleDown(ScaleUp(c, max), max); };
    // Block 1: every channel value through the 0..255 round trip.
    Surf src(64, 1), dst(64, 1);
    // Each channel gets x masked by its own maximum, so across the 64 pixels every channel sees
    // each value its mask allows.
    for (int x = 0; x < 64; ++x) SetRaw(&src.sd, x, 0, pack(uint32_t(x) & uint32_t(l.rm), uint32_t(x) & uint32_t(l.gm), uint32_t(x) & uint32_t(l.bm)));
    EXPECT_TRUE(DDBltMosaic(&dst.sd, 0, 0, 64, 1, 1, &src.sd, 0, 0, 0, nullptr));
    for (uint32_t x = 0; x < 64; ++x)
        ASSERT_EQ(Raw(&dst.sd, int(x), 0), pack(trip(x & uint32_t(l.rm), l.rm), trip(x & uint32_t(l.gm), l.gm),
                                               trip(x & uint32_t(l.bm), l.bm)));
    // A 2 x 2 block of key pixels: skipped with flag 1, averaged with flag 0.
    const uint32_t key = g_DD.dwColorKey;
    Surf keys(2, 2, 0, key), out(2, 2, 0, 0x1234);
    // With flag 1, a block made only of key pixels leaves the destination at 0x1234.
    EXPECT_TRUE(DDBltMosaic(&out.sd, 0, 0, 2, 2, 2, &keys.sd, 0, 0, 1, nullptr));
    EXPECT_EQ(Raw(&out.sd, 1, 1), 0x1234u);
    // With flag 0, the key pixels are averaged like any other colour, which gives the key's
    // channels after the round trip.
    EXPECT_TRUE(DDBltMosaic(&out.sd, 0, 0, 2, 2, 2, &keys.sd, 0, 0, 0, nullptr));
    const gfx::fx::Rgb k = gfx::fx::Channels(key, l);
    EXPECT_EQ(Raw(&out.sd, 1, 1), pack(trip(k.r, l.rm), trip(k.g, l.gm), trip(k.b, l.bm)));
    // With flag 1 the key pixels of a mixed block are left out of the average.
    SetRaw(&keys.sd, 0, 0, pack(l.rm, 0, 0));
    SetRaw(&keys.sd, 1, 0, pack(0, 0, l.bm));
    // The block now holds full red, full blue and two key pixels. Flag 1 averages only the first
    // two, so red and blue are each (255 + 0) / 2 = 127 with the remainder dropped, and green is
    // 0.
    EXPECT_TRUE(DDBltMosaic(&out.sd, 0, 0, 2, 2, 2, &keys.sd, 0, 0, 1, nullptr));
    EXPECT_EQ(Raw(&out.sd, 0, 1), pack(ScaleDown(127, l.rm), 0, ScaleDown(127, l.bm)));
}

TEST_F(GfxTest, MosaicDirectDraw8And32) {
    {
        ResetGraphics();
        BuildBitmapTable();
        ASSERT_TRUE(InitAll(0, 8, 0));
        Surf src(4, 4, 0, 9), dst(4, 4, 0, 1);
        // The key sits at (2, 0), the top-left corner of the second 2 x 2 block.
        SetRaw(&src.sd, 2, 0, g_DD.dwColorKey);
        EXPECT_TRUE(DDBltMosaic(&dst.sd, 0, 0, 4, 4, 2, &src.sd, 0, 0, 1, nullptr));
        EXPECT_EQ(Raw(&dst.sd, 1, 1), 9u);
        EXPECT_EQ(Raw(&dst.sd, 3, 1), 1u);  // key at the block's corner
    }
    {
        ResetGraphics();
        BuildBitmapTable();
        ASSERT_TRUE(InitAll(0, 32, 0));
        Surf src(2, 1, 0, 0x00102030), dst(2, 1, 0, 0x7F000000);
        SetRaw(&src.sd, 1, 0, 0xAA305071);
        // A single block covers both pixels. Byte by byte: (0x10 + 0x30) / 2 = 0x20, (0x20 + 0x50)
        // / 2 = 0x38 and (0x30 + 0x71) / 2 = 0x50, while byte 3 stays at the destination's 0x7F.
        EXPECT_TRUE(DDBltMosaic(&dst.sd, 0, 0, 2, 1, 2, &src.sd, 0, 0, 0, nullptr));
        EXPECT_EQ(Raw(&dst.sd, 1, 0), 0x7F203850u);  // bytes 0..2 averaged, byte 3 kept
    }
}

TEST_F(GfxTest, MosaicColourAdditionAndFullScreen) {
    // Both parameters carry the colour 0xFF102030 and differ only in the mode number, 7 or 4.
    DDBLTPARAM add{0xFF102030, 7}, modulate{0xFF102030, 4};
    {
        ResetGraphics();
        BuildBitmapTable();
        ASSERT_TRUE(InitAll(1, 32, 1));
        Surf src(2, 2, DTMEMORYTYPE_SYSTEM, 0x00F01010), dst(2, 2);
        // Mode 7 adds the parameter's channels with a ceiling of 255: red 0xF0 + 0x10 saturates to
        // 0xFF, green 0x10 + 0x20 = 0x30, blue 0x10 + 0x30 = 0x40, and byte 3 becomes 0xFF.
        EXPECT_TRUE(DDBltMosaic(&dst.sd, 0, 0, 2, 2, 2, &src.sd, 0, 0, 0, &add));
        EXPECT_EQ(Raw(&dst.sd, 1, 1), 0xFFFF3040u);
        // Here mode 4 leaves the source colour unchanged and sets byte 3 to 0xFF.
        EXPECT_TRUE(DDBltMosaic(&dst.sd, 0, 0, 2, 2, 2, &src.sd, 0, 0, 0, &modulate));
        EXPECT_EQ(Raw(&dst.sd, 1, 1), 0xFFF01010u);
    }
    // Only the back buffer's expected value below depends on the screen argument.
    for (int screen : {1, 0}) {
        ResetGraphics();
        BuildBitmapTable();
        ASSERT_TRUE(InitAll(1, 16, screen));
        const gfx::PixelLayout l = g_SurfLayout;
        const uint32_t px = 30u << l.rs | 3u << l.gs | 1u << l.bs;  // alpha bit clear, bit 13 set
        Surf src(2, 2, DTMEMORYTYPE_SYSTEM, px), tex(2, 2);
        // The parameter's bytes 0x10, 0x20 and 0x30 are narrowed to the surface's channel ranges
        // and added to 30, 3 and 1, and red is expected to end at 31.
        const uint32_t r = 31, g = 3 + ScaleDown(0x20, l.gm), b = 1 + ScaleDown(0x30, l.bm);
        // Flag 1 still draws this block although its alpha bit is clear, and the result has the
        // alpha bit set.
        EXPECT_TRUE(DDBltMosaic(&tex.sd, 0, 0, 2, 2, 2, &src.sd, 0, 0, 1, &add));
        EXPECT_EQ(Raw(&tex.sd, 1, 1), r << l.rs | g << l.gs | b << l.bs | 1u << l.as);
        EXPECT_TRUE(DDBltMosaic(&tex.sd, 0, 0, 2, 2, 2, &src.sd, 0, 0, 1, nullptr));
        EXPECT_EQ(Raw(&tex.sd, 1, 1), px);  // copied as it is
        EXPECT_TRUE(DDBltMosaic(&g_BackBuffer, 0, 0, 2, 2, 2, &src.sd, 0, 0, 1, &add));
        if (screen == 0) {
            const gfx::PixelLayout& bl = g_BackLayout;
            // With screen 0, the back buffer has its own layout, in which the expected green is
            // doubled and no alpha bit is set.
            EXPECT_EQ(Raw(&g_BackBuffer, 1, 1), r << bl.rs | g * 2 << bl.gs | b << bl.bs);
        } else {
            EXPECT_EQ(Raw(&g_BackBuffer, 1, 1), r << l.rs | g << l.gs | b << l.bs | 1u << l.as);
        }
    }
}

TEST_F(GfxTest, MosaicSourcePartlyOutsideTheImage) {
    for (int d3d : {1, 0}) {
        for (int bpp : {8, 16, 32}) {
            if (d3d && bpp == 8) continue;
            ResetGraphics();
            BuildBitmapTable();
            ASSERT_TRUE(InitAll(d3d, bpp, d3d));
            // v sets every bit of the pixel at 16 and 32 bits, and is index 9 at 8 bits.
            const uint32_t v = bpp == 8 ? 9u : bpp == 16 ? 0xFFFFu : 0xFFFFFFFFu;
            Surf src(6, 6, DTMEMORYTYPE_SYSTEM, v), dst(16, 16, DTMEMORYTYPE_SYSTEM, 0);
            // Blocks of 4 from (-5, 3) over 16 x 16: only samples inside the image are read.
            EXPECT_TRUE(DDBltMosaic(&dst.sd, 0, 0, 16, 16, 4, &src.sd, -5, 3, 0, nullptr));
            EXPECT_EQ(Raw(&dst.sd, 0, 0), 0u) << bpp;  // corner at (-5, 3): skipped or nothing to average
            // DirectDraw 32 keeps the destination's byte 3.
            const uint32_t in = !d3d && bpp == 32 ? 0x00FFFFFFu : v;
            EXPECT_EQ(Raw(&dst.sd, 8, 0), in) << bpp;  // corner at (3, 3)
            // Destination row 15 lies in the block that starts at source row 15, wholly below the
            // image.
            EXPECT_EQ(Raw(&dst.sd, 8, 15), 0u) << bpp;
            // Corner (-1, 3): the average takes its inside column; the others skip it.
            EXPECT_EQ(Raw(&dst.sd, 4, 0), !d3d && bpp != 8 ? in : 0u) << bpp;
        }
    }
}

TEST_F(GfxTest, BlurBoxAndRadiusZero) {
    ASSERT_TRUE(InitAll(1, 32, 1));
    Surf src(3, 3), dst(5, 5, DTMEMORYTYPE_SYSTEM, 0x11111111);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) SetRaw(&src.sd, x, y, 0x00000000u | uint32_t(x * 40 + y * 8) << 16 | 12u * uint32_t(y));
    // Radius 1 gives a 2 x 2 box made of the pixel and its neighbours above and to the left,
    // clipped to the 3 x 3 rectangle. Byte 3 of the output becomes 0xFF even though the source has
    // it at 0.
    EXPECT_TRUE(DDBltBlur(&dst.sd, 1, 1, 3, 3, 1, 1, &src.sd, 0, 0, 0, nullptr));
    auto r = [&](int x, int y) { return uint32_t(x * 40 + y * 8); };
    auto b = [&](int y) { return 12u * uint32_t(y); };
    EXPECT_EQ(Raw(&dst.sd, 1, 1), 0xFF000000u | r(0, 0) << 16);  // the corner takes itself only
    // Destination (3, 3) reads source (2, 2): red is (48 + 88 + 56 + 96) / 4 = 72 and blue is (12
    // + 12 + 24 + 24) / 4 = 18, which equals (12 + 24) / 2.
    EXPECT_EQ(Raw(&dst.sd, 3, 3), 0xFF000000u | (r(1, 1) + r(2, 1) + r(1, 2) + r(2, 2)) / 4 << 16 | (b(1) + b(2)) / 2);
    EXPECT_EQ(Raw(&dst.sd, 2, 1), 0xFF000000u | (r(0, 0) + r(1, 0)) / 2 << 16);
    EXPECT_EQ(Raw(&dst.sd, 0, 0), 0x11111111u);
    FillRaw(&dst.sd, 0x11111111);
    // A zero or negative radius on either axis leaves the box empty, so nothing is written, yet
    // the call returns true.
    for (auto [rx, ry] : {std::pair{0, 1}, {1, 0}, {-1, 2}}) {
        EXPECT_TRUE(DDBltBlur(&dst.sd, 1, 1, 3, 3, rx, ry, &src.sd, 0, 0, 0, nullptr));
        EXPECT_EQ(Raw(&dst.sd, 2, 2), 0x11111111u);
    }
}

TEST_F(GfxTest, BlurFlagLeavesTransparentOut) {
    ASSERT_TRUE(InitAll(1, 32, 1));
    Surf src(2, 2, DTMEMORYTYPE_SYSTEM, 0x00FF0000), dst(2, 2, DTMEMORYTYPE_SYSTEM, 0x22222222);
    // This is the only source pixel whose byte 3 is nonzero, and its 0x80 still counts as opaque.
    SetRaw(&src.sd, 1, 1, 0x80000040);
    EXPECT_TRUE(DDBltBlur(&dst.sd, 0, 0, 2, 2, 1, 1, &src.sd, 0, 0, 1, nullptr));
    EXPECT_EQ(Raw(&dst.sd, 0, 0), 0x22222222u);  // transparent centre untouched
    EXPECT_EQ(Raw(&dst.sd, 1, 1), 0xFF000040u);  // only the opaque sample
    EXPECT_TRUE(DDBltBlur(&dst.sd, 0, 0, 2, 2, 1, 1, &src.sd, 0, 0, 0, nullptr));
    EXPECT_EQ(Raw(&dst.sd, 1, 1), 0xFFBF0010u);  // (3 x 255) / 4 red, 64 / 4 blue
}

namespace {
// The blur as a direct sum over the box, for comparison.
void DirectBlur(gfx::cImage& d, const gfx::cImage& s, int bytes, int x, int y, int w, int h, int rx, int ry, int sx,
                int sy, const std::function<bool(uint32_t)>& transparent,
                const std::function<uint32_t(uint32_t, uint32_t, uint32_t, uint32_t)>& pack,
                const std::function<gfx::fx::Rgb(uint32_t)>& channels, int flag) {
    // At 16 bits only the low half of the value read is the colour, so it is masked before it is
    // compared or unpacked.
    auto get = [&](const gfx::cImage& im, int px, int py) { return bytes == 2 ? im.Get(px, py) & 0xFFFF : im.Get(px, py); };
    auto inSrc = [&](int px, int py) { return px >= 0 && py >= 0 && px < s.Width() && py < s.Height(); };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (x + i < 0 || y + j < 0 || x + i >= d.Width() || y + j >= d.Height()) continue;
            // With flag 1, a pixel whose own source sample is outside the source or transparent is
            // left as it was.
            if (flag == 1 && (!inSrc(sx + i, sy + j) || transparent(get(s, sx + i, sy + j)))) continue;
            uint32_t sr = 0, sg = 0, sb = 0, n = 0;
            // On each axis the box runs from -r to r - 1, which is 2r samples. With rx = 2 it
            // takes dx = -2, -1, 0 and 1, so it reaches further left and up than right and down.
            for (int dy = -ry; dy < ry; ++dy)
                for (int dx = -rx; dx < rx; ++dx) {
                    // Samples are clipped to the w x h rectangle itself, not to the destination
                    // image, so source pixels beyond the rectangle's edge never count.
                    if (i + dx < 0 || i + dx >= w || j + dy < 0 || j + dy >= h) continue;
                    if (!inSrc(sx + i + dx, sy + j + dy)) continue;
                    const uint32_t p = get(s, sx + i + dx, sy + j + dy);
                    if (flag == 1 && transparent(p)) continue;
                    const gfx::fx::Rgb c = channels(p);
                    sr += c.r, sg += c.g, sb += c.b, ++n;
                }
            // The sums are divided with truncation, and a pixel whose box held no sample is left
            // unchanged. pack receives the old destination pixel so that DirectDraw 32 can keep
            // its byte 3.
            if (n) d.Set(x + i, y + j, pack(sr / n, sg / n, sb / n, get(d, x + i, y + j)));
        }
}
}  // namespace

TEST_F(GfxTest, BlurSumsEqualDirectSums) {
    struct Mode {
        int d3d, bpp;
    };
    for (const Mode m : {Mode{1, 16}, Mode{1, 32}, Mode{0, 16}, Mode{0, 32}}) {
        ResetGraphics();
        BuildBitmapTable();
        ASSERT_TRUE(InitAll(m.d3d, m.bpp, m.d3d));
        const gfx::PixelLayout l = g_SurfLayout;
        const uint32_t key = g_DD.dwColorKey;
        const int bytes = m.bpp / 8;
        // A pixel counts as transparent in Direct3D 16 when bits 15 and 13 are both clear, in
        // Direct3D 32 when byte 3 is zero, and in DirectDraw when it equals the colour key.
        std::function<bool(uint32_t)> transparent = [&](uint32_t p) {
            if (!m.d3d) return p == key;
            return m.bpp == 16 ? (p & 0xA000u) == 0 : (p >> 24) == 0;
        };
        std::function<gfx::fx::Rgb(uint32_t)> channels = [&](uint32_t p) {
            return m.bpp == 32 ? gfx::fx::Rgb{p >> 16 & 255, p >> 8 & 255, p & 255} : gfx::fx::Channels(p, l);
        };
        std::function<uint32_t(uint32_t, uint32_t, uint32_t, uint32_t)> pack = [&](uint32_t r, uint32_t g, uint32_t b,
                                                                                  uint32_t old) {
            // Direct3D output is always opaque, while DirectDraw 32 keeps byte 3 of the pixel it
            // replaces.
            if (m.bpp == 32) return (m.d3d ? 0xFF000000u : old & 0xFF000000u) | r << 16 | g << 8 | b;
            return r << l.rs | g << l.gs | b << l.bs | (m.d3d ? 1u << l.as : 0u);
        };
        std::mt19937 rng(uint32_t(m.bpp * 10 + m.d3d));
        Surf src(20, 14), dst(24, 16), want(24, 16);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 20; ++x) {
                uint32_t p = rng();
                if (bytes == 2) p &= 0xFFFF;
                // In Direct3D 32, about one pixel in four gets byte 3 cleared and the rest get
                // 0xFF.
                if (m.bpp == 32 && m.d3d) p = (rng() & 3) ? p | 0xFF000000u : p & 0x00FFFFFFu;
                // In DirectDraw, about one pixel in four becomes the colour key.
                if (!m.d3d && (rng() & 3) == 0) p = key;
                SetRaw(&src.sd, x, y, p);
            }
        // Rectangles partly outside the source image and the destination:
        // a little, and far enough that the first rows written lie more than
        // the radius below the rectangle's top and the first columns' boxes
        // hold no sample at small radii.
        struct Place {
            int x, y, w, h, sx, sy;
        };
        // In the second place, the first destination row written is j = 9, and source columns
        // -12..-1 of the rectangle lie outside the image.
        for (const Place& pl : {Place{9, -1, 18, 12, 3, -2}, Place{2, -9, 18, 22, -12, -4}})
            for (int radius = 1; radius <= 24; ++radius)
                for (int flag : {0, 1}) {
                    const uint32_t fill = bytes == 2 ? 0x1234u : 0x56123456u;
                    FillRaw(&dst.sd, fill);
                    FillRaw(&want.sd, fill);
                    // ry sweeps 1..24 in a different order from rx, so the boxes are rarely
                    // square: radius 1 gives ry 8, and radius 4 gives 6.
                    const int rx = radius, ry = (radius * 7) % 24 + 1;
                    EXPECT_TRUE(DDBltBlur(&dst.sd, pl.x, pl.y, pl.w, pl.h, rx, ry, &src.sd, pl.sx, pl.sy, flag, nullptr));
                    DirectBlur(Img(&want.sd), Img(&src.sd), bytes, pl.x, pl.y, pl.w, pl.h, rx, ry, pl.sx, pl.sy,
                               transparent, pack, channels, flag);
                    for (int y = 0; y < 16; ++y)
                        for (int x = 0; x < 24; ++x)
                            ASSERT_EQ(Raw(&dst.sd, x, y), Raw(&want.sd, x, y))
                                << m.d3d << "/" << m.bpp << " at " << pl.x << "," << pl.y << " r" << rx << "x" << ry
                                << " flag " << flag << " at " << x << "," << y;
                }
        // Boxes of more than 4104 samples take the plain division, fewer the
        // reciprocal: a large box over a larger picture crosses that count.
        Surf big(80, 64), bigDst(80, 64), bigWant(80, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 80; ++x) {
                uint32_t p = rng() | (bytes == 2 ? 0x8000u : 0xFF000000u);
                if (bytes == 2) p &= 0xFFFF;
                // About one pixel in eight is made transparent: Direct3D 16 clears bits 15 and 13
                // through 0x5FFF, Direct3D 32 clears byte 3, and DirectDraw uses the key.
                if ((rng() & 7) == 0) p = m.d3d ? (bytes == 2 ? p & 0x5FFFu : p & 0x00FFFFFFu) : key;
                SetRaw(&big.sd, x, y, p);
            }
        FillRaw(&bigDst.sd, 0);
        FillRaw(&bigWant.sd, 0);
        // rx = 37 and ry = 36 allow 74 columns and, once clipped to the 62 rows, 62 rows, for 4588
        // samples in the middle. The box at (0, 0) keeps only 37 x 36 = 1332, so both sides of
        // 4104 are reached.
        EXPECT_TRUE(DDBltBlur(&bigDst.sd, 0, 0, 78, 62, 37, 36, &big.sd, 1, 1, 1, nullptr));
        DirectBlur(Img(&bigWant.sd), Img(&big.sd), bytes, 0, 0, 78, 62, 37, 36, 1, 1, transparent, pack, channels, 1);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(Raw(&bigDst.sd, x, y), Raw(&bigWant.sd, x, y)) << m.d3d << "/" << m.bpp << " at " << x << "," << y;
    }
}

// A run no one watches (DDSetFramesWatched(false), the headless replay
// check) puts no pixels into the surfaces: the software pixel effects leave
// the destination as it was and report what they report when they draw.
TEST_F(GfxTest, UnwatchedPixelEffectsLeaveTheTargetAndReportAsDrawn) {
    struct Mode {
        int d3d, bpp, screen;
    };
    for (const Mode m : {Mode{1, 32, 1}, Mode{0, 32, 0}}) {
        SCOPED_TRACE(m.d3d ? "Direct3D" : "DirectDraw");
        ResetGraphics();
        BuildBitmapTable();
        ASSERT_TRUE(InitAll(m.d3d, m.bpp, m.screen));
        Surf src(64, 48), dst(64, 48, DTMEMORYTYPE_SYSTEM, 0x11223344);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) SetRaw(&src.sd, x, y, Distinct(x % 12, y % 12));
        const std::function<bool()> effects[] = {
            [&] { return DDBltLens(&dst.sd, 32, 24, 30, 40, &src.sd, 32, 24, 0, 1, nullptr); },
            [&] { return DDBltMosaic(&dst.sd, 0, 0, 64, 48, 4, &src.sd, 0, 0, 0, nullptr); },
            [&] { return DDBltBlur(&dst.sd, 0, 0, 64, 48, 2, 2, &src.sd, 0, 0, 0, nullptr); },
        };
        for (const auto& draw : effects) {
            // Watching is off only around this one call and is restored before the checks, so the
            // second draw below runs watched.
            DDSetFramesWatched(false);
            const bool unwatched = draw();
            DDSetFramesWatched(true);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) ASSERT_EQ(Raw(&dst.sd, x, y), 0x11223344u) << x << "," << y;
            // The return value must be the same whether the frame was watched or not.
            EXPECT_EQ(unwatched, draw());
            EXPECT_NE(Raw(&dst.sd, 32, 24), 0x11223344u) << "watched, it draws";
            // The refill makes the next effect start from the same untouched value.
            FillRaw(&dst.sd, 0x11223344);
        }
    }
}
