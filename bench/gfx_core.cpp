// Speed of the pixel core on a 640 x 480 frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "media/gfx/pixel_ops.h"
#include "media/gfx/quad.h"

using namespace gfx;

namespace {

// Gives every pixel an opaque top byte and low bits that mix x and y. The unsigned products wrap
// modulo 2^32, so the pattern never repeats row to row.
cImage Pattern(PixelFormat f, int w, int h) {
    cImage img(f, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, uint32_t(0xFF000000u | (x * 2654435761u ^ y * 40503u)));
    return img;
}

void BM_QuadBlitFullFrame(benchmark::State& st) {
    // Argument 32 draws an ARGB8888 texture onto an XRGB8888 target; argument 16 uses ARGB1555 for
    // both.
    const PixelFormat f = st.range(0) == 32 ? PixelFormat::ARGB8888 : PixelFormat::ARGB1555;
    const PixelFormat t = st.range(0) == 32 ? PixelFormat::XRGB8888 : PixelFormat::ARGB1555;
    const cImage tex = Pattern(f, 640, 480);
    cImage target(t, 640, 480);
    QuadParams q;
    q.texture = &tex;
    // One quad that maps the whole texture onto the whole target at 1:1.
    BlitQuadVertices(q.v, 0, 0, 640, 480, 0, 0, 640, 480);
    for (auto _ : st) {
        DrawQuad(target, q);
        // Keeps the drawn pixels observable so the draw is not optimised away.
        benchmark::DoNotOptimize(target.Bits());
    }
    // Counts pixels as items, so 100 iterations report 30,720,000.
    st.SetItemsProcessed(st.iterations() * 640 * 480);
}
BENCHMARK(BM_QuadBlitFullFrame)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_QuadSprites(benchmark::State& st) {
    const cImage tex = Pattern(PixelFormat::ARGB8888, 256, 256);
    cImage target(PixelFormat::XRGB8888, 640, 480);
    QuadParams q;
    q.texture = &tex;
    for (auto _ : st) {
        for (int i = 0; i < 300; ++i) {
            // Sprite i takes the 32 x 32 cell at x (i % 8) * 32 on the texture's top row; sprite 9
            // goes to (333, 17) from x 32.
            BlitQuadVertices(q.v, (i * 37) % 620, (i * 53) % 460, 32, 32, (i % 8) * 32, 0, 32, 32);
            DrawQuad(target, q);
        }
        benchmark::DoNotOptimize(target.Bits());
    }
    st.SetItemsProcessed(st.iterations() * 300 * 32 * 32);
}
BENCHMARK(BM_QuadSprites)->Unit(benchmark::kMillisecond);

void BM_CopyRectKeyed(benchmark::State& st) {
    const cImage src = Pattern(PixelFormat::RGB565, 640, 480);
    cImage dst(PixelFormat::RGB565, 640, 480);
    for (auto _ : st) {
        // Copies the whole frame with the colour-key skip mode and key value 0x1234.
        CopyRect(dst, 0, 0, src, 0, 0, 640, 480, {Skip::Key, 0x1234});
        benchmark::DoNotOptimize(dst.Bits());
    }
    st.SetItemsProcessed(st.iterations() * 640 * 480);
}
BENCHMARK(BM_CopyRectKeyed)->Unit(benchmark::kMillisecond);

void BM_FrameToXrgb(benchmark::State& st) {
    const cImage src = Pattern(PixelFormat::Index8, 640, 480);
    // The palette stays all zeros, since only the conversion's cost is timed.
    uint8_t pal[256][4] = {};
    // Reused across iterations so later passes can keep its storage.
    std::vector<uint32_t> out;
    for (auto _ : st) {
        ConvertToXrgb8888(src, pal, out);
        benchmark::DoNotOptimize(out.data());
    }
    st.SetItemsProcessed(st.iterations() * 640 * 480);
}
BENCHMARK(BM_FrameToXrgb)->Unit(benchmark::kMillisecond);

// An idle frame as the title draws it: the opaque full-screen picture, a
// keyed panel over it, and the frame compared with the one shown (equal
// every frame). Between frames other work takes the caches (8 MB touched),
// as the 16 ms between two frames of a busy machine do; Arg(1) keeps them.
void BM_IdleFrame(benchmark::State& st) {
    const cImage picture = Pattern(PixelFormat::ARGB8888, 640, 480);
    cImage panel = Pattern(PixelFormat::ARGB8888, 240, 224);
    // Clears one 8 x 8 cell in three to 0; at (16, 8) the test gives (2 + 1) % 3 = 0.
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 240; ++x)
            if ((x / 8 + y / 8) % 3 == 0) panel.Set(x, y, 0);
    cImage target(PixelFormat::XRGB8888, 640, 480), shown;
    target.WatchWrites();  // as the device's back buffer is
    // 8 << 20 bytes, which is 8,388,608.
    std::vector<uint8_t> other(size_t(8) << 20);
    QuadParams pq, kq;
    pq.texture = &picture;
    kq.texture = &panel;
    BlitQuadVertices(pq.v, 0, 0, 640, 480, 0, 0, 640, 480);
    BlitQuadVertices(kq.v, 360, 200, 240, 224, 0, 0, 240, 224);
    uint8_t n = 0;
    for (auto _ : st) {
        // Only with Arg(0), and outside the timing: ++n changes the fill every frame, wrapping
        // after 255, so each pass writes all 8 MB afresh.
        if (st.range(0) == 0) {
            st.PauseTiming();
            std::memset(other.data(), ++n, other.size());
            benchmark::DoNotOptimize(other.data());
            st.ResumeTiming();
        }
        DrawQuad(target, pq);
        DrawQuad(target, kq);
        // Compares the new frame with the one kept in shown, and keeps the result so the check is
        // not dropped.
        benchmark::DoNotOptimize(CopyChangedRows(shown, target));
    }
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
