// The stage select on the demo: rows offered, list movement with paging and
// wrap, refused and accepted starts, the remembered row, and the ranking
// panel's buttons.
#include "app/scene_manager.h"
#include "tests/app/scenes/stage_menu_harness.h"

#include "base/files.h"
#include "platform/cp932.h"

namespace {

using namespace scenetest;

// Finds the live stage select scene, or null when none of that kind runs.
cSceneStageSelect* Select() { return dynamic_cast<cSceneStageSelect*>(g_SceneManager.SceneOf(SCENE_STAGESELECT)); }

TEST(StageSelect, StageNames) {
    // The stage number is padded to at least two digits: 5 gives "c05", while 100 keeps all three
    // digits.
    EXPECT_EQ(cSceneStageSelect::StageName(5), "data\\stg4\\c05-1.stg4");
    EXPECT_EQ(cSceneStageSelect::StageName(100), "data\\stg4\\c100-1.stg4");
}

TEST(StageSelect, OneRowWrapsOntoItself) {
    StartOptions o;
    // With all stages off and highest stage 1, exactly one row is offered.
    o.tweak = [](cSystemData& sd) { sd.m_bAllStages = 0; };
    StageMenuRun run(o);
    ASSERT_TRUE(run.Started());
    g_Progress.Reset(g_SystemData.m_nStageCount);
    g_Progress.m_nHighestStage = 1;
    ASSERT_TRUE(run.Enter(SCENE_STAGESELECT));
    const cSceneStageSelect* s = Select();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nOffered, 1);
    // Up, down and a page right all land on row 0 with top 0, at pixel 160, the first row's place.
    for (int key : {platform::VK_UP, platform::VK_DOWN, platform::VK_RIGHT}) {
        run.Tap(key);
        EXPECT_EQ(Cursor().m_nY, 0);
        EXPECT_EQ(s->m_nListTop, 0);
        EXPECT_EQ(Cursor().m_nPixelY, 160);
    }
}

TEST(StageSelect, FortyStagesPageByNineAndWrapToTheTop) {
    StartOptions o;
    o.tweak = [](cSystemData& sd) {
        sd.m_nStageCount = 40;
        sd.m_bAllStages = 1;
    };
    StageMenuRun run(o);
    ASSERT_TRUE(run.Started());
    g_Progress.Reset(40);
    ASSERT_TRUE(run.Enter(SCENE_STAGESELECT));
    const cSceneStageSelect* s = Select();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_nOffered, 40);
    EXPECT_EQ(s->m_nListRows, 10);
    struct Step {
        int key, row, top;
    };
    // A page right moves the row nine down while the top follows it. At row 36 the top is capped
    // at 40 - 10 = 30, and the next page stops at the last row, 39. Down from 39 wraps to 0 with
    // top 0, and up from 0 wraps back to 39 with top 30. A page left from 39 gives row 30 with top
    // 30 - 9 = 21.
    const Step steps[] = {
        {platform::VK_RIGHT, 9, 9},  {platform::VK_RIGHT, 18, 18}, {platform::VK_RIGHT, 27, 27},
        {platform::VK_RIGHT, 36, 30}, {platform::VK_RIGHT, 39, 30}, {platform::VK_DOWN, 0, 0},
        {platform::VK_UP, 39, 30},   {platform::VK_LEFT, 30, 21},
    };
    for (const Step& st : steps) {
        run.Tap(st.key);
        EXPECT_EQ(Cursor().m_nY, st.row);
        EXPECT_EQ(s->m_nListTop, st.top);
        // Rows here are 32 pixels apart, starting at 160.
        EXPECT_EQ(Cursor().m_nPixelY, 160 + 32 * (st.row - st.top));
    }
    // The progress follows the row: stage 31's names.
    EXPECT_EQ(g_Progress.m_strStageBase, "data\\stg4\\c31.");
    // Row 30 is stage 31.
    EXPECT_EQ(g_Progress.m_bNumbered, 1);
}

TEST(StageSelect, MissingStageIsRefused) {
    StartOptions o;
    o.tweak = [](cSystemData& sd) {
        sd.m_nStageCount = 5;
        sd.m_bAllStages = 1;
    };
    StageMenuRun run(o);
    ASSERT_TRUE(run.Started());
    g_Progress.Reset(5);
    ASSERT_TRUE(run.Enter(SCENE_STAGESELECT));
    run.Tap(platform::VK_UP);  // stage 5: no file
    run.Sounds();
    run.Tap(kKeyDecide);
    // The refusal plays sound 3 and shows one box naming the path that StageName builds for stage
    // 5.
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 3"}));
    ASSERT_EQ(run.Boxes().size(), 1u);
    EXPECT_EQ(run.Boxes()[0].text, SJ("ステージファイル data\\stg4\\c05-1.stg4 が読み込めません！"));
    EXPECT_EQ(run.State(), 1);
    run.Step(3);
    // State 1 holds for three more frames, no start reaches the play kind, and the program does
    // not quit.
    EXPECT_TRUE(run.m_plays.empty());
    EXPECT_EQ(g_bQuit.load(), 0);
}

TEST(StageSelect, StartSetsTheChallengeAndReopensOnItsRow) {
    // The start lives of System.dat may be any int32: the count wraps.
    struct Case {
        int infinite, systemLives, startLives, lives;
    };
    // With infinite lives, start and current lives are both 999999. Otherwise the current lives
    // are the start minus one: 5 gives 4, and INT32_MIN wraps to INT32_MAX.
    for (const Case c : {Case{1, 5, 999999, 999999}, Case{0, 5, 5, 4}, Case{0, INT32_MIN, INT32_MIN, INT32_MAX}}) {
        SCOPED_TRACE(std::to_string(c.infinite) + " " + std::to_string(c.systemLives));
        StartOptions o;
        o.tweak = [c](cSystemData& sd) {
            // Index 1 is the game kind that Enter sets for the stage select.
            sd.m_vecInfiniteLives.at(1) = c.infinite;
            sd.m_vecStartLives.at(1) = c.systemLives;
        };
        StageMenuRun run(o);
        ASSERT_TRUE(run.Started());
        g_Progress.Reset(g_SystemData.m_nStageCount);
        g_Progress.m_nHighestStage = 3;
        g_SceneState.m_nSelectRow = 0;
        g_SceneState.m_nSelectTop = 0;
        ASSERT_TRUE(run.Enter(SCENE_STAGESELECT));
        // Two downs from row 0 reach row 2, which is stage 3, the highest reached.
        run.Tap(platform::VK_DOWN);
        run.Tap(platform::VK_DOWN);
        run.Sounds();
        run.Tap(kKeyDecide);
        EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 1"}));
        const PlayVisit* v = run.StepUntilPlay();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->prevKind, SCENE_STAGESELECT);
        EXPECT_EQ(v->progress.m_nStartLives, c.startLives);
        EXPECT_EQ(v->progress.m_nLives, c.lives);
        EXPECT_EQ(v->progress.m_bNumbered, 1);
        // Row 2 gives series 3 and stage number 1, so the base is "c03." and the loaded path adds
        // "-1.stg4_1000".
        EXPECT_EQ(v->progress.m_nSeriesIndex, 3);
        EXPECT_EQ(v->progress.m_nStageNumber, 1);
        EXPECT_EQ(v->progress.m_strStageBase, "data\\stg4\\c03.");
        EXPECT_EQ(g_Stage.m_strPath, "data\\stg4\\c03-1.stg4_1000");
        EXPECT_EQ(g_SceneState.m_nSelectRow, 2);
        EXPECT_EQ(g_SceneState.m_nSelectTop, 0);
        // The play kind goes back: the list opens on the same row.
        ASSERT_TRUE(run.StepUntilState(1));
        ASSERT_NE(Select(), nullptr);
        run.Step();
        EXPECT_EQ(Cursor().m_nY, 2);
        // Row 2 lies two rows of 32 pixels below 160.
        EXPECT_EQ(Cursor().m_nPixelY, 160 + 64);
    }
}

TEST(StageSelect, RankingPanelButtons) {
    struct Case {
        const char* name;
        int enabled;
        std::vector<uint8_t> kinds;
        int showBefore;
        std::vector<std::string> sounds;  // of button 4, then button 8
        int showAfter, categoryAfter;
    };
    // Button 4 toggles the panel and button 8 steps to the next enabled category. With kinds {1,
    // 0, 1, 0, 0} the category goes from 0 to 2. With one enabled kind, button 8 is silent and the
    // category stays 0. With ranking off, neither button plays a sound and a shown panel is
    // cleared.
    const Case cases[] = {
        {"on, two categories", 1, {1, 0, 1, 0, 0}, 0, {"PlaySe 6", "PlaySe 6"}, 1, 2},
        {"on, one category: the category stays", 1, {1, 0, 0, 0, 0}, 1, {"PlaySe 6"}, 0, 0},
        {"off: the panel is cleared", 0, {1, 0, 1, 0, 0}, 1, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOptions o;
        o.tweak = [&c](cSystemData& sd) {
            sd.m_vecRankingSets.at(1).m_bEnabled = c.enabled;
            // The kinds are copied into the ranking set of game kind 1.
            sd.m_vecRankingSets.at(1).m_vecKinds.assign(c.kinds.begin(), c.kinds.end());
        };
        StageMenuRun run(o);
        ASSERT_TRUE(run.Started());
        g_Progress.Reset(g_SystemData.m_nStageCount);
        g_Progress.m_bShowRanking = c.showBefore;
        g_Progress.m_nRankCategory = 0;
        ASSERT_TRUE(run.Enter(SCENE_STAGESELECT));
        run.Tap(kKeyButton4);
        run.Tap(kKeyButton8);
        EXPECT_EQ(run.Sounds(), c.sounds);
        EXPECT_EQ(g_Progress.m_bShowRanking, c.showAfter);
        EXPECT_EQ(g_Progress.m_nRankCategory, c.categoryAfter);
        // Neither button leaves state 1.
        EXPECT_EQ(run.State(), 1);
    }
}

TEST(StageSelect, CancelGoesToTheTitle) {
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    g_Progress.Reset(g_SystemData.m_nStageCount);
    ASSERT_TRUE(run.Enter(SCENE_STAGESELECT));
    run.Tap(kKeyCancel);
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 2"}));
    EXPECT_EQ(g_SceneState.m_nNextSceneKind, SCENE_TITLE);
    // Cancel plays sound 2, queues the title and moves the scene to state 2.
    EXPECT_EQ(run.State(), 2);
}

}  // namespace
