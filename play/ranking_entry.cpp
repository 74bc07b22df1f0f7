/*
 * Enters the player's name into the rankings after a play that ranked in, saves the ranking file,
 * then shows the ranking screen in a nested loop on its own thread. EnterRanking takes the name
 * from the options or from the main thread's name entry. It inserts the name in each table whose
 * m_vRankPos is not -1, saves, marks the scene as entered, and runs RankingThreadProc, which runs
 * ShowRankingLoop. Each frame the loop redraws the stage and the table of the progress's current
 * category, until a button or a quit ends it. m_bRankEntered limits the entry to once per scene
 * until ResetStageState clears it.
 */
#include "play/ranking_entry.h"

#include <span>
#include <string>

#include "base/app_state.h"
#include "base/error_box.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "media/frame_loop.h"
#include "play/frame_input.h"
#include "base/thread.h"
#include "saved/game_progress.h"
#include "saved/option_data.h"
#include "saved/ranking.h"
#include "play/sound_requests.h"
#include "media/gfx/dd_state.h"
#include "media/input/input_list.h"
#include "platform/cp932.h"
#include "play/draw_stage.h"
#include "play/scene_play.h"
#include "records/system_data.h"

namespace {

// The same position as g_RankingAnchor.
constexpr int kScreenX = 184, kScreenY = 64;

// The span views the game kind's enabled flags and is valid only while that vector is unchanged.
// at() throws for a game kind with no ranking set.
std::span<const uint8_t> EnabledCategories() {
    const cCheckedVector<uint8_t>& kinds = g_SystemData.m_vecRankingSets.at(g_SceneState.g_nGameKind).m_vecKinds;
    return std::span<const uint8_t>(kinds.data(), kinds.size());
}

// Thread entry: arg must point to a cScenePlay. The loop's return value becomes the thread's
// result.
unsigned RankingThreadProc(void* arg) {
    return static_cast<unsigned>(ShowRankingLoop(*static_cast<cScenePlay*>(arg)));
}

// The tables stay in memory when the file cannot be written; the player is
// told which file it was.
void SaveRankingFile() {
    const int mode = g_SceneState.g_nGameKind;
    const cGameProgress& p = g_Progress;
    std::string name;
    // With no file name, the function returns without saving and without reporting.
    if (!MakeRankingFileName(name, mode, p.m_strStageBase, p.m_bVariation, p.m_nVariationVar, p.m_nVariationValue))
        return;  // no ranking file for this kind of game
    if (SaveRanking(g_Ranking, mode, p.m_strStageBase, p.m_bVariation, p.m_nVariationVar, p.m_nVariationValue)) return;
    ReportLogf("Ranking save failed: %s", name.c_str());
    ErrorBoxf(SJ("ランキングファイル %s の保存に失敗しました！").c_str(), name.c_str());
}

}  // namespace

void EnterRanking(cScenePlay& scene) {
    // The guard means a second call (the F3 key, then the decide button) never inserts the name
    // twice.
    if (!g_SceneState.g_bRankingOn || !scene.m_bRankIn || scene.m_bRankEntered) return;
    const int mode = g_OptionData.m_nRankingMode;
    // Modes 1 and 3 use the stored option name without asking.
    if (mode == 1 || mode == 3) {
        scene.m_strRankName = g_OptionData.m_strName;
    } else {
        // The main thread's name entry edits the play scene's name.
        scene.m_strRankName = g_Progress.m_strPlayerName;
        // Blocks until the main thread signals g_nNameEntryDone. The entered name is kept as the
        // progress's player name.
        SendMainWindowMessageAndWait(UM_NAMEENTRY, 0, g_nNameEntryDone);
        g_Progress.m_strPlayerName = scene.m_strRankName;
    }
    PlaySe(17);
    // Both rank vectors must have kRankingTables entries, or at() throws.
    for (int i = 0; i < kRankingTables; ++i)
        if (scene.m_vRankPos.at(i) != -1) g_Ranking.m_vecTable.at(i).Insert(scene.m_strRankName, scene.m_vRankValue.at(i));
    SaveRankingFile();
    scene.m_bRankEntered = 1;
    // The screen draws the stage from its own thread's generator.
    const int32_t nested = scene.m_bInNestedLoop;
    scene.m_bInNestedLoop = 1;
    RunNestedLoop(thRanking, &RankingThreadProc, &scene, {});
    scene.m_bInNestedLoop = nested;
}

int ShowRankingLoop(cScenePlay& scene) {
    g_Progress.StepRankCategory(EnabledCategories(), 0);
    for (;;) {
        // Quitting ends the loop with 1. While the window is inactive it sleeps without drawing,
        // and a failed sleep also ends the loop.
        if (ThreadQuitRequested() || g_bQuit) return 1;
        if (!g_bActive) {
            if (!ThreadSleep(1)) return 1;
            continue;
        }
        WaitFrame();
        // When the surfaces cannot be restored, quitting is requested but this frame still runs.
        // The next pass sees g_bQuit and returns.
        if (!CheckLostSurfaces()) SetQuitAndClose();
        UpdateFrameInput();
        cInput& input = g_InputList.at(0);
        input.UpdateButtonTrigger(0);
        input.UpdateKeyRepeat();
        // Dismissing returns 1, the same value as a quit.
        if (input.m_wButton & 1) {
            PlaySe(1);
            return 1;
        }
        if ((input.m_wButton & 8) && g_SystemData.CountEnabled(g_SceneState.g_nGameKind) >= 2) {
            PlaySe(6);
            g_Progress.StepRankCategory(EnabledCategories(), 1);
        }
        DrawStage(scene, 0, 1, 0, 1);
        const int c = g_Progress.m_nRankCategory;
        // The sign marks this play's entry in the category shown, from m_vRankPos.
        g_Ranking.Draw(&g_BackBuffer, kScreenX, kScreenY, c, scene.m_vRankPos.at(c));
        PresentFrame();
    }
}
