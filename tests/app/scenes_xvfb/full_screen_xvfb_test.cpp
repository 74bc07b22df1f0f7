// The player asked for full screen on a screen larger than its frame, on a
// bare X server (800 x 600, no window manager to give a window the screen):
// whether the drawing mode was asked first or not, on both back ends, the
// title's corners are the window's corners, nothing of the frame cut off.
// Skipped only when Xvfb cannot start.
#include "tests/support/xvfb_walk.h"

#include <chrono>
#include <thread>

namespace {

struct FullScreenCase {
    const char* name;
    const char* systemIni;
    const char* bootData;  // user_data/Boot.dat when not null
    bool question;         // the drawing mode is asked: Return starts
    bool refusedIni;       // an error box about System.ini comes first
    bool sdlRenderer;      // frames reach the window through SDL's renderer
};

// user_data/Boot.dat of a player who last chose DirectDraw and wants to be
// asked again.
const std::string kBootDirectDraw("\xE8\x03\0\0\x02\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);

const FullScreenCase kCases[] = {
    {"QuestionDirect3D", "Direct3D=2\r\nWindowMode=0\r\nBpp=0\r\nShowFps=0\r\nExit\r\n", nullptr, true, false, false},
    {"QuestionDirectDraw", "Direct3D=2\r\nWindowMode=0\r\nBpp=0\r\nShowFps=0\r\nExit\r\n", kBootDirectDraw.c_str(),
     true, false, false},
    {"Direct3D", "Direct3D=1\r\nWindowMode=0\r\nBpp=0\r\nShowFps=0\r\nExit\r\n", nullptr, false, false, false},
    {"DirectDraw", "Direct3D=0\r\nWindowMode=0\r\nBpp=0\r\nShowFps=0\r\nExit\r\n", nullptr, false, false, false},
    // No end line: refused, and the game's own defaults ask the question.
    {"RefusedIniFallsBackToTheQuestion", "Direct3D=1\r\nWindowMode=1\r\n", nullptr, true, true, false},
    // SDL's renderer, as with a graphics processor, instead of the window's
    // surface.
    {"QuestionSdlRenderer", "Direct3D=2\r\nWindowMode=0\r\nBpp=0\r\nShowFps=0\r\nExit\r\n", nullptr, true, false,
     true},
    {"DirectDrawSdlRenderer", "Direct3D=0\r\nWindowMode=0\r\nBpp=0\r\nShowFps=0\r\nExit\r\n", nullptr, false,
     false, true},
};

void PrintTo(const FullScreenCase& c, std::ostream* os) { *os << c.name; }

class FullScreenXvfb : public testing::TestWithParam<FullScreenCase> {};

// A 48 x 48 block of the window against the same block of the frame.
bool SameBlock(const std::vector<uint32_t>& px, const std::vector<uint32_t>& want, int x0, int y0) {
    for (int y = y0; y < y0 + 48; ++y)
        for (int x = x0; x < x0 + 48; ++x)
            if (px[size_t(y) * 640 + x] != want[size_t(y) * 640 + x]) return false;
    return true;
}

}  // namespace

TEST_P(FullScreenXvfb, TheFrameFillsTheWindowCornerToCorner) {
    const FullScreenCase& c = GetParam();
    testsupport::XvfbWalk walk;
    walk.SetSystemIni(c.systemIni);
    if (c.bootData) walk.AddFile("user_data/Boot.dat", std::string(c.bootData, 20));
    if (c.refusedIni) walk.AnswerBoxFirst();
    if (c.sdlRenderer) walk.ThroughSdlRenderer();
    if (!walk.Start()) GTEST_SKIP() << "Xvfb cannot start";
    ASSERT_TRUE(walk.Ready());
    if (c.question) walk.Press("Return");

    std::vector<uint32_t> want, px;
    int gw = 0, gh = 0, w = 0, h = 0;
    ASSERT_TRUE(texttest::ReadPngRgb(std::string(TOVARO_SOURCE_DIR) + "/tests/app/scenes/golden/title_d3d32.png", &gw,
                                     &gh, &want));
    ASSERT_EQ(want.size(), 640u * 480u);
    // The frame counter of the game's defaults covers the bottom right
    // corner: the block beside it stands in for it.
    const int rightBottomX = c.refusedIni ? 440 : 592;
    const int corners[4][2] = {{0, 0}, {592, 0}, {0, 432}, {rightBottomX, 432}};
    auto cornersMatch = [&] {
        if (!walk.Shot(px, w, h) || w != 640 || h != 480) return false;
        for (const auto& k : corners)
            if (!SameBlock(px, want, k[0], k[1])) return false;
        return true;
    };
    // The title fades in: at most a minute on a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!cornersMatch() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    ASSERT_EQ(px.size(), want.size());
    for (const auto& k : corners)
        EXPECT_TRUE(SameBlock(px, want, k[0], k[1])) << "the corner block at " << k[0] << "," << k[1];
}

INSTANTIATE_TEST_SUITE_P(Start, FullScreenXvfb, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FullScreenCase>& i) { return std::string(i.param.name); });
