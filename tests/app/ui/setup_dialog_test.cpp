// The boot choice at start-up: the set-up dialog over the shown main window,
// user_data\Boot.dat, and the "Direct3D" setting that follows; then the real
// player started on the folder the dialog wrote.
#include "ui_fixture.h"

#include "app/app_init.h"
#include "base/log.h"
#include "records/system_ini.h"
#include "saved/boot_data.h"
#include "frontend/ui/setup_dialog.h"
#include "frontend/ui/ui_look.h"
#include "records/system_data.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "platform/sdl_window.h"

#include <thread>

using namespace uitest;
using testsupport::TempWorkDir;
using ui::cSetupDialog;

namespace {

// Packs each value as four little-endian bytes, in order, so {1, 258} gives 01 00 00 00 02 01 00
// 00. The cast to uint32_t turns a negative value into its two's-complement bytes.
std::string Le32s(std::initializer_list<int32_t> values) {
    std::string s;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}

// These are the exact 20 bytes the tests expect in Boot.dat after DirectDraw and the no-ask box
// are chosen and Start is pressed. The explicit length keeps the embedded zero bytes, which the
// plain char* constructor would stop at.
const std::string kDirectDrawNoAsk("\xE8\x03\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00",
                                   20);

// Returns null when no set-up dialog or no window is open. Callers that dereference the result
// rely on running inside a script step, while the dialog is up.
ui::cWidget* SetupItem(int id) {
    auto* d = ui::g_lpSetupDialog;
    return d && d->m_hWnd ? d->m_hWnd->Item(id) : nullptr;
}

// Reads g_lpSetupDialog without a null check, so it must only run while the set-up dialog exists.
void ClickSetupItem(int id) { ClickItemIn(ui::g_lpSetupDialog->m_hWnd, id); }

class SetupTest : public UiWindowTest {
protected:
    // Swaps the base class's checker frame for plain grey and sets the title that the dialog
    // caption shows. It also picks the Japanese texts (English = 0) and clears the boot data.
    void SetUp() override {
        UiWindowTest::SetUp();
        // Nothing drawn yet at start-up: the light grey of an empty frame.
        std::vector<uint32_t> grey(640 * 480, ui::kFrameBackground);
        platform::FrameMailbox().Put(grey.data(), 640 * 4);
        g_SystemData.m_strTitle = "Tovaro Demo";
        g_BootData = cBootData();
        g_SystemIni.English = 0;
    }
    // Restores every global that Boot and the tests change, so one test's Direct3D value or draw
    // mode does not leak into the next.
    void TearDown() override {
        g_SystemIni = SystemIniData();
        g_BootData = cBootData();
        g_SystemData.m_strTitle.clear();
        UiWindowTest::TearDown();
    }
    // Runs the boot step with "Direct3D" = d3d; the steps drive the dialog.
    bool Boot(int d3d, std::vector<std::function<void()>> steps, bool* shown = nullptr) {
        g_SystemIni.Direct3D = d3d;
        bool asked = false;
        // This first step runs on the dialog's first idle pass and only marks that the dialog was
        // shown, so the caller's steps start on the second pass. If no dialog runs, no step runs
        // and asked stays false.
        steps.insert(steps.begin(), [&] { asked = true; });
        Script script(steps);
        bool r = ApplyBootChoice();
        // Any idle pass past the last step counts as an overrun. A dialog that the steps leave
        // open, or one shown when the caller gave no steps, fails here.
        EXPECT_EQ(script.Overruns(), 0);
        if (shown) *shown = asked;
        return r;
    }
};

}  // namespace

TEST_F(SetupTest, DecisionTable) {
    enum File { kMissing, kTooNew, kAsk0, kAsk1, kNoAsk0, kNoAsk1 };
    // Going by the table, the third word becomes m_nDrawMode and a nonzero fourth word skips the
    // dialog. kTooNew differs from kNoAsk0 only in its first word, yet at Direct3D 2 it is still
    // asked.
    const std::string files[] = {
        "", Le32s({1001, 2, 0, 1, 0}), Le32s({1000, 2, 0, 0, 0}), Le32s({1000, 2, 1, 0, 0}),
        Le32s({1000, 2, 0, 1, 0}), Le32s({1000, 2, 1, 1, 0}),
    };
    struct Case {
        int d3d;
        File file;
        bool dialog;
        int result;  // "Direct3D" afterwards (Start pressed when asked)
        int drawMode;  // g_BootData afterwards: the file's when read
    };
    // For example, {2, kAsk0, true, 0, 0}: the dialog is shown, Enter starts, stored mode 0 is
    // loaded and Direct3D becomes 0. In {2, kMissing, true, 1, 1} the default mode 1 stays, so
    // Direct3D becomes 1.
    const Case cases[] = {
        // 0 and 1 never read the file.
        {0, kMissing, false, 0, 1}, {0, kNoAsk0, false, 0, 1}, {0, kNoAsk1, false, 0, 1}, {0, kAsk0, false, 0, 1},
        {1, kMissing, false, 1, 1}, {1, kNoAsk0, false, 1, 1}, {1, kAsk0, false, 1, 1},  {1, kTooNew, false, 1, 1},
        // 2 and more: asked unless the file says not to; then its draw mode.
        {2, kMissing, true, 1, 1},  {2, kTooNew, true, 1, 1},  {2, kAsk0, true, 0, 0},    {2, kAsk1, true, 1, 1},
        {2, kNoAsk0, false, 0, 0},  {2, kNoAsk1, false, 1, 1}, {3, kMissing, true, 1, 1},  {3, kAsk0, true, 0, 0},
        {3, kNoAsk0, false, 0, 0},  {3, kNoAsk1, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("Direct3D=" + std::to_string(c.d3d) + " file " + std::to_string(c.file));
        // Each case gets a fresh work folder, so the only Boot.dat read is the one this case
        // writes.
        TempWorkDir dir;
        dir.MakeDirs("user_data");
        if (c.file != kMissing) dir.WriteFile("user_data/Boot.dat", files[c.file]);
        // Reset here so that m_nDrawMode can only come from this case's file.
        g_BootData = cBootData();
        bool shown = false;
        // Enter is pushed on the second idle pass, after the marker step, and the cases expect it
        // to act as Start.
        EXPECT_TRUE(Boot(c.d3d, {[] { PushKey(SDLK_RETURN); }}, &shown));
        EXPECT_EQ(shown, c.dialog);
        EXPECT_EQ(g_SystemIni.Direct3D, c.result);
        EXPECT_EQ(g_BootData.m_nDrawMode, c.drawMode);
        EXPECT_FALSE(BootCancelled());
        if (!c.dialog) {
            // A case without the dialog must leave the stored bytes exactly as written.
            EXPECT_EQ(dir.ReadFile("user_data/Boot.dat"), files[c.file]);  // untouched
        }
        if (!shown) testsupport::OnModalIdle({});
    }
}

TEST_F(SetupTest, FirstStartAsksAndStoresTheChoice) {
    TempWorkDir dir;
    dir.MakeDirs("user_data");
    // The steps check the dialog's look, press Escape, choose DirectDraw and no-ask, and then
    // press Start.
    EXPECT_TRUE(Boot(2, {
                            [&] {
                                EXPECT_TRUE(SDL_GetWindowFlags(platform::SdlWindowOf(g_MainWindow.m_hWnd)) & SDL_WINDOW_SHOWN);
                                EXPECT_STREQ(SDL_GetWindowTitle(platform::SdlWindowOf(g_MainWindow.m_hWnd)), "Tovaro Demo");
                                ui::cDialogWindow* w = ui::g_lpSetupDialog->m_hWnd;
                                EXPECT_EQ(w->m_nX, 133);
                                EXPECT_EQ(w->m_nY, 104);
                                EXPECT_EQ(w->m_strCaption, "Tovaro Demo");
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_DIRECT3D)->checked, 1);
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_DIRECTDRAW)->checked, 0);
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_NOASK)->checked, 0);
                                // Compares the whole composed frame with the stored picture; an
                                // empty result is the match the test expects.
                                EXPECT_EQ(Golden("setup_ja.png"), "");
                                PushKey(SDLK_ESCAPE);  // nothing
                            },
                            [] {
                                // Escape left the dialog open, so exactly one dialog is still up.
                                EXPECT_EQ(ui::OpenDialogCount(), 1);
                                ClickSetupItem(cSetupDialog::ID_DIRECTDRAW);
                                ClickSetupItem(cSetupDialog::ID_NOASK);
                            },
                            [] { ClickSetupItem(cSetupDialog::ID_START); },
                        }));
    EXPECT_EQ(g_SystemIni.Direct3D, 0);
    EXPECT_EQ(dir.ReadFile("user_data/Boot.dat"), kDirectDrawNoAsk);
    EXPECT_TRUE(SDL_GetWindowFlags(platform::SdlWindowOf(g_MainWindow.m_hWnd)) & SDL_WINDOW_SHOWN);  // stays shown

    // The next start asks nothing and draws with the DirectDraw-like device.
    g_BootData = cBootData();
    // shown starts true so that Boot must actively report false.
    bool shown = true;
    // There are no steps here: a dialog shown anyway would be closed by overruns and fail the
    // check inside Boot.
    EXPECT_TRUE(Boot(2, {}, &shown));
    EXPECT_FALSE(shown);
    EXPECT_EQ(g_SystemIni.Direct3D, 0);
}

TEST_F(SetupTest, CancelAndTheCloseBoxEndTheStartUp) {
    // The two ways to end the dialog without Start.
    const std::function<void()> ends[] = {
        [] { ClickSetupItem(cSetupDialog::ID_CANCEL); },
        [] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); },
    };
    for (const auto& end : ends) {
        TempWorkDir dir;
        dir.MakeDirs("user_data");
        const std::string stored = Le32s({1000, 2, 1, 0, 0});
        dir.WriteFile("user_data/Boot.dat", stored);
        // The report is opened in the temporary folder so its "Boot : cancelled" line can be read
        // back.
        ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
        // Clicking DirectDraw first shows that a changed choice is not written when the dialog
        // ends without Start.
        EXPECT_FALSE(Boot(2, {[] { ClickSetupItem(cSetupDialog::ID_DIRECTDRAW); }, end}));
        EXPECT_TRUE(BootCancelled());
        EXPECT_EQ(dir.ReadFile("user_data/Boot.dat"), stored);
        EXPECT_NE(dir.ReadFile("Report_Game.txt").find("Boot : cancelled"), std::string::npos);
    }
}

TEST_F(SetupTest, OtherDrawModesAndEnglish) {
    TempWorkDir dir;
    dir.MakeDirs("user_data");
    dir.WriteFile("user_data/Boot.dat", Le32s({1000, 2, 2, 0, 0}));
    g_SystemIni.English = 1;
    // Direct3D 3 with stored mode 2 and a zero fourth word, so the dialog is asked.
    EXPECT_TRUE(Boot(3, {
                            [] {
                                // A stored mode other than 0 and 1 checks no radio.
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_DIRECT3D)->checked, 0);
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_DIRECTDRAW)->checked, 0);
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_GROUP)->text, "Drawing mode");
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_START)->text, "Start");
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_CANCEL)->text, "Cancel");
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_NOTE)->text,
                                          "Configure the detail settings at \"System.ini\".");
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_NOASK)->text, "Do not ask this dialog again");
                                EXPECT_EQ(SetupItem(cSetupDialog::ID_DIRECT3D)->text, "Direct3D");
                                EXPECT_EQ(Golden("setup_en.png"), "");
                                ClickSetupItem(cSetupDialog::ID_START);
                            },
                        }));
    EXPECT_EQ(g_BootData.m_nDrawMode, 2);  // Start keeps it
    EXPECT_EQ(g_SystemIni.Direct3D, 0);    // and the device is the DirectDraw family
    // Start rewrites the same choice, so the stored bytes come back unchanged.
    EXPECT_EQ(dir.ReadFile("user_data/Boot.dat"), Le32s({1000, 2, 2, 0, 0}));
}

TEST_F(SetupTest, NoWindowCountsAsStart) {
    // With the main window gone, no dialog can be shown.
    g_MainWindow.Destroy();
    TempWorkDir dir;
    dir.MakeDirs("user_data");
    g_SystemIni.Direct3D = 2;
    // No script is installed here: it returns true with Direct3D 1, as a default Start would, and
    // writes no file.
    EXPECT_TRUE(ApplyBootChoice());
    EXPECT_EQ(g_SystemIni.Direct3D, 1);
    EXPECT_FALSE(dir.Exists("user_data/Boot.dat"));
}

// The real player on a folder the set-up wrote: asks nothing, draws with the
// DirectDraw-like device, ends with status 0 on a close request.
TEST_F(SetupTest, RealPlayerFollowsTheStoredChoice) {
    TempWorkDir dir;
    // Builds a demo game with a helper binary; the path is single-quoted for the shell.
    const std::string mk = std::string(TOVARO_BINARY_DIR) + "/tovaro-mkdemo '" + (dir.Path() / "game").string() + "'";
    ASSERT_EQ(std::system(mk.c_str()), 0);
    const auto game = dir.Path() / "game";
    dir.MakeDirs("game/user_data");
    // The dialog writes the relative user_data\Boot.dat, so the working folder moves into the game
    // and the directory cache is dropped after the change.
    platform::ChangeDirectory(game.string());
    platform::InvalidateDirCache();
    EXPECT_TRUE(Boot(2, {[] {
                             ClickSetupItem(cSetupDialog::ID_DIRECTDRAW);
                             ClickSetupItem(cSetupDialog::ID_NOASK);
                         },
                         [] { ClickSetupItem(cSetupDialog::ID_START); }}));
    platform::ChangeDirectory(dir.Path().string());
    ASSERT_EQ(dir.ReadFile("game/user_data/Boot.dat"), kDirectDrawNoAsk);
    // Direct3D=2 alone would ask at start-up, so only the stored no-ask choice lets the player
    // start without the dialog.
    dir.WriteFile("game/System.ini", "Direct3D=2\r\nWindowMode=1\r\nExit\r\n");
    dir.MakeDirs("run");

    // The player runs from the run folder, and its stderr is kept for the failure message below.
    testsupport::Child child = testsupport::Spawn({std::string(TOVARO_BINARY_DIR) + "/tovaro", game.string()},
                                                  (dir.Path() / "run").string(), dir.Path() / "tovaro.err");
    ASSERT_GT(child.pid, 0);
    std::string report;
    // Polls at most 2000 × 10 ms = 20 s until the renderer line is written; the report is
    // converted from CP932 to UTF-8 before it is searched.
    for (int i = 0; i < 2000 && report.find("Renderer : ") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        report = platform::Cp932ToUtf8(dir.ReadFile("game/Report_Game.txt"));
    }
    EXPECT_NE(report.find("Boot : Direct3D=0 (user_data\\Boot.dat)"), std::string::npos) << report;
    EXPECT_NE(report.find("DirectDraw-like device"), std::string::npos) << report;
    // SIGTERM is the close request, and the test expects exit status 0.
    ASSERT_EQ(kill(child.pid, SIGTERM), 0);
    int status = testsupport::WaitExit(child.pid, 20000);
    // -1 means the wait timed out; the kill keeps the player from outliving the test.
    if (status == -1) kill(child.pid, SIGKILL);
    EXPECT_EQ(status, 0) << dir.ReadFile("tovaro.err");
    // Ending the player must not rewrite the stored choice.
    EXPECT_EQ(dir.ReadFile("game/user_data/Boot.dat"), kDirectDrawNoAsk);
}
