// Dialogs in a real X11 window (a private Xvfb server): what the window
// shows, read back from the window, equals the golden. Skipped only when
// Xvfb cannot start.
#include "../ui/ui_fixture.h"
#include "tests/support/window_readback.h"
#include "tests/support/xvfb_server.h"
#include "platform/cp932.h"
#include "platform/sdl_window.h"

#include <unistd.h>

#include <chrono>
#include <thread>

using namespace uitest;

namespace {

// One server and one SDL start for the suite: SDL stays up to the end of the
// run (its X11 libraries stay loaded for the leak report), so a second start
// on a second server would find the first one's connection.
class XvfbDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new testsupport::XvfbServer;
        if (s_server->Start()) s_sdl = s_server->InitSdl();
        else s_sdl = "Xvfb cannot start";
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        if (s_sdl == "Xvfb cannot start") GTEST_SKIP() << s_sdl;
        ASSERT_EQ(s_sdl, "");
    }
    static testsupport::XvfbServer* s_server;
    static std::string s_sdl;
};
testsupport::XvfbServer* XvfbDialog::s_server = nullptr;
std::string XvfbDialog::s_sdl;

}  // namespace

TEST_F(XvfbDialog, RealWindowShowsTheGolden) {
    ClaimGameToken();
    ASSERT_TRUE(g_MainWindow.Create());
    InstallMainThreadServices();
    g_MainWindow.Show();
    RegisterTestDialog();
    auto bg = BackgroundFrame();
    platform::FrameMailbox().Put(bg.data(), 640 * 4);

    std::string name;
    int check = 0, mode = 1;  // as in the golden
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    {
        cTestDialog dlg(&name, &check, &mode);
        Script script({
            [&] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },  // let the window map
            [&] {
                PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
            },
            [&] {
                ASSERT_TRUE(testsupport::ReadWindowPixels(platform::SdlWindowOf(g_MainWindow.m_hWnd), shot, w, h)) << SDL_GetError();
                PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
            },
        });
        EXPECT_EQ(dlg.DoModal(0), 0);
    }
    testsupport::OnModalIdle({});
    g_MainWindow.Destroy();  // SDL stays up: its X11 libraries stay loaded for the leak report
    Service<platform::IMessageBox>::Restore();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    for (auto& p : shot) p &= 0xFFFFFF;
    int gw = 0, gh = 0;
    std::vector<uint32_t> golden;
    ASSERT_TRUE(texttest::ReadPngRgb(std::string(TOVARO_SOURCE_DIR) + "/tests/app/ui/golden/test_dialog_initial.png",
                                     &gw, &gh, &golden));
    int diff = 0;
    for (size_t i = 0; i < shot.size() && i < golden.size(); ++i) diff += shot[i] != golden[i];
    EXPECT_EQ(diff, 0);
    if (diff) texttest::WritePngRgb(std::string(TOVARO_BINARY_DIR) + "/actual_xvfb_test_dialog.png", 640, 480, shot);
}

// A message box asked for while the game window is on the desktop is drawn in
// that window, centred over the game's frame (a desktop box is placed where
// the window manager likes), and answers with its default button.
TEST_F(XvfbDialog, AMessageBoxIsDrawnInTheGameWindow) {
    ClaimGameToken();
    ASSERT_TRUE(g_MainWindow.Create());
    InstallMainThreadServices();
    g_MainWindow.Show();
    auto bg = BackgroundFrame();
    platform::FrameMailbox().Put(bg.data(), 640 * 4);

    std::vector<uint32_t> shot;
    int w = 0, h = 0, answer = 0;
    {
        Script script({
            [&] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },  // let the window map
            [&] { PushWindowEvent(SDL_WINDOWEVENT_EXPOSED); },
            [&] {
                ASSERT_TRUE(testsupport::ReadWindowPixels(platform::SdlWindowOf(g_MainWindow.m_hWnd), shot, w, h))
                    << SDL_GetError();
                PushKey(SDLK_RETURN);
            },
        });
        answer = platform::ShowMessageBoxOs(SJ("セーブデータを上書きしますか？"), SJ("確認"),
                                            platform::MB_YESNO | platform::MB_DEFBUTTON2);
    }
    testsupport::OnModalIdle({});
    g_MainWindow.Destroy();
    Service<platform::IMessageBox>::Restore();
    EXPECT_EQ(answer, platform::IDNO);  // the second button had the focus
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    for (auto& p : shot) p &= 0xFFFFFF;
    // The box is what differs from the game's frame: centred on it.
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shot[y * w + x] != bg[y * w + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left);
    EXPECT_LE(std::abs((left + right) - (w - 1)), 2) << left << ".." << right;
    EXPECT_LE(std::abs((top + bottom) - (h - 1)), 2) << top << ".." << bottom;
    EXPECT_EQ(texttest::CompareGoldenIn("tests/app/ui/golden", "message_box_in_window.png", 640, 480, shot), "");
}
