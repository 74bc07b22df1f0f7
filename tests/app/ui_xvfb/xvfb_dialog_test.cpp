// Dialogs in a real X11 window (a private Xvfb server): what the window
// shows, read back from the window, equals the golden. Skipped only when
// Xvfb cannot start.
#include "../ui/ui_fixture.h"
#include "tests/support/window_readback.h"
#include "tests/support/xvfb_server.h"
#include "frontend/ui/dialog_window.h"
#include "frontend/ui/message_dialog.h"
#include "frontend/ui/own_window_box.h"
#include "platform/cp932.h"
#include "platform/sdl_window.h"

#include <unistd.h>

#include <chrono>
#include <thread>

using namespace uitest;
using testsupport::ShellOn;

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

// A box asked for while the game window is not on the screen is the same box
// in a window of its own: centred on the screen, drawn as in the game window,
// and it takes the keyboard though the pointer is elsewhere. It answers keys
// and clicks as the game window's boxes do.
TEST_F(XvfbDialog, ABoxInItsOwnWindowIsCentredAndAnswersKeysAndClicks) {
    struct Case {
        int type;
        std::string input;  // xdotool's words; "click N": a click on button N
        int answer;
    };
    const Case cases[] = {
        {platform::MB_OK, "key Return", platform::IDOK},
        {platform::MB_OK, "key Escape", platform::IDOK},
        {platform::MB_OKCANCEL, "key Escape", platform::IDCANCEL},
        {platform::MB_OKCANCEL | platform::MB_DEFBUTTON2, "key Return", platform::IDCANCEL},
        {platform::MB_YESNO, "key space", platform::IDYES},
        {platform::MB_YESNO, "key Right key Return", platform::IDNO},
        {platform::MB_OKCANCEL, "click 2", platform::IDCANCEL},
    };
    const std::string& display = s_server->Display();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input + " on box type " + std::to_string(c.type));
        const std::string caption = "Box" + std::to_string(++n);
        const std::string text = SJ("この箱は自分の窓に出ます。");
        // The button to click, where the box's window shows it.
        ui::cMessageDialog layout(text, caption, c.type, false);
        ui::cDialogWindow placed(*layout.Template(), nullptr);
        std::string info, box;
        std::thread user([&] {
            ShellOn(display, "xdotool mousemove 0 0");
            box = ShellOn(display, "timeout 20 xdotool search --sync --onlyvisible --name '^" + caption + "$' | head -1");
            if (box.empty()) return;
            for (int i = 0; i < 20 && info.find("Width:") == std::string::npos; ++i)
                info = ShellOn(display, "xwininfo -id " + box);
            std::string input = c.input;
            if (input.rfind("click ", 0) == 0) {
                const ui::cWidget* b = placed.Item(std::atoi(input.c_str() + 6));
                if (!b) return;
                input = "mousemove --window " + box + " " + std::to_string(placed.FrameLeft() + b->x + b->w / 2) +
                        " " + std::to_string(placed.FrameTop() + b->y + b->h / 2) + " click 1";
            }
            ShellOn(display, "xdotool " + input);
        });
        const int answer = ui::UiMessageBoxInItsOwnWindow(text, caption, c.type);
        user.join();
        ASSERT_FALSE(box.empty()) << "no box";
        EXPECT_EQ(answer, c.answer);
        const int x = testsupport::XwininfoNumber(info, "Absolute upper-left X:"), y = testsupport::XwininfoNumber(info, "Absolute upper-left Y:");
        const int w = testsupport::XwininfoNumber(info, "Width:"), h = testsupport::XwininfoNumber(info, "Height:");
        EXPECT_EQ(w, placed.m_nW) << info;
        EXPECT_EQ(h, placed.m_nH) << info;
        EXPECT_NEAR(x + w / 2.0, 1024 / 2.0, 1.0) << info;
        EXPECT_NEAR(y + h / 2.0, 768 / 2.0, 1.0) << info;
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// What the box's own window shows: the game window's box, pixel for pixel.
TEST_F(XvfbDialog, ABoxInItsOwnWindowShowsTheGolden) {
    std::vector<uint32_t> shot;
    int w = 0, h = 0;
    std::thread user([&] {
        const std::string& display = s_server->Display();
        const std::string box =
            ShellOn(display, "timeout 20 xdotool search --sync --onlyvisible --name '^Golden box$' | head -1");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // drawn
        ShellOn(display, "xdotool key Return");
    });
    struct Reader : ui::IModalIdle {
        std::vector<uint32_t>* shot;
        int *w, *h;
        void Idle() override {
            if (shot->empty())
                testsupport::ReadWindowPixels(platform::SdlWindowOf(ui::DialogHostWindow()), *shot, *w, *h);
        }
    } reader;
    reader.shot = &shot, reader.w = &w, reader.h = &h;
    int answer = 0;
    {
        ServiceScope<ui::IModalIdle> idle(reader);
        answer = ui::UiMessageBoxInItsOwnWindow(
            SJ("画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！"), "Golden box", platform::MB_OK);
    }
    user.join();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(answer, platform::IDOK);
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(texttest::CompareGoldenIn("tests/app/ui/golden", "message_box_own_window.png", w, h, shot), "");
}
