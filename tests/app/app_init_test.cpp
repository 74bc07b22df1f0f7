// The start-up on fixture folders: the demo game, damaged one way per case.
#include "app/app_init.h"
#include "app/scene_manager.h"
#include "frontend/ui/dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <unistd.h>

#include "app/globals.h"
#include "app/main_window.h"
#include "base/messages.h"
#include "base/log.h"
#include "base/quit.h"
#include "records/system_ini.h"
#include "base/system_report.h"
#include "engine/arrange.h"
#include "play/chara_effect.h"
#include "records/database.h"
#include "media/gfx/dd_state.h"
#include "media/gfx/dd_surface.h"
#include "media/gfx/effects/colour_blits.h"
#include "media/gfx/fault_points.h"
#include "media/media_services.h"
#include "saved/boot_data.h"
#include "media/sound/bgm_manager.h"
#include "media/sound/ds_sound.h"
#include "media/sound/sound_output.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/ed_flow_refs.h"
#include "base/files.h"
#include "records/system_data.h"
#include "tests/support/demo_template.h"
#include "tests/support/fixed_screen.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempWorkDir;

// Each case starts from a fresh copy of the demo game in its own temporary folder.
void MakeDemo(const TempWorkDir& dir) { testsupport::CopyDemo(dir.Path()); }

// Writes each value as four little-endian bytes, low byte first; for example, 1001 becomes E9 03
// 00 00.
void WriteLe32s(const TempWorkDir& dir, const std::string& rel, std::initializer_list<int32_t> values) {
    std::string bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
    dir.WriteFile(rel, bytes);
}

// One start-up case. A null damage leaves the demo untouched. result is AppInit's expected return,
// and boxes is the expected number of captured message boxes.
struct Case {
    const char* name;
    std::function<void(const TempWorkDir&)> damage;
    int answer;  // what every box answers
    bool result;
    const char* reportLine;  // UTF-8, a line the report must hold (null: none)
    size_t boxes;
};

class AppInitTest : public ::testing::Test {
protected:
    // Resets the globals that AppInit reads and fills, so every case starts from default data on a
    // fixed 1920 x 1080, 32-bit screen.
    void SetUp() override {
        g_bQuit = 0;
        g_SystemData = cSystemData();
        g_SystemIni = SystemIniData();
        g_WindowPlacement = cWindowPlacement();
        g_BootData = cBootData();
        testsupport::FixScreen(1920, 1080, 32);
    }
    // Restores the screen and clears the start-up faults, so later tests do not inherit them.
    void TearDown() override {
        testsupport::FixScreen(0, 0);
        SetStartUpFaults({});
        g_bQuit = 0;
    }
};

// Each case damages the demo in one way, starts the game, and checks the return value, the box
// count and one report line.
TEST_F(AppInitTest, FailureMatrix) {
    const Case cases[] = {
        {"the demo starts", nullptr, platform::IDOK, true, "Mode : Window", 0},
        {"no data and no default",
         [](const TempWorkDir& d) {
             // With both folders gone, the yes answer has nothing to remake data from, so the
             // start fails after one box.
             fs::remove_all(d.Path() / "data");
             fs::remove_all(d.Path() / "default");
         },
         platform::IDYES, false, "「data」フォルダの作成に失敗…", 1},
        {"data remade from default", [](const TempWorkDir& d) { fs::remove_all(d.Path() / "data"); },
         platform::IDYES, true, "Mode : Window", 1},
        {"data not remade", [](const TempWorkDir& d) { fs::remove_all(d.Path() / "data"); }, platform::IDNO,
         false, "「data」フォルダの作成に失敗…", 2},
        {"damaged System.dat", [](const TempWorkDir& d) { d.WriteFile("data/System.dat", "\xe8\x03\x00\x00\x05"); },
         platform::IDOK, false, "data\\System.dat の読み込みに失敗…", 1},
        {"missing database table", [](const TempWorkDir& d) { fs::remove(d.Path() / "data/database/Effect.dat"); },
         platform::IDOK, false, "data\\database\\Effect.dat の読み込みに失敗しました！", 2},
        {"missing WorldMap.dat", [](const TempWorkDir& d) { fs::remove(d.Path() / "data/WorldMap.dat"); },
         platform::IDOK, false, "data\\WorldMap.dat のロードに失敗！", 1},
        {"too new common palette",
         [](const TempWorkDir& d) { WriteLe32s(d, "data/CommonPalette.cplt4", {1001, 0}); }, platform::IDOK, false,
         "data\\CommonPalette.cplt4 のロードに失敗！", 1},
        {"common palette too large for memory",
         [](const TempWorkDir&) { SetStartUpFaults({.paletteOutOfMemory = true}); }, platform::IDOK, false,
         "data\\CommonPalette.cplt4 のロードに失敗！", 1},
        {"missing palette picture", [](const TempWorkDir& d) { fs::remove(d.Path() / "bmp/plt/Palette.bmp"); },
         platform::IDOK, false, "bmp\\plt\\Palette.bmp の読み込みに失敗しました！", 1},
        {"damaged palette picture", [](const TempWorkDir& d) { d.WriteFile("bmp/plt/Palette.bmp", "BM\x10"); },
         platform::IDOK, false, "bmp\\plt\\Palette.bmp の読み込みに失敗しました！", 1},
        {"missing picture of a start-up slot", [](const TempWorkDir& d) { fs::remove(d.Path() / "bmp/Symbol.bmp"); },
         platform::IDOK, false, "bmp\\Symbol.bmp の読み込みに失敗！\n", 1},
        {"System.ini without its end line",
         [](const TempWorkDir& d) { d.WriteFile("System.ini", "WindowMode=1\r\nBpp=16\r\n"); }, platform::IDOK, true,
         "System.ini の読み込みに失敗しました！", 1},
        {"FreeStage names a missing stage",
         [](const TempWorkDir& d) { d.WriteFile("System.ini", "WindowMode=1\r\nFreeStage=data\\stg4\\Nowhere.stg4\r\nExit\r\n"); },
         platform::IDOK, true, "「data\\stg4\\Nowhere.stg4」の読み込みに失敗しました！", 0},
        {"FreeStage names a stage without its number",
         [](const TempWorkDir& d) { d.WriteFile("System.ini", "WindowMode=1\r\nFreeStage=data\\stg4\\Caves.stg4\r\nExit\r\n"); },
         platform::IDOK, true, "Mode : Window", 0},
        {"window depth differs from the desktop",
         [](const TempWorkDir& d) { d.WriteFile("System.ini", "WindowMode=1\r\nBpp=16\r\nExit\r\n"); }, platform::IDOK,
         false, "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！\n", 1},
        {"boot choice of DirectDraw",
         [](const TempWorkDir& d) {
             d.WriteFile("System.ini", "Direct3D=2\r\nWindowMode=1\r\nExit\r\n");
             // Boot.dat is written as raw 32-bit values. The report must show Direct3D=0 although
             // System.ini asks for 2.
             WriteLe32s(d, "user_data/Boot.dat", {1000, 2, 0, 1, 0});
         },
         platform::IDOK, true, "Boot : Direct3D=0", 0},
        {"no graphics device",
         [](const TempWorkDir&) {
             // Arming both creation faults leaves no graphics back end to fall back on.
             gfx::Faults().Arm(gfx::Fault::D3DCreate);
             gfx::Faults().Arm(gfx::Fault::DDCreateEx);
         },
         platform::IDOK, false, "グラフィックの初期化に失敗しました！", 1},
        {"no boot choice: Direct3D",
         [](const TempWorkDir& d) { d.WriteFile("System.ini", "Direct3D=5\r\nWindowMode=1\r\nExit\r\n"); },
         platform::IDOK, true, "Boot : Direct3D=1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TEST_F runs SetUp only once per test, so it is called again here to reset the globals
        // between cases.
        SetUp();
        TempWorkDir dir;
        MakeDemo(dir);
        if (c.damage) c.damage(dir);
        // The damage changed files behind the directory cache, so the cache is dropped before the
        // start reads the folder.
        platform::InvalidateDirCache();
        ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
        // Every box the start opens is answered with the case's answer and counted.
        platform::CapturedMessageBoxes boxes(c.answer);
        EXPECT_EQ(AppInit("", 0), c.result);
        // The faults are cleared before AppEnd, so shutting down runs without them.
        SetStartUpFaults({});
        AppEnd();
        EXPECT_EQ(boxes.Boxes().size(), c.boxes);
        const std::string report = platform::Cp932ToUtf8(dir.ReadFile("Report_Game.txt"));
        if (c.reportLine) {
            const size_t at = report.find(c.reportLine);
            EXPECT_NE(at, std::string::npos) << report;
            // The second search begins just past the first hit, so a line written both to the
            // report and through a box would fail.
            EXPECT_EQ(report.find(c.reportLine, at + 1), std::string::npos) << report;  // once, a box's too
        }
        // Each line names its file once.
        EXPECT_EQ(report.find("System.dat: data\\System.dat"), std::string::npos) << report;
        if (c.result) {
            EXPECT_TRUE(dir.Exists("user_data/rpl4"));  // the fixed folders were made
            EXPECT_TRUE(dir.Exists("data/System.dat"));
        }
    }
}

TEST_F(AppInitTest, SettingsAfterAStart) {
    TempWorkDir dir;
    MakeDemo(dir);
    // Asks for DirectDraw in a window with replay recording off; the expectations below check how
    // the start applied these settings.
    dir.WriteFile("System.ini", "Direct3D=0\r\nWindowMode=1\r\nReplay_On=0\r\nReplay_PlaybackOrder=1\r\nExit\r\n");
    ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
    platform::CapturedMessageBoxes boxes;
    // The table is destroyed first, so its sizes afterwards show that AppInit built it.
    DestroyArrangeParamTable();
    ASSERT_TRUE(AppInit("", 0));
    EXPECT_EQ(ArrangeParamTable.size(), 40u);  // the parameter-change table is built
    EXPECT_EQ(ArrangeParamTable[11].size(), 32u);
    // Both prepared tables of the chara and screen effects, one per entry.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(g_vCharaEffectSlots[r].size(), g_Database.m_vecCharaEffect.size());
        EXPECT_EQ(g_vScrEffectSlots[r].size(), g_Database.m_vecScrEffect.size());
    }
    // The System.ini here sets no Bpp, and the start takes the fixed screen's 32 bits.
    EXPECT_EQ(g_SystemIni.Bpp, 32);   // the desktop's depth
    EXPECT_EQ(g_SystemIni.VSync, 0);  // DirectDraw in a window
    EXPECT_EQ(g_SystemData.m_strTitle, "Tovaro Demo");
    EXPECT_EQ(g_SystemData.OptReplayRecord, 0);
    EXPECT_EQ(g_SystemData.m_vecTitleMenu.at(4).m_nEnabled, 0);
    EXPECT_EQ(g_SystemData.m_vecOptionMenu.at(7).m_nEnabled, 1);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The end removes the dialogs' keyboard routing.
    ui::cDialog dialog(0, nullptr, nullptr);
    // A keyboard hook is installed, so the check below can show that AppEnd removes it.
    dialog.InstallKeyboardHook(nullptr, 0);
    // ... and deletes the scenes.
    g_SceneManager.ChangeScene(SCENE_TITLE);
    ASSERT_NE(g_SceneManager.SceneOf(SCENE_TITLE), nullptr);
    AppEnd();
    EXPECT_FALSE(ui::KeyboardHookInstalled());
    EXPECT_EQ(g_SceneManager.SceneOf(SCENE_TITLE), nullptr);
}

TEST_F(AppInitTest, EditorTestPlayTakesTheStartFile) {
    TempWorkDir dir;
    MakeDemo(dir);
    ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
    platform::CapturedMessageBoxes boxes;
    // The second argument 1 starts an editor test play; the start file passes into FreeStage
    // unchanged, including its suffix after the extension.
    ASSERT_TRUE(AppInit("data\\stg4\\Castle.stg4_001", 1));
    EXPECT_EQ(g_SystemIni.FreeStage, "data\\stg4\\Castle.stg4_001");
    AppEnd();
}

// The sound tables of the start-up, an effect through the window's message
// and the music of the title, on the sound device of the test run.
TEST_F(AppInitTest, SoundTablesEffectAndMusic) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    TempWorkDir dir;
    MakeDemo(dir);
    ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
    platform::CapturedMessageBoxes boxes;
    ASSERT_TRUE(AppInit("", 0));
    ASSERT_TRUE(DS_HasDevice());
    // The effect table holds 17 system effects first, followed by one entry per database sound.
    ASSERT_EQ(g_SEInfo.size(), 17 + g_Database.m_vecSound.size());
    ASSERT_EQ(g_SEData.size(), g_SEInfo.size());
    for (size_t i = 0; i < g_SEInfo.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string want =
            i <= 17 ? g_SystemData.m_vecSeFiles.at(i) : g_Database.m_vecSound.at(i - 17).m_strFile;
        EXPECT_EQ(std::string(g_SEInfo[i].szFile), want);
        EXPECT_EQ(g_SEInfo[i].nCopies, 1);
        EXPECT_EQ(g_SEInfo[i].nFlag, 1);
        EXPECT_EQ(g_SEData[i].vecBuffers.size(), 1u);  // loaded
    }
    // The window message plays effect 1, whose single buffer must then be playing.
    g_MainWindow.OnMessage(UM_PLAYSE, 1, 0);
    EXPECT_TRUE(SoundMixer().IsPlaying(g_SEData[1].vecBuffers[0]));
    EXPECT_TRUE(DS_BgmInitialised());
    g_MainWindow.OnMessage(UM_PLAYBGM, 0, 0);  // the title's music
    EXPECT_EQ(g_BgmManager.m_Ogg.nCurrent, 0);
    EXPECT_EQ(g_BgmManager.m_vecBackEnd.at(0), BGM_OGG);
    EXPECT_EQ(g_bQuit.load(), 0);
    AppEnd();
    EXPECT_FALSE(DS_HasDevice());
    EXPECT_FALSE(DS_BgmInitialised());
    // AppEnd closes the device, so the device status is back to NotTried.
    EXPECT_EQ(platform::AudioDeviceStatus(), platform::AudioDeviceState::NotTried);
    const std::string report = platform::Cp932ToUtf8(dir.ReadFile("Report_Game.txt"));
    EXPECT_EQ(report.find("DSInit Err"), std::string::npos) << report;
    EXPECT_EQ(report.find("読み込みに失敗"), std::string::npos) << report;
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Without a sound device the game starts, says so twice and runs silent.
TEST_F(AppInitTest, NoSoundDevice) {
    for (auto force : {platform::AudioDeviceForce::Absent, platform::AudioDeviceForce::OpenFails}) {
        SCOPED_TRACE(static_cast<int>(force));
        // A device left open by an earlier test is closed, so the forced state applies to this
        // start.
        CloseSoundDevice();
        platform::ForceAudioDevice(force);
        TempWorkDir dir;
        MakeDemo(dir);
        ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
        // The debug log goes to a file, so the DS_Init message can be checked below.
        SetDebugLog(1, (dir.Path() / "debug.txt").string());
        platform::CapturedMessageBoxes boxes;
        EXPECT_TRUE(AppInit("", 0));
        EXPECT_FALSE(DS_HasDevice());
        g_MainWindow.OnMessage(UM_PLAYSE, 1, 0);
        DS_PlayCursorSE(15, 3, 0);
        // Without a device, the volume calls return 0 and no effect gets a buffer, yet the game
        // keeps running.
        EXPECT_EQ(DS_SetVolume(g_SEData.at(0), 0, -100, 0), 0);
        EXPECT_EQ(DS_GetVolume(g_SEData.at(0), 0), 0);
        for (const DS_SEDATA& e : g_SEData) EXPECT_TRUE(e.vecBuffers.empty());
        EXPECT_EQ(g_bQuit.load(), 0);
        AppEnd();
        SetDebugLog(0, "");
        platform::ForceAudioDevice(platform::AudioDeviceForce::None);
        const std::string report = platform::Cp932ToUtf8(dir.ReadFile("Report_Game.txt"));
        const std::string debug = platform::Cp932ToUtf8(dir.ReadFile("debug.txt"));
        EXPECT_NE(report.find("DSInit Err"), std::string::npos) << report;
        EXPECT_NE(debug.find("DS_Init失敗！"), std::string::npos) << debug;
        // The create error is logged only when opening fails, not when the device is absent.
        EXPECT_EQ(debug.find("DIRECTSOUNDCREATE_ERR!") != std::string::npos,
                  force == platform::AudioDeviceForce::OpenFails)
            << debug;
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

}  // namespace

// Flows marked for test plays in the common palette: kept when the game's
// system data keeps them or in an editor's test play, dropped otherwise; the
// same for a command's nested flows.
TEST_F(AppInitTest, TestPlayFlowsOfTheCommonPalette) {
    // This Case shadows the one in the anonymous namespace. flows and nested are the expected
    // counts after the start.
    struct Case {
        const char* name;
        int keep, editorTest;
        size_t flows, nested;
    };
    const Case cases[] = {
        {"an ordinary start drops them", 0, 0, 1, 0},
        {"the game keeps them", 1, 0, 2, 1},
        {"a test play keeps them", 0, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TempWorkDir dir;
        MakeDemo(dir);
        SetTestPlayFlowPolicy(false, true);  // read and write the fixture whole
        cCommonPalette palette;
        ASSERT_TRUE(palette.LoadFile(g_PathTable[PATH_COMMONPALETTE]));
        ASSERT_GE(palette.m_vecCharaPalette.size(), 2u);
        // Flow 7 is flagged for test plays and sits both at the top level and nested in a command
        // of plain flow 8. The expected counts are 2 and 1 when flagged flows are kept, and 1 and
        // 0 when they are dropped.
        cEdFlow flagged, plain;
        flagged.m_bTestPlayOnly = 1;
        flagged.m_nId = 7;
        plain.m_nId = 8;
        cEdFlowCmd cmd;
        cmd.m_vecFlow = {flagged};
        plain.m_vecCmd = {cmd};
        palette.m_vecCharaPalette[1].m_vecFlow = {flagged, plain};
        ASSERT_TRUE(palette.SaveFile(g_PathTable[PATH_COMMONPALETTE]));
        cSystemData sd;
        ASSERT_TRUE(sd.LoadFile(g_PathTable[PATH_SYSTEM]));
        // The keep setting is saved into System.dat, so AppInit reads it as the game's own data.
        sd.m_bKeepFlaggedFlows = static_cast<decltype(sd.m_bKeepFlaggedFlows)>(c.keep);
        ASSERT_TRUE(sd.SaveFile(g_PathTable[PATH_SYSTEM]));
        // The policy is set back before the start, so AppInit applies the rule itself.
        SetTestPlayFlowPolicy(false, false);
        platform::InvalidateDirCache();
        ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
        platform::CapturedMessageBoxes boxes;
        ASSERT_TRUE(AppInit("", c.editorTest));
        const auto& flows = g_CommonPalette.m_vecCharaPalette.at(1).m_vecFlow;
        ASSERT_EQ(flows.size(), c.flows);
        // The plain flow is last in every case, so its nested list shows whether the nested
        // flagged flow survived.
        EXPECT_EQ(flows.back().m_nId, 8);
        ASSERT_EQ(flows.back().m_vecCmd.size(), 1u);
        EXPECT_EQ(flows.back().m_vecCmd[0].m_vecFlow.size(), c.nested);
        AppEnd();
        SetTestPlayFlowPolicy(false, false);
    }
}

// A DirectDraw full-screen start without VSync copies its frames: a flip
// would tie the frame rate to the monitor.
TEST_F(AppInitTest, DirectDrawFullScreenWithoutVSyncCopies) {
    TempWorkDir dir;
    MakeDemo(dir);
    // Full-screen DirectDraw with VSync off should present by copying.
    dir.WriteFile("System.ini", "Direct3D=0\r\nWindowMode=0\r\nVSync=0\r\nBpp=32\r\nExit\r\n");
    ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
    platform::CapturedMessageBoxes boxes;
    ASSERT_TRUE(AppInit("", 0));
    EXPECT_FALSE(DDBackEnd().direct3D);
    EXPECT_FALSE(DDBackEnd().windowed);
    EXPECT_TRUE(DDBackEnd().presentByCopy);
    AppEnd();
}

// A DirectDraw window takes the desktop's depth: on a 16-bit desktop its
// surfaces hold R5G6B5 pixels, so the half blit of a chara (its effect of
// half transparency) skips the sprite's colour key and averages the rest
// with the background, each at its own place.
TEST_F(AppInitTest, DirectDrawWindowOn16BitDesktopBlendsAt16Bits) {
    testsupport::FixScreen(1920, 1080, 16);
    TempWorkDir dir;
    MakeDemo(dir);
    dir.WriteFile("System.ini", "Direct3D=0\r\nWindowMode=1\r\nVSync=0\r\nBpp=16\r\nExit\r\n");
    ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
    platform::CapturedMessageBoxes boxes;
    ASSERT_TRUE(AppInit("", 0));
    ASSERT_FALSE(DDBackEnd().direct3D);
    ASSERT_TRUE(DDBackEnd().windowed);
    // Red 31 in the top five bits and blue 31 in the low five, with green 0.
    constexpr uint32_t kKey = 31u << 11 | 31u;  // the demo's magenta
    EXPECT_EQ(g_DD.dwColorKey, kKey);
    auto rgb = [](uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; };
    const uint32_t sky = rgb(15, 47, 31), red = rgb(31, 0, 0), green = rgb(0, 63, 0);
    DDSURFACEDATA back, sprite;
    ASSERT_TRUE(DDCreateSurface(&back, 8, 1, 0, 0, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&sprite, 4, 1, 0, 0, 0, 0, 0));
    gfx::cImage& b = back.lpDD->lpSurface->img;
    gfx::cImage& s = sprite.lpDD->lpSurface->img;
    ASSERT_EQ(b.Format(), gfx::PixelFormat::RGB565);
    ASSERT_EQ(s.Format(), gfx::PixelFormat::RGB565);
    for (int x = 0; x < 8; ++x) b.Set(x, 0, sky);
    // Background x 5 lies under sprite pixel 3, since the blit covers x 2 to 5.
    b.Set(5, 0, kKey);  // a keyed background pixel takes the sprite's
    // Sprite pixel 0 is the key, so background x 2 stays sky.
    const uint32_t row[4] = {kKey, red, green, red};
    for (int x = 0; x < 4; ++x) s.Set(x, 0, row[x]);
    // Half-blits the whole four-pixel sprite to x 2, row 0 of the background.
    EXPECT_TRUE(DDBltHalf(&back, 2, 0, 4, 1, &sprite, 0, 0, 1, nullptr));
    // Channels widened to 0..255, averaged and narrowed back, by hand:
    // sky (123, 190, 255) with red (255, 0, 0) -> (189, 95, 127) -> (22, 23, 15);
    // sky with green (0, 255, 0) -> (61, 222, 127) -> (7, 54, 15).
    const uint32_t want[8] = {sky, sky, sky, rgb(22, 23, 15), rgb(7, 54, 15), red, sky, sky};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b.Get(x, 0), want[x]) << "x " << x;
    g_LiveSurfaces.remove(&back);
    g_LiveSurfaces.remove(&sprite);
    DDReleaseSurfaceData(&back);
    DDReleaseSurfaceData(&sprite);
    AppEnd();
}

// The copy flag of the presentation: a DirectDraw window copies; full screen
// flips only with VSync on and a refresh rate of at least the frame rate.
TEST(PresentByCopy, CopiesUnlessFlippingKeepsTheFrameRate) {
    struct Case {
        bool direct3D, windowed, vsync;
        int refresh;
        bool copy;
    };
    // Under the rule above: a full-screen flip with VSync needs a refresh rate of 60 or more, so
    // 59 and 0 copy; a Direct3D window with VSync flips, while a DirectDraw window always copies.
    const Case cases[] = {
        {false, true, true, 60, true},    {false, true, false, 60, true},  {false, false, true, 60, false},
        {false, false, true, 75, false},  {false, false, false, 60, true}, {false, false, true, 59, true},
        {false, false, true, 0, true},    {true, false, true, 60, false},  {true, false, false, 60, true},
        {true, true, true, 60, false},    {true, true, false, 60, true},   {true, false, true, 50, true},
    };
    // Every case is checked against a frame rate of 60; the message prints the flags and the
    // refresh rate of a failing case.
    for (const Case& c : cases)
        EXPECT_EQ(PresentByCopy(c.direct3D, c.windowed, c.vsync, c.refresh, 60), c.copy)
            << c.direct3D << c.windowed << c.vsync << " " << c.refresh;
}
