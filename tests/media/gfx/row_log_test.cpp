#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "media/gfx/d3d_device.h"
#include "media/gfx/pixel_ops.h"
#include "media/gfx/quad.h"

using namespace gfx;

namespace {

cImage Picture(PixelFormat f, int w, int h, uint32_t seed) {
    cImage img(f, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, 0xFF000000u | (uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u ^ seed));
    return img;
}

// Rows whose written part is not empty, and the widest such part.
int RowsWritten(const cImage& img, int* widest = nullptr) {
    int rows = 0, most = 0;
    for (int y = 0; y < img.Height(); ++y) {
        int a = 0, b = 0;
        img.WrittenSpan(y, a, b);
        if (a < b) ++rows, most = std::max(most, b - a);
    }
    if (widest) *widest = most;
    return rows;
}

}  // namespace

// Frames of random drawing into a watched image and into a plain one: the
// watched one ends each frame equal to the plain one (nothing it left out
// was needed), and the copy shown, taken only from the parts it noted,
// equals them too. Pictures come back unchanged most frames, textures
// change now and then (pixel by pixel, as a whole, through a row taken
// before the draw), and every other writer has its turn.
TEST(RowLogTest, AWatchedImageEndsEveryFrameAsAPlainOneAndSoDoesItsCopy) {
    std::mt19937 rng(5);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (PixelFormat df : {PixelFormat::XRGB8888, PixelFormat::ARGB8888}) {
        SCOPED_TRACE(int(df));
        cImage watched(df, 700, 40), plain(df, 700, 40), shown;
        watched.WatchWrites();
        std::vector<cImage> tex;
        tex.push_back(Picture(PixelFormat::ARGB8888, 700, 40, 1));  // opaque picture
        tex.push_back(Picture(PixelFormat::ARGB8888, 300, 20, 2));  // opaque panel
        cImage keyed = Picture(PixelFormat::ARGB8888, 64, 16, 3);   // keyed and translucent sprite
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x) {
                if ((x + y) % 5 == 0) keyed.Set(x, y, 0);
                if ((x * y) % 7 == 1) keyed.Set(x, y, 0x80123456u);
            }
        tex.push_back(keyed);
        tex.push_back(Picture(PixelFormat::ARGB1555, 120, 12, 4));
        // A few fixed draws, each picked or not every frame.
        struct Draw {
            int t, x, y, w, h, sx, sw;
            bool blend;
            bool scroll = false;  // the source moves a little from frame to frame
        };
        std::vector<Draw> draws = {{0, 0, 0, 700, 40, 0, 700, true},   {0, 0, 0, 700, 40, 0, 700, false},
                                   {1, 200, 10, 300, 20, 0, 300, true}, {1, 180, 5, 300, 20, 7, 150, true},
                                   {2, 250, 12, 64, 16, 0, 64, true},   {2, 600, 30, 64, 16, 0, 64, false},
                                   {3, 20, 20, 120, 12, 0, 120, true},  {0, -30, 3, 700, 30, 0, 700, true},
                                   // the picture's own copy in two parts, the right one first
                                   {0, 300, 0, 100, 40, 300, 100, true}, {0, 200, 0, 100, 40, 200, 100, true},
                                   {0, 0, 0, 700, 40, 0, 700, true, true}};
        // Ten narrow copies side by side, each from its own columns: more
        // runs than a row keeps.
        for (int k = 0; k < 10; ++k) draws.push_back({0, k * 70, 0, 70, 40, k * 71, 70, true});
        for (int frame = 0; frame < 400; ++frame) {
            SCOPED_TRACE(frame);
            // Between frames a texture may change.
            switch (rnd(0, 12)) {
            case 0: {
                cImage& t = tex[size_t(rnd(0, 2))];
                t.Set(rnd(0, t.Width() - 1), rnd(0, t.Height() - 1), uint32_t(rng()) | 0xFF000000u);
                break;
            }
            case 1: tex[1] = Picture(PixelFormat::ARGB8888, 300, 20, uint32_t(rng())); break;
            default: break;
            }
            // A writer that took its row before the draws and writes after them.
            uint8_t* held = nullptr;
            if (rnd(0, 15) == 0) held = tex[0].Row(rnd(0, 39));
            for (size_t i = 0; i < draws.size(); ++i) {
                const Draw& d = draws[i];
                if (i > 1 && rnd(0, 3) == 0) continue;
                if (i == 1 && rnd(0, 5) != 0) continue;
                QuadParams q;
                q.texture = &tex[size_t(d.t)];
                q.blend = d.blend;
                const int sx = d.sx + (d.scroll ? frame % 3 : 0), sy = d.scroll ? frame / 2 % 2 : 0;
                BlitQuadVertices(q.v, d.x, d.y, d.w, d.h, sx, sy, d.sw, d.h);
                DrawQuad(watched, q);
                DrawQuad(plain, q);
            }
            if (held) {
                held[4 * rnd(0, 699)] ^= 0x5A;
                tex[0].NoteAllRows();
            }
            switch (rnd(0, 9)) {
            case 0: {  // a pixel
                const int x = rnd(0, 699), y = rnd(0, 39);
                const uint32_t v = uint32_t(rng());
                watched.Set(x, y, v), plain.Set(x, y, v);
                break;
            }
            case 1: {  // a fill
                const int x = rnd(-10, 650), y = rnd(-3, 35), w = rnd(1, 100), h = rnd(1, 8);
                const uint32_t v = uint32_t(rng());
                FillRect(watched, x, y, w, h, v), FillRect(plain, x, y, w, h, v);
                break;
            }
            case 2: {  // a quad drawn from the target itself
                QuadParams q;
                q.texture = &watched;
                BlitQuadVertices(q.v, rnd(0, 100), rnd(0, 10), 200, 10, 0, 0, 200, 10);
                DrawQuad(watched, q);
                QuadParams p = q;
                p.texture = &plain;
                DrawQuad(plain, p);
                break;
            }
            case 3: {  // a turned quad (the triangle walk)
                QuadParams q;
                q.texture = &tex[2];
                const float c = float(rnd(0, 600)), r = float(rnd(0, 30));
                q.v[0] = {c, r, 0, 0}, q.v[1] = {c + 20, r + 9, 0, 16}, q.v[2] = {c + 30, r - 5, 64, 0},
                q.v[3] = {c + 50, r + 4, 64, 16};
                DrawQuad(watched, q), DrawQuad(plain, q);
                break;
            }
            case 4: {  // a writer holding the whole image
                const size_t at = size_t(rnd(0, 700 * 40 - 1)) * 4;
                watched.Bits()[at] ^= 0x33, plain.Bits()[at] ^= 0x33;
                break;
            }
            default: break;
            }
            ASSERT_TRUE(watched == plain);
            CopyChangedRows(shown, watched);
            ASSERT_TRUE(shown == plain);
        }
    }
}

// A still picture drawn again writes nothing; a panel drawn over it each
// frame leaves only its own columns written (the part the present compares).
TEST(RowLogTest, AStillPictureDrawnAgainWritesOnlyWhatIsDrawnOverIt) {
    cImage target(PixelFormat::XRGB8888, 640, 480), shown;
    target.WatchWrites();
    const cImage picture = Picture(PixelFormat::ARGB8888, 640, 480, 9);
    const cImage panel = Picture(PixelFormat::ARGB8888, 224, 226, 10);
    QuadParams pq, kq;
    pq.texture = &picture;
    kq.texture = &panel;
    BlitQuadVertices(pq.v, 0, 0, 640, 480, 0, 0, 640, 480);
    BlitQuadVertices(kq.v, 192, 240, 224, 226, 0, 0, 224, 226);
    for (bool withPanel : {false, true}) {
        SCOPED_TRACE(withPanel);
        for (int frame = 0; frame < 3; ++frame) {
            DrawQuad(target, pq);
            if (withPanel) DrawQuad(target, kq);
            const bool changed = CopyChangedRows(shown, target);
            EXPECT_EQ(changed, frame == 0);
            int widest = 0;
            DrawQuad(target, pq);
            if (withPanel) DrawQuad(target, kq);
            EXPECT_EQ(RowsWritten(target, &widest), withPanel ? 226 : 0);
            EXPECT_EQ(widest, withPanel ? 224 : 0);
            EXPECT_FALSE(CopyChangedRows(shown, target));
        }
    }
}

// The device's back buffer: a row taken while it is locked and written
// after a present is shown by the next present after the unlock, and a
// texture written through a row taken before a draw shows its new texel.
TEST(RowLogTest, LockedWritesAcrossAPresentAreShown) {
    cD3DDevice dev(D3DPresentParams{}, true);
    D3DSurfacePtr back = dev.BackBuffer(), tex;
    ASSERT_EQ(dev.CreateTexture(640, 480, 0, PixelFormat::ARGB8888, POOL_MANAGED, tex), D3D_OK);
    tex->img = Picture(PixelFormat::ARGB8888, 640, 480, 4);
    D3DVertex v[4] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                      {0, 480, 0, 1, 0xFFFFFFFFu, 0, 1},
                      {640, 0, 0, 1, 0xFFFFFFFFu, 1, 0},
                      {640, 480, 0, 1, 0xFFFFFFFFu, 1, 1}};
    auto frame = [&] {
        dev.BeginScene();
        dev.DrawStrip(v, tex.get());
        dev.EndScene();
        return dev.Present();
    };
    ASSERT_EQ(frame(), D3D_OK);
    ASSERT_EQ(dev.LockRect(back), D3D_OK);
    uint8_t* row = back->img.Row(100);
    ASSERT_EQ(dev.Present(), D3D_OK);
    row[40] ^= 0xFF;
    ASSERT_EQ(dev.UnlockRect(back), D3D_OK);
    ASSERT_EQ(dev.Present(), D3D_OK);
    EXPECT_TRUE(dev.Shown() == back->img);

    ASSERT_EQ(dev.LockRect(tex), D3D_OK);
    uint8_t* texRow = tex->img.Row(200);
    ASSERT_EQ(frame(), D3D_OK);
    texRow[8] ^= 0xFF;
    ASSERT_EQ(dev.UnlockRect(tex), D3D_OK);
    ASSERT_EQ(frame(), D3D_OK);
    EXPECT_EQ(dev.Shown().Get(2, 200), tex->img.Get(2, 200) & 0xFFFFFFu);

    // Drawn while a locker holds rows of the target or of the texture, and
    // written through them between two draws.
    for (bool lockTarget : {true, false}) {
        SCOPED_TRACE(lockTarget);
        const D3DSurfacePtr& locked = lockTarget ? back : tex;
        ASSERT_EQ(frame(), D3D_OK);
        ASSERT_EQ(dev.LockRect(locked), D3D_OK);
        uint8_t* held = locked->img.Row(300);
        dev.DrawStrip(v, tex.get());
        held[400] ^= 0xFF;
        dev.DrawStrip(v, tex.get());
        ASSERT_EQ(dev.UnlockRect(locked), D3D_OK);
        ASSERT_EQ(dev.Present(), D3D_OK);
        EXPECT_EQ(dev.Shown().Get(100, 300), tex->img.Get(100, 300) & 0xFFFFFFu);
    }

    // A texture whose content is swapped with another's, and a back buffer
    // given a surface's pixels.
    D3DSurfacePtr other, sys;
    ASSERT_EQ(dev.CreateTexture(640, 480, 0, PixelFormat::ARGB8888, POOL_MANAGED, other), D3D_OK);
    other->img = Picture(PixelFormat::ARGB8888, 640, 480, 77);
    ASSERT_EQ(frame(), D3D_OK);
    std::swap(tex->img, other->img);
    ASSERT_EQ(frame(), D3D_OK);
    EXPECT_EQ(dev.Shown().Get(5, 5), tex->img.Get(5, 5) & 0xFFFFFFu);
    ASSERT_EQ(dev.CreateOffscreenPlainSurface(640, 480, PixelFormat::XRGB8888, POOL_SYSTEMMEM, sys), D3D_OK);
    sys->img.Set(7, 7, 0x123456);
    ASSERT_EQ(dev.UpdateSurface(sys, back), D3D_OK);
    ASSERT_EQ(dev.Present(), D3D_OK);
    EXPECT_TRUE(dev.Shown() == back->img);
    EXPECT_EQ(dev.Shown().Get(7, 7), 0x123456u);
    ASSERT_EQ(frame(), D3D_OK);
    EXPECT_TRUE(dev.Shown() == back->img);
}

// The kept runs of a row, worked directly: a copy merged from its left, a
// copy inside a written part, two parts of one copy joined by a third, and
// more copies than a row keeps.
TEST(RowLogTest, KeptRunsMergeSplitAndLetGo) {
    cRowLog log;
    log.Start(1, 1000);
    auto run = [](int x, int n, int offset = 0, uint64_t image = 1) {
        return cRunSource{image, 0, 0, x, n, x + offset, false};
    };
    auto gaps = [&](const cRunSource& s) {
        cSpan out[2 * cRowLog::kKept + 1];
        const int n = log.Uncovered(0, s, out);
        std::vector<std::pair<int, int>> v;
        for (int i = 0; i < n; ++i) v.emplace_back(out[i].a, out[i].b);
        return v;
    };
    using V = std::vector<std::pair<int, int>>;
    log.Copied(0, run(300, 100), true);
    log.Copied(0, run(200, 100), true);  // joins from the left
    EXPECT_EQ(gaps(run(0, 1000)), (V{{0, 200}, {400, 1000}}));
    EXPECT_EQ(gaps(run(0, 1000, 5)), (V{{0, 1000}}));  // other columns of the texture
    log.NoteSpan(0, 250, 260);
    EXPECT_EQ(gaps(run(0, 1000)), (V{{0, 200}, {250, 260}, {400, 1000}}));
    log.Copied(0, run(252, 4), false);  // inside what was written: still unknown
    EXPECT_EQ(gaps(run(200, 200)), (V{{250, 260}}));
    log.Copied(0, run(240, 15), true);  // one side of it
    EXPECT_EQ(gaps(run(200, 200)), (V{{255, 260}}));
    log.Copied(0, run(600, 50), true);
    log.Copied(0, run(400, 200), true);  // joins two runs of the copy
    EXPECT_EQ(gaps(run(0, 1000)), (V{{0, 200}, {255, 260}, {650, 1000}}));
    log.NoteSpan(0, 100, 900);  // written over whole: let go
    EXPECT_EQ(gaps(run(0, 1000)), (V{{0, 1000}}));
    for (int k = 0; k < cRowLog::kKept + 1; ++k) log.Copied(0, run(k * 100, 100, 0, uint64_t(10 + k)), true);
    EXPECT_EQ(gaps(run(0, 100, 0, 10)), (V{{0, 100}}));  // the first kept is let go
    for (int k = 1; k <= cRowLog::kKept; ++k) EXPECT_TRUE(gaps(run(k * 100, 100, 0, uint64_t(10 + k))).empty());
    log.Note(0);
    EXPECT_EQ(gaps(run(100, 100, 0, 11)), (V{{100, 200}}));
}
