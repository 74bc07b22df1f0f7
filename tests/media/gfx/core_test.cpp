/*
 * Checks the pixel core: per-format encoding and decoding, the two sampling rules, texture-stage
 * operations and source-alpha blending. It then compares the fast paths of DrawQuad, CopyRect and
 * StretchTrunc with their general or per-pixel paths on random cases, pixel for pixel, through
 * cImage equality. Every generator has a fixed seed, so each run draws the same cases and a
 * failing case number can be replayed. The last test covers how a large pixel block is reused
 * after an image releases it, and requires that block to come back zeroed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "media/gfx/pixel_ops.h"
#include "media/gfx/quad.h"

using namespace gfx;

TEST(PixelCore, ConversionsPerFormat) {
    struct Case {
        PixelFormat f;
        // Argb values are written alpha first, then red, green and blue: XRGB8888 turns {7, 1, 2,
        // 3} into 0x010203.
        Argb in;
        // RGB565 {0, 8, 4, 8}: 8*31/255 and 4*63/255 both round to 1, giving 1<<11 | 1<<5 | 1 =
        // 0x0821; decoding widens the 1s back to 8 and 4.
        uint32_t px;
        // Formats without alpha decode with alpha 255. In ARGB1555, alpha 100 leaves the top bit
        // clear, so the decoded alpha is 0.
        Argb back;
    } cases[] = {
        {PixelFormat::RGB565, {255, 255, 0, 0}, 0xF800, {255, 255, 0, 0}},
        {PixelFormat::RGB565, {0, 8, 4, 8}, 0x0821, {255, 8, 4, 8}},  // 8*31/255 rounds to 1; alpha dropped
        {PixelFormat::ARGB1555, {255, 0, 255, 0}, 0x83E0, {255, 0, 255, 0}},
        {PixelFormat::ARGB1555, {100, 132, 0, 0}, 0x4000, {0, 132, 0, 0}},  // 132 -> 16 -> widened 132
        {PixelFormat::XRGB8888, {7, 1, 2, 3}, 0x010203, {255, 1, 2, 3}},
        {PixelFormat::ARGB8888, {7, 1, 2, 3}, 0x07010203, {7, 1, 2, 3}},
        {PixelFormat::RGB888, {0, 9, 8, 7}, 0x090807, {255, 9, 8, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.f));
        EXPECT_EQ(EncodePixel(c.f, c.in), c.px);
        EXPECT_EQ(DecodePixel(c.f, c.px), c.back);
    }
    // The game's own rule and its inverse truncate.
    EXPECT_EQ(ScaleDown(255, 31), 31u);
    EXPECT_EQ(ScaleDown(8, 31), 0u);
    // 1*255/31 is 8.2, which truncates to 8.
    EXPECT_EQ(ScaleUp(1, 31), 8u);
    // A 1555 word becomes a 565 word: the top bit is dropped, red moves up one bit, the 5-bit
    // green 16 becomes the 6-bit 32, and blue stays 3.
    EXPECT_EQ(SurfToBack565(0x8000 | 31 << 10 | 16 << 5 | 3), uint32_t(31 << 11 | 32 << 5 | 3));
    EXPECT_EQ(LayoutOf(PixelFormat::RGB565), (PixelLayout{11, 5, 0, 16, 31, 63, 31, 0}));
}

namespace {
// Each texel's low byte is y*16+x, so the colour written to a target names the source column that
// was sampled.
cImage Ramp(PixelFormat f, int w, int h) {
    cImage img(f, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, uint32_t(0xFF000000u | (y * 16 + x)));
    return img;
}
std::vector<int> RowTexels(const cImage& img, int w) {
    std::vector<int> r;
    for (int x = 0; x < w; ++x) r.push_back(int(img.Get(x, 0) & 0xFF));
    return r;
}
}  // namespace

TEST(PixelCore, TwoSamplingRules) {
    // Four opaque texels, 0 to 3, in one row.
    const cImage src = Ramp(PixelFormat::ARGB8888, 4, 1);
    struct Case {
        int sw, w;
        std::vector<int> trunc, centre;
    } cases[] = {{4, 3, {0, 1, 2}, {0, 2, 3}}, {3, 4, {0, 0, 1, 2}, {0, 1, 1, 2}}, {-4, 3, {3, 2, 1}, {3, 2, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sw);
        // A negative source width starts from the right edge, at column 4.
        const int sx = c.sw < 0 ? 4 : 0;
        cImage a(PixelFormat::ARGB8888, c.w, 1), b(PixelFormat::ARGB8888, c.w, 1);
        StretchTrunc(a, 0, 0, c.w, 1, src, sx, 0, c.sw, 1);
        QuadParams q;
        q.texture = &src;
        // Blending is off, so the sampled texel is written as it is and its low byte reaches the
        // target.
        q.blend = false;
        BlitQuadVertices(q.v, 0, 0, c.w, 1, sx, 0, c.sw, 1);
        DrawQuad(b, q);
        EXPECT_EQ(RowTexels(a, c.w), c.trunc);
        EXPECT_EQ(RowTexels(b, c.w), c.centre);
    }
}

TEST(PixelCore, StageOperationsAndBlend) {
    // Texture is the first argument and diffuse the second: SELECTARG1 yields tex, while
    // SELECTARG2 and DISABLE yield dif.
    const Argb tex{200, 100, 50, 255}, dif{128, 255, 100, 10};
    struct Case {
        int op;
        Argb expect;  // colour op and alpha op both set to op
    } cases[] = {
        {TOP_DISABLE, {128, 255, 100, 10}},  {TOP_SELECTARG1, {200, 100, 50, 255}},
        {TOP_SELECTARG2, {128, 255, 100, 10}}, {TOP_MODULATE, {100, 100, 20, 10}},
        {TOP_ADD, {255, 255, 150, 255}},      {TOP_SUBTRACT, {72, 0, 0, 245}},
        {TOP_BLENDFACTORALPHA, {164, 177, 75, 133}},  // factor alpha 0x80
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        StageState st;
        st.colorOp = st.alphaOp = c.op;
        // The top byte 0x80 is the factor alpha that BLENDFACTORALPHA weights by; the other
        // operations ignore the factor.
        st.tfactor = 0x80000000;
        EXPECT_EQ(StageColor(st, tex, dif), c.expect);
    }
    EXPECT_EQ(BlendSrcAlpha({255, 1, 2, 3}, {0, 9, 9, 9}), (Argb{255, 1, 2, 3}));
    // A source alpha of 0 leaves the destination whole, its alpha 7 included.
    EXPECT_EQ(BlendSrcAlpha({0, 1, 2, 3}, {7, 9, 9, 9}), (Argb{7, 9, 9, 9}));
    // Alpha is blended by the same weight as colour: 128*128/255 + 255*127/255 is 64 + 127 = 191.
    // Red becomes 128 and blue 127.
    EXPECT_EQ(BlendSrcAlpha({128, 255, 0, 0}, {255, 0, 0, 255}), (Argb{191, 128, 0, 127}));
}

TEST(PixelCore, QuadFastPathEqualsGeneralPath) {
    std::mt19937 rng(7);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const PixelFormat fmts[] = {PixelFormat::ARGB8888, PixelFormat::ARGB1555, PixelFormat::RGB565};
    for (int n = 0; n < 300; ++n) {
        // Textures alternate between ARGB8888 and ARGB1555, while targets take any of the three
        // formats.
        const PixelFormat tf = fmts[n % 2], df = fmts[rnd(0, 2)];
        cImage tex(tf, rnd(1, 9), rnd(1, 9));
        for (int y = 0; y < tex.Height(); ++y)
            for (int x = 0; x < tex.Width(); ++x) tex.Set(x, y, uint32_t(rng()));
        cImage a(df, 24, 20);
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) a.Set(x, y, uint32_t(rng()));
        // b starts as an exact copy of a, so any difference comes from the path taken.
        cImage b = a;
        QuadParams q;
        q.texture = &tex;
        q.diffuse = uint32_t(rng());
        q.stage.colorOp = rnd(1, 4);
        q.stage.alphaOp = rnd(1, 4);
        q.blend = rnd(0, 1);
        // Negative widths and heights produce mirrored quads; positions run past the target edges
        // on both sides.
        const int x = rnd(-6, 20), y = rnd(-6, 18), w = rnd(-12, 14), h = rnd(-12, 14);
        // Source coordinates fall on quarter texels, so sampling lands between texel edges.
        const double sx = rnd(-40, 40) / 4.0, sy = rnd(-40, 40) / 4.0, sw = rnd(-60, 60) / 4.0, sh = rnd(-60, 60) / 4.0;
        BlitQuadVertices(q.v, x, y, w, h, sx, sy, sw, sh);
        DrawQuad(a, q, QuadPath::Auto);
        DrawQuad(b, q, QuadPath::General);
        ASSERT_TRUE(a == b) << "case " << n;
    }
}

// Quads wider than one run of texel columns (512 pixels): those a few runs
// wide are drawn row by row, each row whole, and give the pixels of the
// general path; stretched, mirrored, keyed and blended alike.
TEST(PixelCore, WideQuadsEqualTheGeneralPath) {
    std::mt19937 rng(11);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const PixelFormat targets[] = {PixelFormat::XRGB8888, PixelFormat::ARGB8888, PixelFormat::RGB565,
                                   PixelFormat::ARGB1555};
    for (int n = 0; n < 48; ++n) {
        const PixelFormat tf = n % 2 ? PixelFormat::ARGB1555 : PixelFormat::ARGB8888;
        // Targets change every second case, so each target meets both texture formats.
        const PixelFormat df = targets[n / 2 % 4];
        cImage tex(tf, rnd(1, 700), rnd(1, 5));
        for (int y = 0; y < tex.Height(); ++y)
            for (int x = 0; x < tex.Width(); ++x) {
                uint32_t v = uint32_t(rng());
                // Setting 0xFF000000 and 0x8000 marks the texel opaque under both texture formats.
                if (n % 3 == 0) v |= 0xFF008000u;                    // opaque
                // Keyed cases hold texels that are either opaque or all zero; the third class
                // keeps random bits.
                if (n % 3 == 1) v = rng() & 1 ? v | 0xFF008000u : 0;  // keyed
                tex.Set(x, y, v);
            }
        cImage a(df, 2400, 6);
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) a.Set(x, y, uint32_t(rng()));
        cImage b = a;
        QuadParams q;
        q.texture = &tex;
        q.blend = rnd(0, 3) != 0;
        q.diffuse = rnd(0, 1) ? 0xFFFFFFFFu : uint32_t(rng());
        q.stage.colorOp = rnd(1, 4);
        q.stage.alphaOp = rnd(1, 4);
        // Widths start at 513, so every quad is wider than one run of 512 columns.
        const int w = rnd(513, 2300), h = rnd(1, 6), x = rnd(-40, 100), y = rnd(-2, 3);
        // Two cases in three draw one texel per pixel across. The rest use a random source width,
        // mirrored or zero included; the source height is likewise random in half the cases.
        const int sw = rnd(0, 2) ? w : rnd(-900, 900), sh = rnd(0, 1) ? h : rnd(-6, 6);
        BlitQuadVertices(q.v, x, y, w, h, rnd(-5, 5), 0, sw, sh);
        DrawQuad(a, q, QuadPath::Auto);
        DrawQuad(b, q, QuadPath::General);
        ASSERT_TRUE(a == b) << "case " << n;
    }
}

// Turned, sheared and degenerate quads: the triangle walk's one run per row
// gives the pixels that testing every pixel of the bounding box gives,
// edges, corners and the top-left rule included.
TEST(PixelCore, QuadRowRunsEqualPerPixelTests) {
    std::mt19937 rng(23);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const PixelFormat fmts[] = {PixelFormat::ARGB8888, PixelFormat::ARGB1555, PixelFormat::RGB565,
                                PixelFormat::XRGB8888};
    for (int n = 0; n < 600; ++n) {
        const PixelFormat tf = fmts[n % 2], df = fmts[rnd(0, 3)];
        cImage tex(tf, rnd(1, 9), rnd(1, 9));
        for (int y = 0; y < tex.Height(); ++y)
            for (int x = 0; x < tex.Width(); ++x) tex.Set(x, y, uint32_t(rng()));
        cImage a(df, 28, 22);
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) a.Set(x, y, uint32_t(rng()));
        cImage b = a;
        QuadParams q;
        // Every seventh case draws without a texture, so only the diffuse colour reaches the
        // target.
        q.texture = n % 7 == 0 ? nullptr : &tex;
        q.diffuse = n % 3 ? 0xFFFFFFFFu : uint32_t(rng());
        q.blend = rnd(0, 1);
        // Corners on whole, half and quarter pixels, some shared or in line.
        for (QuadVertex& v : q.v)
            v = {float(rnd(-40, 150) / 4.0), float(rnd(-40, 120) / 4.0), float(rnd(-40, 40) / 4.0),
                 float(rnd(-40, 40) / 4.0)};
        // Sharing a corner turns the quad into a single triangle's outline.
        if (n % 11 == 0) q.v[3] = q.v[1];
        // Placing two corners on the same column puts an edge exactly on a vertical line.
        if (n % 13 == 0) q.v[2].x = q.v[0].x;
        DrawQuad(a, q, QuadPath::General);
        // The per-pixel path tests every pixel of the bounding box, which gives the reference
        // coverage for the row runs.
        DrawQuad(b, q, QuadPath::PerPixel);
        ASSERT_TRUE(a == b) << "case " << n;
    }
}

// The fast rows of 32-bit sprites (a row of opaque texels copied, a row of
// colour-keyed texels kept or replaced, stretched rows gathered first) give
// what the general path gives, on targets with and without alpha, whatever
// the targets' alpha bytes hold.
TEST(PixelCore, QuadFastRowsEqualTheGeneralPathForSprites) {
    std::mt19937 rng(11);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    enum Rows { kOpaque, kKeyed, kMixed, kAnyRow };
    for (int n = 0; n < 400; ++n) {
        const PixelFormat df = n % 2 ? PixelFormat::XRGB8888 : PixelFormat::ARGB8888;
        // Each row class comes up with both target formats, because the format alternates with n
        // and the class changes every second case.
        const Rows kind = Rows(n / 2 % 4);
        cImage tex(PixelFormat::ARGB8888, rnd(1, 12), rnd(1, 6));
        for (int y = 0; y < tex.Height(); ++y) {
            // Mixed textures choose a class for each row, so row types change within a single
            // quad.
            const Rows row = kind == kAnyRow ? Rows(rnd(0, 2)) : kind;
            for (int x = 0; x < tex.Width(); ++x) {
                uint32_t a = 255;
                if (row == kKeyed) a = rnd(0, 1) ? 255 : 0;
                // Alpha 128 is the one value that forces a real blend.
                if (row == kMixed) a = std::array<uint32_t, 3>{0, 128, 255}[size_t(rnd(0, 2))];
                tex.Set(x, y, a << 24 | (uint32_t(rng()) & 0xFFFFFFu));
            }
        }
        cImage a(df, 40, 12);
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) a.Set(x, y, uint32_t(rng()));
        cImage b = a;
        QuadParams q;
        q.texture = &tex;  // the stage passes the texel as it is, blended
        const bool stretched = rnd(0, 1);
        // Unstretched quads match the texture size exactly; stretched ones take a random size.
        const int w = stretched ? rnd(1, 36) : tex.Width(), h = stretched ? rnd(1, 10) : tex.Height();
        BlitQuadVertices(q.v, rnd(-4, 30), rnd(-2, 8), w, h, 0, 0, tex.Width(), tex.Height());
        DrawQuad(a, q, QuadPath::Auto);
        DrawQuad(b, q, QuadPath::General);
        ASSERT_TRUE(a == b) << "case " << n << (df == PixelFormat::XRGB8888 ? " XRGB" : " ARGB") << " rows " << kind
                            << (stretched ? " stretched" : "");
    }
}

TEST(PixelCore, QuadCoversExactlyTheBlitRectangle) {
    // A single white texel, stretched over the whole rectangle.
    cImage t(PixelFormat::ARGB8888, 1, 1);
    t.Set(0, 0, 0xFFFFFFFF);
    for (QuadPath p : {QuadPath::Auto, QuadPath::General}) {
        // The new target is taken to be all zero, so any non-zero pixel was drawn by the quad.
        cImage d(PixelFormat::XRGB8888, 6, 6);
        QuadParams q;
        q.texture = &t;
        // The rectangle starts at (1, 2) and is 3 by 2; only x 1 to 3 and y 2 to 3 may change,
        // which makes 6 pixels.
        BlitQuadVertices(q.v, 1, 2, 3, 2, 0, 0, 1, 1);
        DrawQuad(d, q, p);
        int covered = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool in = x >= 1 && x < 4 && y >= 2 && y < 4;
                covered += d.Get(x, y) != 0;
                EXPECT_EQ(d.Get(x, y) != 0, in) << x << "," << y;
            }
        EXPECT_EQ(covered, 6);
    }
}

TEST(PixelCore, CopyRectSkipRulesAndClipping) {
    struct Case {
        PixelFormat f;
        SkipRule rule;
        uint32_t skipped, kept;
    } cases[] = {
        {PixelFormat::Index8, {Skip::Key, 5}, 5, 6},
        {PixelFormat::ARGB1555, {Skip::Test16, 0}, 0x1FFF, 0x2000},
        {PixelFormat::ARGB8888, {Skip::Alpha0, 0}, 0x00FFFFFF, 0x01000000},
        {PixelFormat::RGB888, {Skip::Key, 0x102030}, 0x102030, 0x102031},
    };
    for (const Case& c : cases) {
        // In each case the first source pixel meets the skip rule and the second does not.
        cImage src(c.f, 2, 1), dst(c.f, 3, 2);
        src.Set(0, 0, c.skipped);
        src.Set(1, 0, c.kept);
        // The 0x77 fill shows which pixels the copy left alone.
        FillRect(dst, 0, 0, 3, 2, 0x77);
        // A 5 by 5 copy from a 2 by 1 source is cut to the overlap and still reports success.
        ASSERT_TRUE(CopyRect(dst, 1, 1, src, 0, 0, 5, 5, c.rule));
        EXPECT_EQ(dst.Get(1, 1), 0x77u);
        EXPECT_EQ(dst.Get(2, 1), c.kept);
        EXPECT_EQ(dst.Get(0, 0), 0x77u);
    }
    // Negative positions read and write only the overlapping part.
    cImage s(PixelFormat::Index8, 4, 4), d(PixelFormat::Index8, 4, 4);
    // Each pixel's value is y*4+x.
    for (int i = 0; i < 16; ++i) s.Set(i % 4, i / 4, i);
    // Both offsets are cut: destination (x, y) receives source (x+1, y-1), and row 0 has no source
    // row, so it stays 0. Destination (2, 3) therefore gets source (3, 2), which is 11.
    CopyRect(d, -1, 0, s, 0, -1, 4, 4);
    EXPECT_EQ(d.Get(0, 1), 1u);
    EXPECT_EQ(d.Get(0, 0), 0u);
    EXPECT_EQ(d.Get(2, 3), 11u);
    // A source of a different format is refused.
    EXPECT_FALSE(CopyRect(d, 0, 0, cImage(PixelFormat::RGB565, 1, 1), 0, 0, 1, 1));
}

namespace {

// Random cases for the fast rows: seeded, so every run draws the same ones.
struct Rng {
    // A fixed seed, so the random cases are the same on every run.
    std::mt19937 g{19};
    int operator()(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); }
    uint32_t Bits() { return uint32_t(g()); }
};

// Pixels drawn from a few values so that keys and alpha classes recur.
void Scribble(cImage& img, Rng& rng, const std::vector<uint32_t>& pool) {
    // One pixel in four gets fresh random bits and the rest come from the pool, so keys and alpha
    // classes repeat; an empty pool makes every pixel random.
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            img.Set(x, y, rng(0, 3) == 0 || pool.empty() ? rng.Bits() : pool[size_t(rng(0, int(pool.size()) - 1))]);
}

}  // namespace

// Solid fills, opaque, keyed, translucent and stretched texels into 16- and
// 32-bit targets: the row paths give exactly what pixel-by-pixel drawing gives.
TEST(PixelCore, QuadRowsEqualGeneralPathOnRandomCases) {
    Rng rng;
    const PixelFormat targets[] = {PixelFormat::XRGB8888, PixelFormat::ARGB8888, PixelFormat::RGB565,
                                   PixelFormat::ARGB1555};
    for (int n = 0; n < 400; ++n) {
        const PixelFormat df = targets[rng(0, 3)];
        // Every 25th case is wide, with a texture and a target of several hundred columns.
        const bool wide = n % 25 == 0;  // runs longer than one block of columns
        // Textures match the target's size per pixel: ARGB8888 for 4-byte targets and ARGB1555 for
        // the rest.
        const PixelFormat tf = BytesPerPixel(df) == 4 ? PixelFormat::ARGB8888 : PixelFormat::ARGB1555;
        const int kind = rng(0, 3);  // 0 untextured, 1 opaque, 2 keyed, 3 any alpha
        cImage tex(tf, rng(1, wide ? 300 : 40), rng(1, 40));
        std::vector<uint32_t> pool;
        if (tf == PixelFormat::ARGB8888) {
            for (int i = 0; i < 4; ++i) {
                const uint32_t rgb = rng.Bits() & 0xFFFFFF;
                // Opaque cases pool only opaque texels; keyed cases alternate opaque texels with
                // alpha-0 texels; the other cases pool random bits.
                pool.push_back(kind == 1 || (kind == 2 && i % 2) ? rgb | 0xFF000000u
                               : kind == 2                        ? rgb
                                                                  : rng.Bits());
            }
        }
        Scribble(tex, rng, pool);
        if (kind == 1 || kind == 2)
            for (int y = 0; y < tex.Height(); ++y)
                for (int x = 0; x < tex.Width(); ++x) {
                    uint32_t v = tex.Get(x, y);
                    // For ARGB8888 the top bit decides: the texel becomes fully opaque, or alpha 0
                    // in keyed cases. Random scribbled texels are forced the same way; ARGB1555
                    // texels are left as they are.
                    if (tf == PixelFormat::ARGB8888) v = (v >> 31) || kind == 1 ? v | 0xFF000000u : v & 0xFFFFFF;
                    tex.Set(x, y, v);
                }
        cImage a(df, wide ? 700 : 48, 40);
        Scribble(a, rng, {});
        cImage b = a;
        QuadParams q;
        q.texture = kind == 0 ? nullptr : &tex;
        q.blend = rng(0, 3) != 0;
        if (kind == 0) {
            // The fills of the graphics layer: the factor or the vertex colour
            // selected, alpha often 255 or 0.
            q.stage.colorOp = q.stage.alphaOp = rng(0, 1) ? TOP_SELECTARG2 : rng(1, 4);
            q.stage.colorArg2 = q.stage.alphaArg2 = rng(0, 1) ? TA_TFACTOR : TA_DIFFUSE;
            const uint32_t alpha[] = {0xFF000000u, 0, uint32_t(rng(1, 254)) << 24};
            q.stage.tfactor = (rng.Bits() & 0xFFFFFF) | alpha[rng(0, 2)];
            q.diffuse = (rng.Bits() & 0xFFFFFF) | alpha[rng(0, 2)];
        } else if (rng(0, 4) == 0) {
            q.diffuse = rng.Bits();
            q.stage.colorOp = rng(1, 4);
        }
        const int w = wide ? rng(-700, 700) : rng(-50, 50), h = rng(-40, 40);
        const int x = rng(-20, a.Width()), y = rng(-20, a.Height());
        const double sx = rng(-80, 80) / 4.0, sy = rng(-80, 80) / 4.0;
        // Two cases in three use one texel per pixel; the rest take a source size in quarter
        // texels, up to twice the texture and mirrored.
        const double sw = rng(0, 2) ? w : rng(-tex.Width() * 8, tex.Width() * 8) / 4.0;
        const double sh = rng(0, 2) ? h : rng(-tex.Height() * 8, tex.Height() * 8) / 4.0;
        BlitQuadVertices(q.v, x, y, w, h, sx, sy, sw, sh);
        DrawQuad(a, q, QuadPath::Auto);
        DrawQuad(b, q, QuadPath::General);
        ASSERT_TRUE(a == b) << "case " << n << " kind " << kind << " format " << int(df);
    }
}

// Triangles step their texel coordinates along the row: a quad whose s runs
// down and t across draws the texture transposed.
TEST(PixelCore, TrianglesSampleAtPixelCentres) {
    cImage tex(PixelFormat::ARGB8888, 5, 3);
    // Each texel's low byte is y*16+x, so the drawn colour names the row and column sampled.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) tex.Set(x, y, 0xFF000000u | uint32_t(y * 16 + x));
    cImage d(PixelFormat::ARGB8888, 3, 5);
    QuadParams q;
    q.texture = &tex;
    q.blend = false;
    q.v[0] = {-0.5f, -0.5f, 0, 0};
    // Moving down the quad raises s from 0 to 5, and moving across raises t from 0 to 3. Pixel (x,
    // y) therefore samples texel column y of row x, which gives x*16+y.
    q.v[1] = {-0.5f, 4.5f, 5, 0};
    q.v[2] = {2.5f, -0.5f, 0, 3};
    q.v[3] = {2.5f, 4.5f, 5, 3};
    DrawQuad(d, q);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(d.Get(x, y), 0xFF000000u | uint32_t(x * 16 + y)) << x << "," << y;
}

// The DirectDraw family's copies, stretches and fills: block-wise rows give
// exactly the pixel-by-pixel result for every pixel size, rule and conversion.
TEST(PixelCore, BlitRowsEqualGeneralPathOnRandomCases) {
    Rng rng;
    const PixelFormat fmts[] = {PixelFormat::Index8, PixelFormat::RGB565, PixelFormat::ARGB1555,
                                PixelFormat::RGB888, PixelFormat::XRGB8888, PixelFormat::ARGB8888};
    const Skip skips[] = {Skip::None, Skip::Key, Skip::Alpha0, Skip::Test16};
    for (int n = 0; n < 600; ++n) {
        const PixelFormat f = fmts[rng(0, 5)];
        const bool wide = n % 20 == 0;
        std::vector<uint32_t> pool;
        // Index8 pools are cut to one byte, so their values are valid pixels.
        for (int i = 0; i < 3; ++i) pool.push_back(rng.Bits() & (f == PixelFormat::Index8 ? 0xFF : 0xFFFFFFFF));
        cImage src(f, rng(1, wide ? 400 : 40), rng(1, 30));
        Scribble(src, rng, pool);
        cImage a(f, wide ? 600 : 50, 30);
        Scribble(a, rng, {});
        cImage b = a;
        // Three keys in four are taken from pool[0], cut to the pixel width, so keyed pixels
        // recur; the rest are random.
        SkipRule rule{skips[rng(0, 3)], rng(0, 3) ? pool[0] & (BytesPerPixel(f) == 4 ? ~0u : 0xFFFFu) : rng.Bits()};
        // For 1-byte pixels, half the key cases cut the key to a byte, so it can match.
        if (BytesPerPixel(f) == 1 && rule.kind == Skip::Key && rng(0, 1)) rule.key = pool[0] & 0xFF;
        // The 565 conversion is tried only on 2-byte formats.
        const Convert conv = BytesPerPixel(f) == 2 && rng(0, 1) ? Convert::SurfToBack565 : Convert::None;
        // Negative and zero sizes must give the same result on both paths.
        const int w = wide ? rng(1, 600) : rng(-5, 50), h = rng(-5, 30);
        const int x = rng(-30, a.Width()), y = rng(-20, a.Height()), sx = rng(-10, src.Width()),
                  sy = rng(-10, src.Height());
        const int op = rng(0, 2);
        if (op == 0) {
            CopyRect(a, x, y, src, sx, sy, w, h, rule, conv, PixelPath::Auto);
            CopyRect(b, x, y, src, sx, sy, w, h, rule, conv, PixelPath::General);
        } else if (op == 1) {
            // Source sizes run from negative, which mirrors, up to twice the source.
            const int sw = rng(-src.Width(), src.Width() * 2), sh = rng(-src.Height(), src.Height() * 2);
            StretchTrunc(a, x, y, w, h, src, sx, sy, sw, sh, rule, conv, PixelPath::Auto);
            StretchTrunc(b, x, y, w, h, src, sx, sy, sw, sh, rule, conv, PixelPath::General);
        } else {
            const uint32_t px = rng.Bits();
            FillRect(a, x, y, w, h, px);
            // The reference fill is done by hand, clipped to the image.
            for (int yy = std::max(y, 0); yy < std::min(y + h, b.Height()); ++yy)
                for (int xx = std::max(x, 0); xx < std::min(x + w, b.Width()); ++xx) b.Set(xx, yy, px);
        }
        ASSERT_TRUE(a == b) << "case " << n << " op " << op << " format " << int(f) << " rule " << int(rule.kind);
    }
    // A copy within one image reads what it has written, as pixel by pixel.
    cImage s(PixelFormat::XRGB8888, 40, 2), t(PixelFormat::XRGB8888, 40, 2);
    Scribble(s, rng, {});
    t = s;
    // The copy shifts the image right by one column within the same image, so source and
    // destination overlap.
    CopyRect(s, 1, 0, s, 0, 0, 39, 2, {}, Convert::None, PixelPath::Auto);
    CopyRect(t, 1, 0, t, 0, 0, 39, 2, {}, Convert::None, PixelPath::General);
    EXPECT_TRUE(s == t);
}

// A large block an image gives back is taken again by the next image of its
// size: it must start as zeros like fresh memory, whether the image is made
// anew or reset in place, and a copy of the same size is written over it.
TEST(PixelCore, ReusedLargeBlocksStartAsZeros) {
    const PixelFormat f = PixelFormat::XRGB8888;
    // Every byte is checked across the pitch, so row padding must be zero too.
    auto allZero = [](const cImage& img) {
        return std::all_of(img.Bits(), img.Bits() + size_t(img.Pitch()) * img.Height(), [](uint8_t b) { return b == 0; });
    };
    const uint8_t* block = nullptr;
    {
        cImage img(f, 640, 480);
        FillRect(img, 0, 0, 640, 480, 0x12345678);
        // The image is destroyed at the end of this scope, which gives its block back.
        block = img.Bits();
    }
    cImage again(f, 640, 480);
    // The next image of the same size must take that same block.
    ASSERT_EQ(again.Bits(), block);  // the same block, used again
    EXPECT_TRUE(allZero(again));
    FillRect(again, 0, 0, 640, 480, 0xFFFFFFFF);
    // Resetting to the same size must clear the block again.
    again.Reset(f, 640, 480);
    EXPECT_TRUE(allZero(again));
    FillRect(again, 10, 10, 100, 100, 0x00ABCDEF);
    // Copying an image of the same size must reproduce every pixel over the reused block.
    const cImage copy = again;
    EXPECT_TRUE(copy == again);
    again.Reset(f, 320, 480);  // another size: a block of its own
    EXPECT_TRUE(allZero(again));
}
