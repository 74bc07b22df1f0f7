// A desktop box asked for while the video system runs a driver that shows
// nothing (SDL's offscreen driver), with an X display reachable all the same:
// its text goes to stderr and the default answer comes back, without SDL's
// desktop box reading the offscreen driver's display as one of its own (its
// box process ended on a fault). Skipped when Xvfb cannot start or the video
// system is up already.
#include <gtest/gtest.h>
#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/message_box.h"
#include "platform/window_message_box.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb_server.h"

TEST(WindowMessageBoxXvfb, ABoxOverADriverThatShowsNothingGoesToStderr) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "the video system is up already";
    testsupport::XvfbServer server;
    if (!server.Start("800x600x24")) GTEST_SKIP() << "Xvfb cannot start";
    testsupport::TempWorkDir dir;
    testsupport::ScopedEnv display("DISPLAY", server.Display());
    testsupport::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", testsupport::kNoSessionBus);
    testsupport::ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    // Standard error, of this process and of any it starts, into a file.
    const std::string errFile = (dir.Path() / "stderr.txt").string();
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, 2);
    close(file);
    const int owned = platform::ShowWindowMessageBox("text", "caption", platform::MB_OKCANCEL, nullptr);
    const int plain = platform::IMessageBox::Real().Show("plain", "caption", platform::MB_YESNO);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);

    EXPECT_EQ(owned, platform::IDCANCEL);
    EXPECT_EQ(plain, platform::IDNO);
    std::ifstream in(errFile, std::ios::binary);
    const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(err.find("[caption] text"), std::string::npos) << err;
    EXPECT_NE(err.find("[caption] plain"), std::string::npos) << err;
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
}
