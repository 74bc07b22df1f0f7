// The chara's flow list: loop expansion, run records built from the
// definitions, insertion, removal and copies keeping the records pointing
// at the chara's own definitions, and the animation runs of flows.
#include <limits>
#include <memory>

#include "platform/cp932.h"
#include "platform/message_box.h"
#include "tests/support/chara_fixture.h"

using namespace charatest;

namespace {

class CharaFlowsTest : public CharaTest {};

TEST_F(CharaFlowsTest, LoopExpansion) {
    // The waits differ only in their time, so Times() of an expanded list shows which command
    // landed where.
    const cEdFlowCmd A = Wait(1), B = Wait(2), C = Wait(3), D = Wait(4);
    // An item-family command of kind 24 with parameters {2, 1} is expected to expand like Loop(2,
    // 1), giving C, C, D.
    const cEdFlowCmd itemLoop = MakeCmd(cEdFlowCmd::FAMILY_ITEM, 24, {2, 1});
    // Loop(times, block) repeats the next block commands. A times below 2 leaves them once, a
    // block of 0 or less drops the loop, and a block past the end is cut to what is left. In
    // 'nested' the outer block A, Loop(2, 1), B is doubled first, then each inner loop doubles B,
    // giving 1 2 2 1 2 2 3.
    struct Case {
        const char* name;
        std::vector<cEdFlowCmd> cmds;
        std::vector<int> times;
    } cases[] = {
        {"three times two", {Loop(3, 2), A, B, C}, {1, 2, 1, 2, 1, 2, 3}},
        {"block longer than the rest", {A, Loop(2, 5), B, C}, {1, 2, 3, 2, 3}},
        {"loop last", {A, B, Loop(4, 2)}, {1, 2}},
        {"once", {Loop(1, 2), A, B}, {1, 2}},
        {"zero times", {Loop(0, 2), A, B}, {1, 2}},
        {"negative times", {Loop(-5, 2), A, B}, {1, 2}},
        {"empty block", {Loop(3, 0), A}, {1}},
        {"negative block", {Loop(3, -1), A}, {1}},
        {"nested", {Loop(2, 3), A, Loop(2, 1), B, C}, {1, 2, 2, 1, 2, 2, 3}},
        {"two loops", {Loop(2, 1), A, Loop(3, 1), D}, {1, 1, 4, 4, 4}},
        {"item family", {itemLoop, C, D}, {3, 3, 4}},
        {"no parameters", {MakeCmd(0, 39), A}, {1}},
    };
    // Taken by non-const reference because ExpandLoops rewrites each case's list in place.
    for (Case& k : cases) {
        cChara::ExpandLoops(k.cmds);
        EXPECT_EQ(Times(k.cmds), k.times) << k.name;
    }
    // The first loop only, one pass.
    std::vector<cEdFlowCmd> cmds{A, Loop(2, 1), B, Loop(2, 1), C};
    // Only the first loop is expanded: the list becomes A, B, B, Loop(2, 1), C, still five
    // commands, with the second loop (kind 39) at index 3. The return is 1 for one loop expanded
    // and 0 when none is found.
    EXPECT_EQ(cChara::ExpandFirstLoop(cmds), 1);
    EXPECT_EQ(cmds.size(), 5u);
    EXPECT_EQ(cmds[3].m_nKind, 39);
    std::vector<cEdFlowCmd> none{A, B};
    EXPECT_EQ(cChara::ExpandFirstLoop(none), 0);
    EXPECT_EQ(g_bQuit.load(), 0);
}

TEST_F(CharaFlowsTest, HugeLoopFailsCleanly) {
    platform::CapturedMessageBoxes boxes;
    // With a block of 2 the copy would need 2147483647 × 2 = 4294967294 commands, an allocation
    // this test expects to fail.
    const int32_t huge = std::numeric_limits<int32_t>::max();
    // During the stage set-up: the set-up message and the quit flag.
    m_scene.m_bInSetup = 1;
    std::vector<cEdFlowCmd> cmds{Loop(huge, 2), Wait(1), Wait(2)};
    // The failed expansion returns 0, as when no loop is found, and shows exactly one message.
    EXPECT_EQ(cChara::ExpandFirstLoop(cmds), 0);
    EXPECT_EQ(cmds.size(), 3u);  // left as it was
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, SJ("メモリ不足により、ステージの初期設定に失敗しました！"));
    EXPECT_EQ(g_bQuit.load(), 1);
    // A failure during set-up quits keeping the end saves; the failure below, outside set-up,
    // quits without keeping them.
    EXPECT_TRUE(QuitKeepsEndSaves());
    // Later: the out-of-memory exit.
    g_bQuit = 0;
    m_scene.m_bInSetup = 0;
    // The list is still unexpanded, so the same huge loop fails again.
    cChara::ExpandLoops(cmds);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, SJ("メモリが不足しています！"));
    EXPECT_EQ(g_bQuit.load(), 1);
    EXPECT_FALSE(QuitKeepsEndSaves());
}

// Flow keys, durations, speeds and the set-up routine of the kind per
// instance (through the set-up table).
TEST_F(CharaFlowsTest, InsertFlowsBuildsTheRunRecords) {
    // Two sub-steps a frame and 6 frames a tenth make each tenth of command time 12 sub-steps, so
    // Wait(1) lasts 12.
    SetSubSteps(2);
    // Static so the capture-less lambdas stored in the set-up table can reach it.
    static std::vector<int> setups;
    setups.clear();
    // Both routines log each command's duration as it is set up, in set-up order.
    CmdSetupTable[CMD_WAIT] = CmdSetupTable[CMD_MOVE_STRAIGHT] = [](cFlowCmd& cmd, cChara&) {
        setups.push_back(cmd.m_nDuration);
    };
    cEdFlowCmd move = MakeCmd(0, 2, {}, 3, 2);
    cEdMove& m = move.m_spMove.Create();
    m.m_nSpeed = 10;
    m.m_nSpeedStep = 5;
    m.m_bInertia = 1;
    m.m_nMaxSpeed = 40;
    m.m_nDirection = 3;
    cEdFlowCmd plainMove = MakeCmd(0, 2, {}, 1);
    plainMove.m_spMove.Create().m_nMaxSpeed = 40;
    cEdFlow keyed = MakeFlow(2, {Wait(1)});
    keyed.m_vecKeyCond.resize(2);
    cTestChara c;
    cEdChara def = MakeCharaDef({MakeFlow(1, {move, plainMove}), keyed});
    c.InitChara(&def, nullptr, 4);
    // With the second argument 0 no key latch is set; the next test passes 1 to see the
    // difference.
    c.InsertFlows(c.m_Def.m_vecFlow, 0, 0);
    ExpectOwnDefinitions(c);
    ASSERT_EQ(c.m_vFlows.size(), 2u);
    // Keys come from the chara's counter in insertion order, starting at 0; afterwards the counter
    // holds 2, the next free key.
    EXPECT_EQ(c.m_vFlows[0].m_nKey, 0);
    EXPECT_EQ(c.m_vFlows[1].m_nKey, 1);
    EXPECT_EQ(c.m_nFlowKeyCounter, 2);
    const cFlowCmd& a = c.m_vFlows[0].m_vCmds[0];
    // (2 × 4 + 3) = 11 tenths, the 4 being the value given to InitChara; times 6 frames and 2
    // sub-steps this gives 132.
    EXPECT_EQ(a.m_nDuration, (2 * 4 + 3) * 2 * 6);
    // Speed 10 plus step 5 for each of the 4 units gives 30, scaled by 0.1 and split over 2
    // sub-steps to give 1.5. The maximum of 40 becomes 2.0 the same way.
    EXPECT_DOUBLE_EQ(a.m_dSpeed, (5 * 4 + 10) * 0.1 / 2);
    EXPECT_DOUBLE_EQ(a.m_dMaxSpeed, 40 * 0.1 / 2);
    EXPECT_EQ(a.m_nDirection, 3);
    EXPECT_EQ(c.m_vFlows[0].m_vCmds[1].m_dMaxSpeed, 0.0);  // no inertia
    // One set-up runs per command, in flow order: 132 for the move, then 1 tenth as 12 for the
    // plain move and 12 for the keyed flow's wait.
    EXPECT_EQ(setups, (std::vector<int>{132, 12, 12}));
    // Initialisation leaves the key latches alone.
    EXPECT_EQ(c.m_vFlows[1].m_bKeyLatch, 0);
}

TEST_F(CharaFlowsTest, InsertFlowsAtAnIndexRepointsTheRest) {
    cTestChara c;
    cEdChara def = MakeCharaDef({MakeFlow(1, {Wait(1)}), MakeFlow(2, {Wait(2), Wait(3)})});
    c.InitChara(&def, nullptr, 0);
    c.InsertFlows(c.m_Def.m_vecFlow, 0, 0);
    cEdFlow edge = MakeFlow(7, {Loop(2, 1), Wait(4)});
    edge.m_bKeyRepeat = 0;
    cEdFlow repeat = MakeFlow(8, {Wait(5)});
    repeat.m_bKeyRepeat = 1;
    // The two new flows take positions 1 and 2, and the old second flow moves to 3 keeping key 1.
    // New keys continue from the counter, so the edge flow gets key 2.
    c.InsertFlows({edge, repeat}, 1, 1);
    ExpectOwnDefinitions(c);
    ASSERT_EQ(c.m_vFlows.size(), 4u);
    EXPECT_EQ(c.m_Def.m_vecFlow[1].m_nId, 7);
    EXPECT_EQ(Times(c.m_Def.m_vecFlow[1].m_vecCmd), (std::vector<int>{4, 4}));  // loops expanded
    // With the second argument 1 a flow without key repeat starts latched; the repeating one does
    // not.
    EXPECT_EQ(c.m_vFlows[1].m_bKeyLatch, 1);
    EXPECT_EQ(c.m_vFlows[2].m_bKeyLatch, 0);
    EXPECT_EQ(c.m_vFlows[1].m_nKey, 2);
    EXPECT_EQ(c.m_vFlows[3].m_nKey, 1);  // the old second flow, moved
    // Any index that is not a position appends.
    for (int index : {-1, 4, 99, -7}) {
        c.InsertFlows({MakeFlow(9, {Wait(6)})}, 1, index);
        EXPECT_EQ(c.m_Def.m_vecFlow.back().m_nId, 9);
    }
    ExpectOwnDefinitions(c);
}

TEST_F(CharaFlowsTest, AnimationSchedule) {
    SetSubSteps(2);
    cDbAnime anime;
    anime.m_vecFrames.resize(3);
    anime.m_vecFrames[0].m_nDuration = 1;
    anime.m_vecFrames[1].m_nDuration = 2;
    anime.m_vecFrames[2].m_nDuration = 7;
    // Only the 1 + 2 tenths before the locked frame make up the lead-in.
    anime.m_vecFrames[2].m_bLock = 1;
    g_Database.m_vecAnime.assign(2, cDbAnime());
    g_Database.m_vecAnime[1] = anime;  // lead-in 3 tenths: 18 frames, 36 sub-steps
    auto withAnime = [](cEdFlowCmd c, int n) {
        c.m_nAnime = static_cast<int16_t>(n);
        return c;
    };
    cEdFlowCmd sameFrame = Wait(10);
    sameFrame.m_bSameFrame = 1;
    cEdFlowCmd movingAnime = withAnime(MakeCmd(0, 2, {}, 2), 1);
    movingAnime.m_spMove.Create().m_nAnime = 0;  // the move's own animation
    cEdFlowCmd leftAlone = withAnime(MakeCmd(0, 2, {}, 2), 1);
    leftAlone.m_spMove.Create().m_nAnime = 2;
    cTestChara c;
    cEdChara def = MakeCharaDef({MakeFlow(1, {
                                                 Wait(2),                             // t 0, 24 sub-steps
                                                 withAnime(Wait(5), 1),               // t 24 < 36
                                                 sameFrame,                           // not counted
                                                 // jump at t 84; its time becomes the rise time
                                                 withAnime(MakeCmd(0, 10, {0, 0, 0, 0, 0}, 4), 1),
                                                 movingAnime,                         // no entry
                                                 leftAlone,                           // at t 120
                                                 withAnime(MakeCmd(0, 12, {}, 1), 0),  // no animation
                                             })});
    c.InitChara(&def, nullptr, 0);
    c.InsertFlows(c.m_Def.m_vecFlow, 0, 0);
    // Each entry opens 36 sub-steps before its command, clamped at 0: the wait at 24 gives 0, the
    // jump at 84 gives 48 and the command at 120 gives 84.
    const std::vector<FlowAnimeEntry> want = {
        {0, 0, 1, 6, 12, 30, 1},
        {48, 48, 1, 0, 18, 6, 0},
        {84, 84, 1, 0, 18, 12, 1},
    };
    EXPECT_EQ(std::vector<FlowAnimeEntry>(c.m_vFlows[0].m_vAnimeSchedule.begin(),
                                          c.m_vFlows[0].m_vAnimeSchedule.end()),
              want);
}

// Builds a run owned by the flow whose key is owner, with one repetition left by default.
cAnimeRun AnimeRunOf(int owner, int anime, int repeats = 1) {
    cAnimeRun r;
    r.m_nOwnerKey = owner;
    r.m_nAnime = anime;
    r.m_nRepeatsLeft = repeats;
    return r;
}

// The group switches a stopped flow ends, as numbers.
std::vector<int> EndedGroups(const cChara& c) {
    std::vector<int> ended;
    for (size_t g = 0; g < c.m_vGroupEnded.size(); ++g)
        if (c.m_vGroupEnded[g]) ended.push_back(static_cast<int>(g));
    return ended;
}

TEST_F(CharaFlowsTest, RemoveFlowsByIdRepointsTheLaterFlows) {
    auto c = std::make_unique<cTestChara>();
    cEdChara def = MakeCharaDef({MakeFlow(1, {Wait(1)}), MakeFlow(2, {Wait(2)}), MakeFlow(3, {Wait(3), Wait(4)}),
                                 MakeFlow(2, {Wait(5)}), MakeFlow(4, {Wait(6)})});
    // Each flow ends the group of its ID when it is stopped.
    for (cEdFlow& f : def.m_vecFlow) f.m_nFlowGroup = f.m_nId;
    c->InitChara(&def, nullptr, 0);
    c->InsertFlows(c->m_Def.m_vecFlow, 0, 0);
    // Marked running so that stopping them during the removal ends their groups.
    for (cFlow& f : c->m_vFlows) f.m_bRunning = 1;
    // Owners are flow keys; the two flows with ID 2 hold keys 1 and 3.
    c->m_lstAnimeRuns = {AnimeRunOf(1, 5), AnimeRunOf(2, 5), AnimeRunOf(3, 6)};
    EXPECT_EQ(c->RemoveFlowsById(2), 1) << "the index of the first flow removed";
    EXPECT_EQ(EndedGroups(*c), std::vector<int>{2});  // both flows with ID 2 were stopped
    c->m_vGroupEnded.Fill(0);
    ExpectOwnDefinitions(*c);
    ASSERT_EQ(c->m_vFlows.size(), 3u);
    EXPECT_EQ(c->m_vFlows[1].m_lpDef->m_nId, 3);
    EXPECT_EQ(c->m_vFlows[2].m_lpDef->m_nId, 4);
    EXPECT_EQ(c->m_lstAnimeRuns.size(), 1u);  // the runs of flow keys 1 and 3 went
    EXPECT_EQ(c->RemoveFlowsById(9), -1);     // none: nothing changes
    EXPECT_EQ(c->m_vFlows.size(), 3u);
    // The later flows are stepped through their own definitions.
    static std::vector<int> steppedTimes;
    steppedTimes.clear();
    // Logs the time of every command of the current flow, read through the definition pointers.
    // Called once per flow stepped, it logs 1, then 3 and 4, then 6.
    CmdExecTable[CMD_WAIT] = [](cChara&, cFlowCmd&) {
        for (const cFlowCmd& cmd : PlayScene()->m_lpCurFlow->m_vCmds) steppedTimes.push_back(cmd.m_lpDef->m_nTime);
    };
    g_vPlayers.resize(1);
    cCharaPlayer& p = g_vPlayers[0];
    // Player 0 gets a copy; once the original is freed, any pointer still aimed at its definitions
    // would dangle.
    p.Assign(*c);
    c.reset();  // the copy must not lean on the original
    for (cFlow& f : p.m_vFlows) f.m_bRunning = 1;
    p.m_nHP = 1;
    EXPECT_EQ(p.UpdateChara(0), 0);
    EXPECT_EQ(steppedTimes, (std::vector<int>{1, 3, 4, 6}));
    // ID 0 removes everything.
    EXPECT_EQ(p.RemoveFlowsById(0), 0);
    EXPECT_EQ(EndedGroups(p), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(p.m_vFlows.empty() && p.m_Def.m_vecFlow.empty() && p.m_lstAnimeRuns.empty());
}

TEST_F(CharaFlowsTest, RemoveFlowAndAddFlow) {
    cTestChara c;
    cEdChara def = MakeCharaDef({MakeFlow(1, {Wait(1)}), MakeFlow(2, {Wait(2)}), MakeFlow(3, {Wait(3)})});
    c.InitChara(&def, nullptr, 0);
    c.InsertFlows(c.m_Def.m_vecFlow, 0, 0);
    // The owners are keys 0, 1 and 1, so removing the flow with key 1 takes both of its runs.
    c.m_lstAnimeRuns = {AnimeRunOf(0, 1), AnimeRunOf(1, 1), AnimeRunOf(1, 2)};
    c.RemoveFlow(1);
    ExpectOwnDefinitions(c);
    // ID 3 moves up to index 1 but keeps its key 2.
    EXPECT_EQ(c.m_vFlows[1].m_lpDef->m_nId, 3);
    EXPECT_EQ(c.m_vFlows[1].m_nKey, 2);
    EXPECT_EQ(c.m_lstAnimeRuns.size(), 1u);
    c.RemoveFlow(5);  // reported, nothing removed
    // The out-of-range index raises the quit flag.
    EXPECT_EQ(g_bQuit.load(), 1);
    EXPECT_EQ(c.m_vFlows.size(), 2u);
    // AddFlow appends a record for a definition already there.
    c.m_Def.m_vecFlow.push_back(MakeFlow(6, {Wait(6), Wait(7)}));
    // It has two commands, matching the two of the definition just appended.
    cFlow extra;
    extra.m_vCmds.resize(2);
    c.AddFlow(extra);
    ExpectOwnDefinitions(c);
}

TEST_F(CharaFlowsTest, CopiedCharaPointsAtItsOwnDefinitions) {
    auto original = std::make_unique<cTestChara>();
    cEdFlow f = MakeFlow(1, {Wait(1), Wait(2)});
    f.m_vecKeyCond.resize(1);
    cEdChara def = MakeCharaDef({f, MakeFlow(2, {Wait(3)})});
    original->InitChara(&def, nullptr, 0);
    original->InsertFlows(original->m_Def.m_vecFlow, 0, 0);
    original->m_vFlows[1].m_bRunning = 1;
    // Both copy construction and assignment are checked; freeing the original then exposes any
    // pointer left aimed at it.
    cTestChara copy(*original);
    cTestChara assigned;
    assigned = *original;
    original.reset();
    for (const cChara* c : {static_cast<const cChara*>(&copy), static_cast<const cChara*>(&assigned)}) {
        ExpectOwnDefinitions(*c);
        EXPECT_EQ(c->m_vFlows[1].m_bRunning, 1);
        EXPECT_EQ(c->m_vFlows[0].m_vCmds[1].m_lpDef->m_nTime, 2);  // read through the pointer (ASan)
        EXPECT_EQ(c->m_vFlows[0].m_vKeyConds[0]->m_vecKey.size(), 19u);
    }
}

TEST_F(CharaFlowsTest, AnimationRunsOfFlows) {
    cTestChara c;
    c.m_lstAnimeRuns = {AnimeRunOf(1, 5, 0), AnimeRunOf(1, 6, 2), AnimeRunOf(2, 5, 0)};
    // Both runs of flow 1 pause; flow 2's run does not.
    c.PauseFlowAnimeRuns(1);
    EXPECT_EQ(c.m_lstAnimeRuns.at(0).m_bPaused + c.m_lstAnimeRuns.at(1).m_bPaused, 2);
    EXPECT_EQ(c.m_lstAnimeRuns.at(2).m_bPaused, 0);
    c.ResumeFlowAnimeRuns(1);
    EXPECT_EQ(c.m_lstAnimeRuns.at(0).m_bPaused + c.m_lstAnimeRuns.at(1).m_bPaused, 0);
    // With the older behaviour a run without repetitions left goes.
    g_SystemData.m_bCompat904 = 1;
    // With the flag set, flow 1's run with 0 repeats left is removed and its other run pauses.
    // Flow 2's run, also at 0 repeats, stays.
    c.PauseFlowAnimeRuns(1);
    ASSERT_EQ(c.m_lstAnimeRuns.size(), 2u);
    EXPECT_EQ(c.m_lstAnimeRuns.at(0).m_nAnime, 6);
    EXPECT_EQ(c.m_lstAnimeRuns.at(0).m_bPaused, 1);
    // Stops runs by animation number, so flow 2's run of animation 5 goes.
    c.StopAnimeRuns(5);
    EXPECT_EQ(c.m_lstAnimeRuns.size(), 1u);
    // Flow 1's remaining run is removed even though it is paused.
    c.RemoveFlowAnimeRuns(1);
    EXPECT_TRUE(c.m_lstAnimeRuns.empty());
}

}  // namespace
