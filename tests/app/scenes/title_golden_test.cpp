// Golden frames of the title on the demo: the menu in Direct3D 32-bit and
// DirectDraw 8-bit, both slot lists, save mode 2, the picture menu, and a
// lost page drawn again.
#include "app/scene_manager.h"
#include "tests/app/scenes/scene_harness.h"

#include "frontend/frontend_services.h"
#include "media/text/cmd_menu.h"
#include "media/input/menu_cursor.h"
#include "platform/cp932.h"
#include "frontend/scenes/scene_title.h"
#include "media/gfx/dd_blit.h"

namespace {

using namespace scenetest;

// The first frame of the menu after the fade-in.
std::vector<uint32_t> MenuFrame(DemoRun& run) {
    if (!run.StepUntilState(1)) return {};
    run.Step();
    return run.Shown();
}

void WriteScoreSlot(int n, int score) {
    cGameProgress p;
    p.Reset(0);
    p.m_nScore = score;
    p.m_stSaveTime = {static_cast<uint16_t>(2020 + n % 10), static_cast<uint16_t>(1 + n % 12), 0,
                      static_cast<uint16_t>(1 + n % 28), static_cast<uint16_t>(n % 24),
                      static_cast<uint16_t>((7 * n) % 60), 0, 0};
    std::string name;
    StorySlotFileName(name, n);
    ASSERT_TRUE(p.SaveFile(name));
}

// Seven 96 x 32 item strips: a colour per action with a darker edge.
std::string GameModeBmp() {
    const uint32_t colours[7] = {0xE04040, 0x40A0E0, 0xE0C040, 0x40C060, 0xA060E0, 0xE08030, 0x808080};
    std::vector<uint32_t> px(96 * 224);
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 96; ++x) {
            const int row = y / 32, yy = y % 32;
            const bool edge = x < 2 || x >= 94 || yy < 2 || yy >= 30;
            px[size_t(y) * 96 + x] = edge ? 0x202020 : colours[row] + static_cast<uint32_t>(x / 12);
        }
    return Bmp24(96, 224, px);
}

TEST(TitleGolden, MenuInBothDeviceFamilies) {
    struct Case {
        const char* golden;
        int direct3D, bpp, windowMode;
    };
    for (const Case& c : {Case{"title_d3d32.png", 1, 32, 1}, Case{"title_dd8.png", 0, 8, 0}}) {
        SCOPED_TRACE(c.golden);
        StartOptions o;
        o.direct3D = c.direct3D;
        o.bpp = c.bpp;
        o.windowMode = c.windowMode;
        DemoRun run(o);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(Golden(c.golden, MenuFrame(run)), "");
        // A restored page is flagged lost: the title draws it again.
        ASSERT_EQ(g_SceneSurfaces.size(), 1u);
        DDFillSurface(&g_SceneSurfaces.at(0), 5);
        g_SceneSurfaces.at(0).bLost = 1;
        run.Step();
        EXPECT_EQ(g_SceneSurfaces.at(0).bLost, 0);
        EXPECT_EQ(Golden(c.golden, run.Shown()), "");
    }
}

// Colour setting 1 in 8-bit colour moves the palette's rows 1 to 12 (entries
// 16..207) down one row, whatever colours they hold: each row shows the
// colours of the row after it, and row 1 goes to row 12. The demo's title
// sky is a ramp of entries 18..217 from top to bottom (entry 18 + 200 y / 360
// at frame row y), and its palette keeps a near-black (16) and a purple (17)
// before the ramp: the sky shows the colour 16 entries further down the ramp
// (it looks moved up), its rows of entries 192 and 193 (frame rows 314 to
// 316) show those two, the rows of entries 194..207 below them the ramp's
// dark start (18..31), and the rows from entry 208 on are not cycled.
TEST(TitleGolden, ColourSettingOneShowsTheSkyThroughRowsMovedDown) {
    StartOptions o;
    o.direct3D = 0;
    o.bpp = 8;
    o.windowMode = 0;
    o.prepare = [](const testsupport::TempWorkDir& dir) {
        dir.MakeDirs("user_data");
        cOptionData option;
        option.m_nPaletteCycle = 1;
        ASSERT_TRUE(option.SaveFile("user_data\\Option.dat"));
    };
    DemoRun run(o);
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(g_OptionData.m_nPaletteCycle, 1);
    const std::vector<uint32_t> frame = MenuFrame(run);
    ASSERT_EQ(frame.size(), 640u * 480u);
    // The game's colours as its palette picture holds them.
    const std::string bmp = run.Dir().ReadFile("bmp/plt/Palette.bmp");
    ASSERT_GT(bmp.size(), 54u + 1024u);
    auto colour = [&bmp](int entry) {
        auto byte = [&bmp](size_t at) { return uint32_t(uint8_t(bmp[at])); };
        const size_t at = 14 + (byte(14) | byte(15) << 8) + size_t(entry) * 4;
        return byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at);
    };
    const struct {
        int row, entry;  // a frame row of the sky and the entry whose colour it shows
    } cases[] = {{0, 34},   {29, 50},  {200, 145}, {313, 207}, {314, 16},
                 {315, 17}, {316, 17}, {317, 18},  {340, 30},  {345, 209}};
    for (const auto& c : cases)
        EXPECT_EQ(frame[size_t(c.row) * 640 + 10], colour(c.entry)) << "row " << c.row;
    EXPECT_EQ(Golden("title_dd8_colour1.png", frame), "");
}

// On the Direct3D device a picture from a file keys out the transparent
// colour, also in a slot without the colour-key flag (the title's): the band
// shows what lies under the picture, not the transparent colour.
TEST(TitleGolden, TransparentColourOfTheTitlePictureOnDirect3D) {
    uint32_t key = 0;
    StartOptions o;
    o.prepare = [&key](const testsupport::TempWorkDir& dir) {
        key = TransparentColour(dir);
        dir.WriteFile("bmp/Title.bmp", KeyedPicture(key));
    };
    DemoRun run(o);
    ASSERT_TRUE(run.Started());
    const std::vector<uint32_t> frame = MenuFrame(run);
    ASSERT_EQ(frame.size(), 640u * 480u);
    EXPECT_NE(frame[size_t(150) * 640 + 90] & 0xFFFFFF, key);
    EXPECT_EQ(frame[size_t(100) * 640 + 20] & 0xFFFFFF, 0x306090u);
    EXPECT_EQ(Golden("title_keyed_d3d32.png", frame), "");
}

TEST(TitleGolden, EnglishDemo) {
    for (int saveMode : {1, 2}) {
        SCOPED_TRACE(saveMode);
        StartOptions o;
        o.english = true;
        o.tweak = [saveMode](cSystemData& sd) { sd.m_nSaveMode = saveMode; };
        DemoRun run(o);
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(g_SystemData.m_vecTitleMenu.at(0).m_strLabel, "New Game");
        EXPECT_EQ(g_SystemData.m_vecTexts.size(), 39u);
        EXPECT_EQ(g_SystemData.m_vecTexts.at(38), "By name, Z to A");
        EXPECT_EQ(EnglishSetting(), 1);
        if (saveMode == 2) WriteScoreSlot(0, 1);
        EXPECT_EQ(Golden(saveMode == 2 ? "title_savemode2_en.png" : "title_en.png", MenuFrame(run)), "");
    }
}

TEST(TitleGolden, SlotLists) {
    DemoRun run;
    ASSERT_TRUE(run.Started());
    g_SystemData.m_nSaveMode = 1;
    for (int n : {0, 2, 5, 93, 98}) WriteScoreSlot(n, n);
    // The new game's list, cursor on the fourth row.
    g_SceneState.g_nGameType = TITLE_NEWGAME;
    ASSERT_TRUE(run.StepUntilState(1));
    run.Tap(kKeyDecide);
    for (int i = 0; i < 3; ++i) run.Tap(platform::VK_DOWN);
    EXPECT_EQ(Golden("slots_new.png", run.Shown()), "");
    run.Tap(kKeyCancel);
    // The continue list on its last page: slots 90 to 99.
    run.Tap(platform::VK_DOWN);
    run.Tap(kKeyDecide);
    ASSERT_EQ(run.State(), 3);
    for (int i = 0; i < 11; ++i) run.Tap(platform::VK_RIGHT);
    run.Tap(platform::VK_UP);
    EXPECT_EQ(Golden("slots_continue.png", run.Shown()), "");
}

TEST(TitleGolden, SaveMode2AndPictureMenu) {
    {
        StartOptions o;
        o.tweak = [](cSystemData& sd) { sd.m_nSaveMode = 2; };
        DemoRun run(o);
        ASSERT_TRUE(run.Started());
        WriteScoreSlot(0, 1);
        EXPECT_EQ(Golden("title_savemode2.png", MenuFrame(run)), "");
    }
    StartOptions o;
    o.prepare = [](const testsupport::TempWorkDir& dir) { dir.WriteFile("bmp/GameMode.bmp", GameModeBmp()); };
    o.tweak = [](cSystemData& sd) {
        sd.m_bTitleMenuCentred = 1;
        sd.m_vecTitleMenu.at(TITLE_REPLAY).m_nEnabled = 0;
    };
    DemoRun run(o);
    ASSERT_TRUE(run.Started());
    g_SceneState.g_nGameType = TITLE_OPTIONS;
    EXPECT_EQ(Golden("title_pictures.png", MenuFrame(run)), "");
    const cSceneTitle* t = dynamic_cast<const cSceneTitle*>(g_SceneManager.SceneOf(SCENE_TITLE));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nPanelX, 288 - 96 / 2);
    EXPECT_EQ(g_SceneSurfaces.at(0).nWidth, 96 + 32);
    EXPECT_EQ(g_MenuCursor.Cur().m_nY, 4);
}

// A DirectDraw loss: the scene manager restores the primary surface and the
// page, which comes back flagged lost and is drawn again by the title.
TEST(TitleGolden, DirectDrawLossRedrawsThePage) {
    StartOptions o;
    o.direct3D = 0;
    DemoRun run(o);
    ASSERT_TRUE(run.Started());
    const std::vector<uint32_t> before = MenuFrame(run);
    ASSERT_EQ(before.size(), 640u * 480u);
    ASSERT_EQ(g_SceneSurfaces.size(), 1u);
    g_PrimarySurface.lpDD->lpSurface->lost = true;
    g_SceneSurfaces.at(0).lpDD->lpSurface->lost = true;
    run.Step();
    EXPECT_EQ(g_SceneSurfaces.at(0).bLost, 0);
    EXPECT_FALSE(g_SceneSurfaces.at(0).lpDD->lpSurface->lost);
    const std::vector<uint32_t> after = run.Shown();
    EXPECT_TRUE(after == before);
}

// The boxed command list: enabled entries only, the cursor column left free,
// centred on x 320; a list of empty labels draws nothing.
TEST(CmdMenuGolden, BoxedListOfEnabledEntries) {
    DemoRun run;
    ASSERT_TRUE(run.Started());
    const std::vector<cCmd> list = {
        {1, SJ("セーブ")}, {0, SJ("オートセーブ")}, {1, SJ("もどる")}, {1, SJ("タイトルへ")},
    };
    run.Step();  // the title's Init loads the text-box picture
    DDFillSurface(&g_BackBuffer, 16);
    DrawCmdMenu(&g_BackBuffer, CmdMenuCenterX(320, list), 200, list);
    const std::vector<cCmd> empty = {{1, ""}, {0, "hidden"}};
    DrawCmdMenu(&g_BackBuffer, 0, 0, empty);
    PresentFrame();
    EXPECT_EQ(Golden("cmd_menu.png", run.Shown()), "");
}

}  // namespace
