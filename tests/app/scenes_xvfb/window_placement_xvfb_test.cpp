// The window opens where it was left: the player in a real X11 window (a
// private Xvfb server), with a window manager that frames it (openbox) and
// without one. The user moves the window and ends on the title; three
// starts in a row then show the client area where it was, and Window.dat
// holds the top-left corner of the frame. Skipped only when Xvfb cannot
// start.
#include "tests/support/xvfb_walk.h"

#include <cstring>

namespace {

struct PlacementCase {
    const char* name;
    bool windowManager;
};

const PlacementCase kPlacementCases[] = {{"openbox", true}, {"no window manager", false}};

}  // namespace

TEST(WindowPlacementXvfb, EveryStartOpensTheWindowWhereItWasLeft) {
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.name);
        testsupport::XvfbWalk walk;
        if (c.windowManager) walk.WithWindowManager();
        if (!walk.Start()) GTEST_SKIP() << "Xvfb cannot start";
        ASSERT_TRUE(walk.Ready());
        ASSERT_EQ(walk.WindowManagerRuns(), c.windowManager);
        int centreX = 0, centreY = 0, leftX = 0, leftY = 0;
        ASSERT_TRUE(walk.ClientOrigin(centreX, centreY));
        walk.MoveWindow(50, 40);
        ASSERT_TRUE(walk.ClientOrigin(leftX, leftY));
        ASSERT_NE(std::make_pair(leftX, leftY), std::make_pair(centreX, centreY)) << "the window did not move";
        for (int start = 2; start <= 4; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            walk.Settle();
            // Esc on the title ends the program without asking; the close
            // keeps the window's place.
            walk.KeyDown("Escape");
            walk.KeyUp("Escape");
            ASSERT_EQ(walk.WaitEnd(30000), 0);
            walk.StartAgain();
            ASSERT_TRUE(walk.Ready());
            int x = 0, y = 0;
            ASSERT_TRUE(walk.ClientOrigin(x, y));
            EXPECT_EQ(x, leftX);
            EXPECT_EQ(y, leftY);
        }
        int frameLeft = 0, frameTop = 0;
        walk.FrameLeftTop(frameLeft, frameTop);
        EXPECT_EQ(frameTop > 0, c.windowManager);
        walk.KeyDown("Escape");
        walk.KeyUp("Escape");
        ASSERT_EQ(walk.WaitEnd(30000), 0);
        const std::string dat = walk.ReadGameFile("user_data/Window.dat");
        ASSERT_EQ(dat.size(), 32u);
        int32_t saved[2];
        std::memcpy(saved, dat.data() + 8, sizeof saved);
        EXPECT_EQ(saved[0], leftX - frameLeft);
        EXPECT_EQ(saved[1], leftY - frameTop);
    }
}
