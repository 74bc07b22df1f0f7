/*
 * Tests cWindowPlacement's saved record and the start-up and close decisions built on it. Le32s
 * builds each expected file as little-endian 32-bit words, so the tests state the exact bytes: a
 * leading 1000 that a newer value may not exceed, a field count of 5, then x, y, width, height,
 * the maximised flag and a closing zero. ScreenOverride fixes the screen that loading clamps
 * positions against. PlanWindowPlacement is checked as a pure function of mode, whether a file was
 * loaded and the record. SaveWindowPlacementOnClose is checked against a real file in a temporary
 * working directory.
 */
#include "app/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/files.h"
#include "app/globals.h"
#include "base/quit.h"
#include "base/system_report.h"
#include "tests/support/fixed_screen.h"
#include "tests/support/temp_dir.h"

namespace {

// Each value goes out lowest byte first; the cast to uint32_t makes the shifts well defined for
// negatives, so -7 becomes F9 FF FF FF.
std::vector<uint8_t> Le32s(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

// The destructor hands 0 x 0 back even when an ASSERT leaves the test early, so the fixed size
// does not leak into later tests.
struct ScreenOverride {
    ScreenOverride(int w, int h) { testsupport::FixScreen(w, h); }
    ~ScreenOverride() { testsupport::FixScreen(0, 0); }
};

TEST(WindowPlacement, FileIs32BytesInFieldOrder) {
    cWindowPlacement wp;
    wp.m_nX = 120;
    wp.m_nY = -7;
    wp.m_nWidth = 1280;
    wp.m_nHeight = 960;
    wp.m_bMaximized = 1;
    EXPECT_EQ(wp.SaveBytes(), Le32s({1000, 5, 120, -7, 1280, 960, 1, 0}));

    // A screen is fixed before LoadBytes because loading clamps; y = 30 lies inside 1920 x 1040,
    // so the bytes survive the round trip unchanged.
    ScreenOverride screen(1920, 1040);
    cWindowPlacement back;
    ASSERT_TRUE(back.LoadBytes(Le32s({1000, 5, 120, 30, 1280, 960, 1, 0}), "Window.dat"));
    EXPECT_EQ(back.SaveBytes(), Le32s({1000, 5, 120, 30, 1280, 960, 1, 0}));
}

TEST(WindowPlacement, PositionIsClampedToTheScreenAsItLoads) {
    // Each coordinate is clamped to 0..screen size inclusive: -50 gives 0, 5000 gives 738, 1025
    // gives 1024, and exactly 1024 x 738 is kept.
    ScreenOverride screen(1024, 738);
    struct Case {
        int x, y, wantX, wantY;
    } cases[] = {
        {-50, 10, 0, 10}, {10, 5000, 10, 738}, {1024, 738, 1024, 738}, {1025, -1, 1024, 0}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cWindowPlacement wp;
        ASSERT_TRUE(wp.LoadBytes(Le32s({1000, 5, c.x, c.y, 640, 480, 0, 0}), "Window.dat"));
        EXPECT_EQ(wp.m_nX, c.wantX) << c.x;
        EXPECT_EQ(wp.m_nY, c.wantY) << c.y;
        EXPECT_EQ(wp.m_nWidth, 640);  // sizes are not clamped
    }
}

// Each malformed input must fail without writing any field, so m_nX still reads 77 after all three
// attempts.
TEST(WindowPlacement, DamagedFileKeepsTheRecord) {
    cWindowPlacement wp;
    wp.m_nX = 77;
    EXPECT_FALSE(wp.LoadBytes(Le32s({1000, 5, 1, 2, 3}), "Window.dat"));          // truncated
    EXPECT_FALSE(wp.LoadBytes(Le32s({1000, 6, 1, 2, 3, 4, 5, 6, 0}), "Window.dat"));  // too many fields
    EXPECT_FALSE(wp.LoadBytes(Le32s({1001, 5, 1, 2, 3, 4, 5, 0}), "Window.dat"));  // too new
    EXPECT_EQ(wp.m_nX, 77);
}

// Full screen (mode 0) applies nothing even with a file. In mode 1 a size is kept only as zoom
// steps, each side judged alone (640 x 960 passes), and 1000 x 700, 0 x 0 or negatives fall back
// to zoom to fit. Mode 2 keeps any positive size. An unknown mode only moves.
TEST(WindowPlacement, StartUpPlan) {
    struct Case {
        const char* name;
        int mode;
        bool loaded;
        int w, h, max;
        bool move, setClient, zoom, maximize;
    } cases[] = {
        {"full screen", 0, true, 1280, 960, 1, false, false, false, false},
        {"no file", 1, false, 0, 0, 0, false, false, true, false},
        {"zoom 2 kept", 1, true, 1280, 960, 0, true, true, false, false},
        {"not a zoom step", 1, true, 1000, 700, 0, true, false, true, false},
        {"mixed multiples", 1, true, 640, 960, 0, true, true, false, false},
        {"0 x 0 in zoom steps", 1, true, 0, 0, 0, true, false, true, false},
        {"negative size", 1, true, -640, -480, 0, true, false, true, false},
        {"free size", 2, true, 800, 600, 0, true, true, false, false},
        {"free size below the screen", 2, true, 300, 200, 0, true, true, false, false},
        {"free size one pixel", 2, true, 1, 1, 0, true, true, false, false},
        {"free size empty", 2, true, 0, 480, 0, true, false, true, false},
        {"free size negative", 2, true, 640, -1, 0, true, false, true, false},
        {"maximised", 1, true, 640, 480, 1, true, true, false, true},
        {"unknown mode", 3, true, 640, 480, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        cWindowPlacement wp;
        wp.m_nX = 33;
        wp.m_nY = 44;
        wp.m_nWidth = c.w;
        wp.m_nHeight = c.h;
        wp.m_bMaximized = c.max;
        WindowPlacementPlan plan = PlanWindowPlacement(c.mode, c.loaded, wp);
        EXPECT_EQ(plan.bMove, c.move) << c.name;
        EXPECT_EQ(plan.bSetClient, c.setClient) << c.name;
        EXPECT_EQ(plan.bZoomToFit, c.zoom) << c.name;
        EXPECT_EQ(plan.bMaximize, c.maximize) << c.name;
        // Position and size are compared only when the plan says it applies them.
        if (plan.bMove) {
            EXPECT_EQ(plan.nX, 33) << c.name;
            EXPECT_EQ(plan.nY, 44) << c.name;
        }
        if (plan.bSetClient) {
            EXPECT_EQ(plan.nWidth, c.w) << c.name;
            EXPECT_EQ(plan.nHeight, c.h) << c.name;
        }
    }
}

// Only a running, unminimised window in mode 2 with no quit pending writes. g_bQuit is reset after
// each call so the next case starts clear.
TEST(WindowPlacement, CloseSavesOnlyWhenItShould) {
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data");
    struct Case {
        const char* name;
        int mode;
        bool running, minimized, quit, written;
    } cases[] = {
        {"full screen", 0, true, false, false, false}, {"not running", 1, false, false, false, false},
        {"minimised", 1, true, true, false, false},    {"quitting", 1, true, false, true, false},
        {"window", 2, true, false, false, true},
    };
    for (const Case& c : cases) {
        // Removing the file and dropping the directory cache before each case keeps an earlier
        // case's file from passing the Exists check.
        std::filesystem::remove(dir.Path() / "user_data" / "Window.dat");
        platform::InvalidateDirCache();
        g_bQuit = c.quit ? 1 : 0;
        const bool ok = SaveWindowPlacementOnClose(c.mode, c.running, c.minimized, 10, 20, 1280, 960, true);
        g_bQuit = 0;
        EXPECT_EQ(ok, c.written) << c.name;
        EXPECT_EQ(dir.Exists("user_data/Window.dat"), c.written) << c.name;
    }
    // Only the last case writes, so the file holds its arguments, with the maximised true stored
    // as 1.
    const std::string bytes = dir.ReadFile("user_data/Window.dat");
    const std::vector<uint8_t> want = Le32s({1000, 5, 10, 20, 1280, 960, 1, 0});
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), want);
}

}  // namespace
