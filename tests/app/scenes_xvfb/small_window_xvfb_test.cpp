// The player's window made smaller than its frame by the user (a window of
// any size, on a bare X server, as on a machine without a graphics card): the
// whole title shows, reduced to the window, not a cut-out of its middle.
// Skipped only when Xvfb cannot start.
#include "tests/support/xvfb_walk.h"

#include <chrono>
#include <thread>

namespace {

// Whether every window pixel is one of the frame's pixels of the block it
// stands for (the frame reduced by a whole factor, whichever pixel of each
// block the reduction picks).
bool ShowsTheFrameReduced(const std::vector<uint32_t>& px, int w, int h, const std::vector<uint32_t>& frame,
                          int factor) {
    if (w * factor != 640 || h * factor != 480 || px.size() != size_t(w) * size_t(h)) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool found = false;
            for (int by = 0; by < factor && !found; ++by)
                for (int bx = 0; bx < factor && !found; ++bx)
                    found = px[size_t(y) * w + x] == frame[size_t(y * factor + by) * 640 + size_t(x * factor + bx)];
            if (!found) return false;
        }
    return true;
}

}  // namespace

TEST(SmallWindowXvfb, AWindowSmallerThanTheFrameShowsAllOfItReduced) {
    testsupport::XvfbWalk walk;
    walk.SetSystemIni("Direct3D=1\r\nWindowMode=2\r\nBpp=32\r\nVSync=0\r\nShowFps=0\r\nExit\r\n");
    if (!walk.Start()) GTEST_SKIP() << "Xvfb cannot start";
    ASSERT_TRUE(walk.Ready());
    walk.ExpectScreen("title_d3d32.png");

    std::vector<uint32_t> title, px;
    int gw = 0, gh = 0, w = 0, h = 0;
    ASSERT_TRUE(texttest::ReadPngRgb(std::string(TOVARO_SOURCE_DIR) + "/tests/app/scenes/golden/title_d3d32.png", &gw,
                                     &gh, &title));
    ASSERT_EQ(title.size(), 640u * 480u);
    walk.ResizeWindow(320, 240);
    // The window shows it once the player has the new size (a loaded
    // machine lags).
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(walk.Shot(px, w, h) && ShowsTheFrameReduced(px, w, h, title, 2)) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_TRUE(ShowsTheFrameReduced(px, w, h, title, 2));
}
