// Golden frames of the replay list (in a window, full screen, empty) and the
// options (rows with the note, a value being edited) in the Japanese and
// English demos; and the key walks from the title through the replay list
// into a replay's playback and back, and through every options row.
#include "app/scene_manager.h"
#include "tests/app/scenes/stage_menu_harness.h"

#include "base/files.h"
#include "app/main_window.h"
#include "base/messages.h"
#include "saved/option_data.h"
#include "platform/cp932.h"
#include "frontend/frontend_services.h"
#include "saved/replay/replay.h"
#include "frontend/scenes/scene_title.h"
#include "media/text/font.h"
#include "play/scene_play.h"

namespace {

using namespace scenetest;

// Replays named r00 .. r(n-1), one minute apart (their names sort as their
// times).
void WriteReplayNames(const DemoRun& run, int n) {
    // Clearing the folder first lets a later call with a smaller n, such as 0 for the empty list,
    // drop every replay an earlier call wrote.
    std::filesystem::remove_all(run.Dir().Path() / "user_data/rpl4");
    run.Dir().MakeDirs("user_data/rpl4");
    for (int i = 0; i < n; ++i) {
        // Each name takes a two-digit index, and every third one is marked as a clear: i = 3 gives
        // "2009_0101_120003_stage_CLEAR_.rpl4_1000" and i = 11 gives
        // "2009_0101_120011_stage.rpl4_1000".
        const std::string name = "2009_0101_1200" + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                                 "_stage" + (i % 3 == 0 ? "_CLEAR_" : "") + ".rpl4_1000";
        // Each file's time is the base plus 60 s per index, so the files sort the same way by time
        // as by name.
        WriteFileAt(run, "user_data/rpl4/" + name, 1230778800 + 60 * i);
    }
    // The directory cache is dropped so the list scene reads the folder as it is now, not as it
    // was last seen.
    platform::InvalidateDirCache();
}

TEST(ReplayListGolden, WindowFullScreenAndEmpty) {
    for (bool english : {false, true}) {
        for (int windowed : {1, 0}) {
            const std::string lang = english ? "en" : "ja";
            SCOPED_TRACE(lang + (windowed ? " window" : " full screen"));
            StartOptions o;
            o.english = english;
            o.windowMode = windowed;
            StageMenuRun run(o);
            ASSERT_TRUE(run.Started());
            WriteReplayNames(run, 24);
            // The two sort orders alternate with the window mode, so each window golden and each
            // full-screen golden also fixes one sort order.
            g_ReplayData.m_nSortOrder = windowed ? 1 : 2;
            ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
            // All 24 files must be listed before any frame is compared.
            ASSERT_EQ(g_ReplayFiles.size(), 24u);
            run.Tap(platform::VK_DOWN);
            run.Step();
            // Golden gives "" when the frame matches the stored picture; any other text is the
            // failure it reports.
            EXPECT_EQ(Golden("replay_list_" + std::string(windowed ? "window_" : "full_") + lang + ".png",
                             run.Shown()),
                      "");
            // The empty list is checked only in the windowed run, once per language.
            if (!windowed) continue;
            WriteReplayNames(run, 0);
            // Entering again makes the list read the now empty folder.
            ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
            run.Step();
            EXPECT_EQ(Golden("replay_list_empty_" + lang + ".png", run.Shown()), "");
        }
    }
}

TEST(OptionsGolden, RowsNoteAndEditing) {
    for (bool english : {false, true}) {
        const std::string lang = english ? "en" : "ja";
        SCOPED_TRACE(lang);
        StartOptions o;
        o.english = english;
        o.tweak = [english](cSystemData& sd) {
            // Enabling every option row puts all the rows into the golden.
            for (cCmd& c : sd.m_vecOptionMenu) c.m_nEnabled = 1;
            sd.m_bShowOptionNote = 1;
            sd.m_strOptionNote = english ? "Up/down change a value." : SJ("上下キーで値を変更します");
            // The English run returns here, so only the Japanese run draws the name with font 1 in
            // icon mode.
            if (english) return;
            // Icon letters: the name row still shows letters.
            sd.m_bFontFlag = 1;
            g_Fonts[1].m_bIcon = 1;
        };
        StageMenuRun run(o);
        ASSERT_TRUE(run.Started());
        // Starting from default option data and setting several fields makes the golden show
        // values other than the defaults.
        g_OptionData = cOptionData{};
        g_OptionData.m_strName = "abc";
        g_OptionData.m_nRankingMode = 2;
        g_OptionData.m_nReplayAutoSave = 1;
        g_OptionData.m_nReplayOrder = 1;
        g_OptionData.m_nMessageAuto = 20;
        ASSERT_TRUE(run.Enter(SCENE_OPTIONS));
        run.Step(2);
        EXPECT_EQ(Golden("options_" + lang + ".png", run.Shown()), "");
        if (!english) {
            // Without the icon setting the same name shows as icons.
            g_SystemData.m_bFontFlag = 0;
            // This frame is the one drawn with the icon setting on, taken before the scene is
            // entered again without it.
            const std::vector<uint32_t> letters = run.Shown();
            ASSERT_TRUE(run.Enter(SCENE_OPTIONS));
            run.Step(2);
            EXPECT_NE(run.Shown(), letters);
            // The flag is restored and the scene entered again, so the edit below starts from the
            // same screen as the golden.
            g_SystemData.m_bFontFlag = 1;
            ASSERT_TRUE(run.Enter(SCENE_OPTIONS));
            run.Step(2);
        }
        // Editing the replay order: the sign on its row, the cursor before
        // its value.
        for (int i = 0; i < OPTION_ORDER; ++i) run.Tap(platform::VK_DOWN);
        // Decide opens editing on the replay order row, and up raises its value from 1 to 2.
        run.Tap(kKeyDecide);
        run.Tap(platform::VK_UP);
        ASSERT_EQ(g_OptionData.m_nReplayOrder, 2);
        EXPECT_EQ(Golden("options_edit_" + lang + ".png", run.Shown()), "");
    }
}

// Three replays of the demo's first stage: a standing hero for 2000 frames.
void WriteDemoReplays(const DemoRun& run) {
    run.Dir().MakeDirs("user_data/rpl4");
    BuildStageFileList();
    // Loading the first stage fills g_Stage, g_StageStart and g_Progress, which WriteReplayFile is
    // given for each file.
    ASSERT_TRUE(StartStageFile(g_StageFiles.at(0).m_strPath, 1));
    cReplay replay;
    // Each stream holds one word, 0, with a run of 2000 frames, and that word is the standing hero
    // of the comment above.
    replay.m_vecDirWords = {0};
    replay.m_vecDirRuns = {2000};
    replay.m_vecButtonWords = {0};
    replay.m_vecButtonRuns = {2000};
    // The seed is checked after playback starts, which shows that the recording comes from the
    // file.
    replay.m_nSeed = 7;
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(WriteReplayFile(replay, std::string("user_data\\rpl4\\") + name + ".rpl4_1000", g_Stage,
                                  g_StageStart, g_Progress),
                  1);
    // The cache is dropped so the list sees the three new files.
    platform::InvalidateDirCache();
}

TEST(ListOptionsWalk, TitleReplayListPlaybackAndBack) {
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    // The play scene is the program's own class, so the chosen replay really plays.
    SetSceneFactory(SCENE_PLAY, [] { return static_cast<cScene*>(new cScenePlay()); });
    WriteDemoReplays(run);
    // With this sort order one tap down reaches b.rpl4_1000, as the stage path checked below
    // shows.
    g_ReplayData.m_nSortOrder = 2;
    ChooseTitleItem(run, TITLE_REPLAY);
    ASSERT_TRUE(run.StepUntilState(1));
    ASSERT_EQ(Kind(), SCENE_REPLAYLIST);
    ASSERT_EQ(g_ReplayFiles.size(), 3u);
    run.Tap(platform::VK_DOWN);
    run.Tap(kKeyDecide);
    // Up to 400 steps allow for the fade and for the stage reaching its playing state.
    for (int i = 0; i < 400 && !(Kind() == SCENE_PLAY && run.State() == CSCENEPLAY_PLAY); ++i) run.Step();
    ASSERT_EQ(Kind(), SCENE_PLAY);
    ASSERT_EQ(run.State(), CSCENEPLAY_PLAY);
    EXPECT_EQ(g_Stage.m_strPath, "user_data\\rpl4\\b.rpl4_1000");
    // The list position records the row that was played, and the list reopens on that row.
    EXPECT_EQ(g_ReplayData.m_nListPos, 1);
    EXPECT_EQ(g_Replay.m_nSeed, 7);  // the file's recording plays back
    run.Step(10);
    EXPECT_EQ(run.State(), CSCENEPLAY_PLAY);
    // Space, then the menu's last entry: back to the list.
    run.Tap(platform::VK_SPACE);
    ASSERT_EQ(run.State(), CSCENEPLAY_MENU);
    // Two taps up reach the menu's last entry, which leads back to the list.
    run.Tap(platform::VK_UP);
    run.Tap(platform::VK_UP);
    run.Tap(kKeyDecide);
    for (int i = 0; i < 400 && !(Kind() == SCENE_REPLAYLIST && run.State() == 1); ++i) run.Step();
    ASSERT_EQ(Kind(), SCENE_REPLAYLIST);
    run.Step();
    // The list reopens on row 1, the replay that was played.
    EXPECT_EQ(Cursor().m_nY, 1);
    run.Tap(kKeyCancel);
    ASSERT_TRUE(run.StepUntilState(1));
    EXPECT_EQ(Kind(), SCENE_TITLE);
    EXPECT_EQ(g_bQuit.load(), 0);
    EXPECT_TRUE(run.Boxes().empty());
}

TEST(ListOptionsWalk, TitleOptionsEveryRowAndBack) {
    StartOptions o;
    o.tweak = [](cSystemData& sd) {
        for (cCmd& c : sd.m_vecOptionMenu) c.m_nEnabled = 1;
    };
    StageMenuRun run(o);
    ASSERT_TRUE(run.Started());
    // The name entry answers "XYZ", and Dialogs() counts how many times it was opened.
    ScopedMainWindow names("XYZ");
    g_OptionData = cOptionData{};
    // This copy is what the values are compared against after each row is raised and then lowered.
    const cOptionData before = g_OptionData;
    ChooseTitleItem(run, TITLE_OPTIONS);
    ASSERT_TRUE(run.StepUntilState(1));
    ASSERT_EQ(Kind(), SCENE_OPTIONS);
    run.Step();
    // Every row but the last: a value raised and lowered again, the name typed.
    for (int row = 0; row < OPTION_BACK; ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(Cursor().m_nY, row);
        run.Tap(kKeyDecide);
        if (row != OPTION_NAME) {
            run.Tap(platform::VK_UP);
            run.Tap(platform::VK_DOWN);
            run.Tap(kKeyDecide);
        }
        run.Tap(platform::VK_DOWN);
    }
    // Only the name row opens the dialog, and it does so once.
    EXPECT_EQ(names.Dialogs(), 1);
    EXPECT_EQ(g_OptionData.m_strName, "XYZ");
    EXPECT_EQ(g_OptionData.m_nSeVolume, before.m_nSeVolume);
    EXPECT_EQ(g_OptionData.m_nPaletteCycle, before.m_nPaletteCycle);
    // After the loop the cursor is on the back row, so decide leaves the scene.
    run.Tap(kKeyDecide);  // the back row
    ASSERT_TRUE(run.StepUntilState(1));
    EXPECT_EQ(Kind(), SCENE_TITLE);
    run.Step();
    // The title reopens with its cursor on the options row.
    EXPECT_EQ(Cursor().m_nY, TITLE_OPTIONS);
    EXPECT_TRUE(std::filesystem::exists(run.Dir().Path() / "user_data/Option.dat"));
    EXPECT_EQ(g_bQuit.load(), 0);
}

// The program's own scene factories make both scenes from the title.
TEST(ListOptionsWalk, TheProgramMakesBothScenes) {
    DemoRun run;
    ASSERT_TRUE(run.Started());
    // Scenes come from the program's own factories rather than the test ones.
    ResetSceneFactories();
    for (int item : {TITLE_REPLAY, TITLE_OPTIONS}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(run.StepUntilState(1));
        ASSERT_EQ(Kind(), SCENE_TITLE);
        // At most 10 taps down bring the title cursor to the item.
        for (int i = 0; i < 10 && g_MenuCursor.Cur().m_nY != item; ++i) run.Tap(platform::VK_DOWN);
        ASSERT_EQ(g_MenuCursor.Cur().m_nY, item);
        run.Tap(kKeyDecide);
        ASSERT_TRUE(run.StepUntilState(1));
        cScene* s = run.Scene();
        EXPECT_TRUE(item == TITLE_REPLAY ? dynamic_cast<cSceneReplayList*>(s) != nullptr
                                         : dynamic_cast<cSceneOptions*>(s) != nullptr);
        // Cancel returns to the title for the next item.
        run.Tap(kKeyCancel);
    }
}

}  // namespace
