// The player in a real X11 window loses its X server while a stage is being
// played: the program ends without touching anything twice (the sanitized
// build reports no fault on its standard error). Skipped only when Xvfb
// cannot start.
#include "tests/support/xvfb_walk.h"

TEST(LostDisplayXvfb, TheServerEndingDuringPlayEndsTheProgramCleanly) {
    testsupport::XvfbWalk walk;
    walk.KeepStderr();
    if (!walk.Start()) GTEST_SKIP() << "Xvfb cannot start";
    ASSERT_TRUE(walk.Ready());
    walk.ExpectScreen("title_d3d32.png");
    walk.PressUntil("Down", "xvfb_title_challenge.png", 2);
    walk.Press("z");  // challenge
    walk.ExpectScreen("xvfb_stage_select.png");
    walk.Press("z");  // the first stage
    std::this_thread::sleep_for(std::chrono::seconds(3));
    walk.StopServer();
    const int status = walk.WaitEnd(30000);
    EXPECT_GE(status, 0) << "the player did not end";
    EXPECT_LT(status, 128) << "the player ended on a signal";
    const std::string err = walk.Stderr();
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
    EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
    EXPECT_NE(err.find("connection to the X server is lost"), std::string::npos) << err;
}
