// The play scene's frame and its states: fade in, the banners of READY, the
// in-game menu, the stage end, the retry prompt, game over and fade out, and
// the miss resolution after the hero's death display.
#include "play/scene_play.h"

#include <span>
#include <string>

#include "base/app_state.h"
#include "base/error_box.h"
#include "records/stage_loader.h"
#include "base/log.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "media/frame_loop.h"
#include "saved/game_progress.h"
#include "saved/option_data.h"
#include "saved/ranking.h"
#include "play/ranking_draw.h"
#include "play/ranking_entry.h"
#include "saved/replay/replay.h"
#include "play/replay_save.h"
#include "media/text/cmd_menu.h"
#include "media/input/menu_cursor.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_palette.h"
#include "media/gfx/dd_surface.h"
#include "media/gfx/effects/slice_blits.h"
#include "media/input/input_list.h"
#include "media/sound/ds_sound.h"
#include "media/text/dd_fade.h"
#include "media/text/dd_frames.h"
#include "media/text/font.h"
#include "platform/cp932.h"
#include "platform/input_source.h"
#include "platform/keyboard_state.h"
#include "play/chara_player.h"
#include "play/draw_stage.h"
#include "play/message_window.h"
#include "play/palette_sprite.h"
#include "play/sound_requests.h"
#include "play/replay_io.h"
#include "platform/service.h"
#include "play/stage_resources.h"
#include "play/stage_results.h"
#include "play/stage_setup.h"
#include "records/game_type.h"
#include "records/stage.h"
#include "records/system_data.h"

// An unchecked cast: the caller must know the current scene is a cScenePlay or null.
cScenePlay* PlayScene() { return static_cast<cScenePlay*>(g_lpPlayScene); }

// Null when no scene exists or another scene kind is current, so the three functions below then do
// nothing.
static cScenePlay* LivePlayScene() { return dynamic_cast<cScenePlay*>(g_lpPlayScene); }

void PlaySceneSetClosing() {
    if (cScenePlay* scene = LivePlayScene()) scene->m_bClosing = 1;
}

bool PlaySceneInPlayState() {
    cScenePlay* scene = LivePlayScene();
    return scene && scene->m_nState == CSCENEPLAY_PLAY;
}

void PlaySceneSetFps(int fps) {
    if (cScenePlay* scene = LivePlayScene()) scene->m_nFps = fps;
}

MenuAnchor g_InGameMenuAnchor = {320, 272, 0, 0};
MenuAnchor g_RetryPromptAnchor = {320, 272, 0, 0};
MenuAnchor g_RankingAnchor = {184, 64, 0, 0};

namespace {

constexpr int kSeDecide = 1;
constexpr int kSeCancel = 2;
constexpr int kSeMenu = 4;
// Each banner shows for 79 frames, because its counter is raised before the test (frames 1 to 79).
constexpr int kBannerFrames = 79;
// The stage-end wait, in counter units. With the clear banner the counter gains 4 per frame, so
// 200 is reached after 50 frames.
constexpr int kStageEndFrames = 200;

int GameType() { return g_SceneState.g_nGameType; }
int GameKind() { return g_SceneState.g_nGameKind; }

DDSURFACEDATA* Word() { return &SurfaceTable[kWordSlot]; }

void DrawPlainPass(cScenePlay& scene) { DrawStage(scene, 0, 1, 0, 1); }

void DrawCursorSprite() {
    const MenuCursorPos& cur = g_MenuCursor.Cur();
    DDBlt(&g_BackBuffer, cur.m_nPixelX, cur.m_nPixelY, 16, 16, &SurfaceTable[kAccessorySlot], 64, 0, 1);
}

// Whether a retry restores the common variables: the "FreeStage" run's own
// setting while it plays, else the game kind's; other kinds always do.
bool KindRestoresVars() {
    // A "FreeStage" run uses its own setting whatever the game kind.
    if (g_bFreeStage) return g_SystemData.m_bRestoreVarsFree != 0;
    switch (GameKind()) {
        case 0: return g_SystemData.m_bRestoreVars0 != 0;
        case 1: return g_SystemData.m_bRestoreVars1 != 0;
        case 2: return g_SystemData.m_bRestoreVars2 != 0;
        default: return true;
    }
}

// The progress's cleared flag of a stage (by series index); false outside
// the list.
bool StageFlagged(long long index) {
    // An index outside the list returns false instead of throwing.
    return index >= 0 && index < static_cast<long long>(g_Progress.m_vecOpened.size()) &&
           g_Progress.m_vecOpened[index] != 0;
}

// An out-of-range text index gives an empty string.
const std::string& Text(long long i) {
    static const std::string empty;
    return i >= 0 && i < static_cast<long long>(g_SystemData.m_vecTexts.size()) ? g_SystemData.m_vecTexts[i] : empty;
}

}  // namespace

cScenePlay::cScenePlay() {
    // Run calls m_vecHandlers[m_nState], so this order must follow the numbering of the
    // CSCENEPLAY_ states.
    SetHandlers<cScenePlay>({&cScenePlay::FadeIn, &cScenePlay::UpdateReady, &cScenePlay::UpdatePlay,
                             &cScenePlay::UpdateMenu, &cScenePlay::UpdateStageEnd, &cScenePlay::UpdateRetry,
                             &cScenePlay::UpdateGameOver, &cScenePlay::FadeOut});
    // One slot per ranking category; -1 means no rank position.
    m_vRankPos.assign(5, -1);
    m_vRankValue.assign(5, 0);
    // No stage music has been asked for yet in this play; the stage's own
    // request sets the flag a stage clear carries on.
    g_Progress.m_bBgmOn = 0;
}

cScenePlay::~cScenePlay() {
    // Windows still open when the scene ends give back their work surfaces,
    // which live in a list that outlasts the scene.
    ClearMessageWindows(*this);
    // Only when Init loaded them; a failed load leaves the flag clear.
    if (m_bResourcesLoaded) ReleaseStageResources();
    // The darkness mask is the scene's own (each visit of the play builds it).
    DDReleaseSurfaceData(&m_LightMask);
    DDReleaseSurfaceData(&m_LightHole);
}

// Returns 1 when the play may go on. "FreeStage" runs and unlimited lives never lose a life, and
// at 0 lives the count is left unchanged and 0 is returned. Lives 1 become 0 and return 1; the
// next miss then returns 0.
int UseLife(cGameProgress& progress) {
    if (g_bFreeStage) return 1;
    if (progress.m_nLives == kUnlimitedLives) return 1;
    if (progress.m_nLives <= 0) return 0;
    --progress.m_nLives;
    return 1;
}

void cScenePlay::Run() {
    if (g_bQuit) return;
    // -1 is the state before Init and after a fade-out, so each new visit starts with Init.
    if (m_nState == -1) {
        InitOrFail();
        m_nState = CSCENEPLAY_FADEIN;
        // The fade-in's first step is made in the same frame.
        if (g_bQuit) return;
    }
    // A bad state is reported and the frame is skipped.
    if (m_nState < 0 || static_cast<size_t>(m_nState) >= m_vecHandlers.size()) {
        ReportBadIndex("V", m_nState, static_cast<long long>(m_vecHandlers.size()), sizeof(StateHandler));
        return;
    }
    (this->*m_vecHandlers[static_cast<size_t>(m_nState)])();
}

void cScenePlay::Init() {
    RedrawScreen();
    const int type = GameType();
    bool loaded = false;
    // A resumed story stage is loaded here, and later steps skip the stage-state reset so the
    // saved progress is kept.
    if (IsStoryGame(type) && g_Progress.m_bResume) {
        // A story stage resumed from a save: its stage file is loaded here.
        // A save naming no stage file fails like one that cannot be read
        // rather than playing whatever stage is in memory.
        std::string file;
        const bool found = MakeStageFileName(file, g_Progress.m_nStageNumber, 1) != 0;
        if (!found || !LoadStageWithMessagePump(file, false, &g_StageStart, &g_HeroDef)) {
            ErrorBoxf(SJ("ステージファイル %s が読み込めません！").c_str(), file.c_str());
            SetQuitAndClose();
            return;
        }
        loaded = true;
    }
    // resize only fills missing slots, so the -1 values from the constructor stay.
    m_vRankPos.resize(5, 0);
    m_vRankValue.resize(5, 0);
    SetBackgroundFiles(g_Stage.m_vecBackground);
    // Coming from the play scene itself reuses the loaded surfaces and skips the sheet building
    // and the stage reset.
    const bool fromPlay = g_SceneState.m_nPrevSceneKind == SCENE_PLAY;
    if (!fromPlay) {
        if (!LoadPlaySurfaces(false)) {
            SetQuitAndClose();
            return;
        }
        m_bResourcesLoaded = 1;
        BuildShotSheets();
        LoadDedicatedBitmaps();
        LoadSwordBitmaps();
        LoadEffectBitmaps();
        if (!loaded) {
            // A replay keeps the lives its progress was recorded with, so
            // that it plays back as it was played.
            const int32_t lives = g_Progress.m_nLives;
            ResetStageState();
            // Any other type spends a life to start: 3 start lives become 2 after ResetStageState
            // and UseLife.
            if (GameType() == GAMETYPE_REPLAY)
                g_Progress.m_nLives = lives;
            else
                UseLife(g_Progress);
        }
    } else {
        if (!LoadPlaySurfaces(true)) {
            SetQuitAndClose();
            return;
        }
        m_bResourcesLoaded = 1;
    }
    // The icon sheets and work surfaces of this graphics mode.
    SelectIconSurfaces();
    m_bCellsBuilt = false;  // a stage entered anew starts with clear latches
    // The first argument says whether the play follows a play.
    SetupStage(fromPlay ? 1 : 0, 1);
    ResetCursorPositions();
    m_nStep = 0;
}

void cScenePlay::ResetStageState() {
    const int type = GameType();
    // The variation variable is bounds-checked. A replay skips the write because its recorded
    // progress is kept.
    if (type != GAMETYPE_REPLAY && g_Progress.m_bVariation && g_Progress.m_nVariationVar >= 0 &&
        g_Progress.m_nVariationVar < static_cast<int>(g_Progress.m_vecCommonVar.size()))
        g_Progress.m_vecCommonVar[g_Progress.m_nVariationVar] = g_Progress.m_nVariationValue;
    g_Progress.m_nLives = g_Progress.m_nStartLives;
    g_Progress.m_nStageScore = g_Progress.m_nScore = 0;
    g_Progress.m_nTotal1 = g_Progress.m_nTotal2 = g_Progress.m_nTotal3 = g_Progress.m_nTotal4 = 0;
    g_Progress.m_bNextStartPos = 0;
    m_ScrollX.m_dSpeed = m_ScrollY.m_dSpeed = 0.0;
    m_ScrollX.m_bAutoOn = m_ScrollY.m_bAutoOn = 0;
    m_nStep = m_nStateFrames = m_nStateFrames2 = 0;
    m_bHoldButtons = m_nTimeLeft = m_bRankEntered = 0;
    ClearMessageWindows(*this);
    // A replay keeps its buffers, because they are what it plays back.
    if (type != GAMETYPE_REPLAY) ClearReplayBuffers();
    if (g_bFreeStage) g_Progress.m_nStageNumber = 1;
    // The ranking is loaded with the same kind and variation keys that SaveRankingFile saves
    // under.
    if (g_SceneState.g_bRankingOn)
        LoadRanking(g_Ranking, GameKind(), g_Progress.m_strStageBase, g_Progress.m_bVariation,
                    g_Progress.m_nVariationVar, g_Progress.m_nVariationValue);
}

// Space opens the menu, always in a replay and otherwise only with OptSpaceMenu. The state and
// step are saved for resume and cancel.
int cScenePlay::CheckMenuKey() {
    if (!platform::InputSource().IsKeyHeld(platform::VK_SPACE)) return 0;
    if (GameType() != GAMETYPE_REPLAY && !g_SystemData.OptSpaceMenu) return 0;
    PlaySe(kSeMenu);
    m_nSavedState = m_nState;
    m_nSavedStep = m_nStep;
    return 1;
}

void cScenePlay::FadeIn() {
    DrawPlainPass(*this);
    // The state moves on only once the fade reports that it has finished.
    if (DDFadeIn(g_PaletteCopy, 0, 255, 0, 0, 0, g_SceneState.m_nFadeSpeed, g_Palette, false))
        m_nState = CSCENEPLAY_READY;
}

void cScenePlay::FadeOut() {
    // Nothing else happens until the fade-out finishes; then the back buffer is filled with colour
    // 16.
    if (!DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, g_SceneState.m_nFadeSpeed, g_Palette, false)) return;
    DDFillSurface(&g_BackBuffer, 16);
    if (g_bSinglePlay) g_SceneState.m_nNextSceneKind = SCENE_TITLE;
    const int type = GameType();
    // A "FreeStage" run, or a free game with no next stage, reloads its stage file, and a failed
    // reload quits.
    if (g_bFreeStage || (type == GAMETYPE_FREE && g_Progress.m_nNextStage == 0)) {
        g_Progress.m_nNextStage = 0;
        if (!StartStageFile(g_Stage.m_strPath, 0)) SetQuitAndClose();
    } else if (IsStoryGame(type)) {
        g_Progress.m_bResume = 0;
    }
    g_SceneState.m_nFrameRate = 60;
    g_SceneState.m_nPrevSceneKind = SCENE_PLAY;
    g_SceneState.m_nSceneKind = g_SceneState.m_nNextSceneKind;
    // The next visit of the play scene runs Init again.
    m_nState = -1;
}

void cScenePlay::UpdateReady() {
    DrawPlainPass(*this);
    // A "FreeStage" editor test skips every banner.
    if (!(g_bEditorTest && g_bFreeStage)) {
        if (GameType() == GAMETYPE_REPLAY) {
            if (++m_nStateFrames <= kBannerFrames) {
                DDBlt(&g_BackBuffer, 256, 224, 128, 32, Word(), 0, 32, 1);
                return;
            }
        } else {
            // The outer test stops the count at 80, so the stage banner shows for frames 1 to 79.
            // The frame that reaches 80 falls through to the start banner, counted separately in
            // m_nStateFrames2.
            if (g_Stage.m_bStageBanner && m_nStateFrames <= kBannerFrames) {
                if (++m_nStateFrames <= kBannerFrames) {
                    DDBlt(&g_BackBuffer, 256, 224, 128, 32, Word(), 0, 0, 1);
                    // The stage number is drawn to the right of the stage banner.
                    DDDrawNumber(&g_BackBuffer, 384, 224, 32, 32, Word(), 0, 128, 1, g_Progress.m_nStageNumber, 1, 0);
                    return;
                }
            }
            if (g_Stage.m_bStartBanner && ++m_nStateFrames2 <= kBannerFrames) {
                DDBlt(&g_BackBuffer, 280, 224, 80, 32, Word(), 160, 0, 1);
                return;
            }
        }
    }
    // The hero's animation track is 2 when flying and 0 otherwise.
    if (!g_vPlayers.empty()) g_vPlayers[0].m_Anime.SetTrack(g_vPlayers[0].m_bFlying ? 2 : 0, 1);
    m_nStateFrames = 0;
    m_nStep = 0;
    m_nState = CSCENEPLAY_PLAY;
}

void cScenePlay::UpdateMenu() {
    // A served save ends the frame, as the header says.
    if (CheckReplaySaveKeys()) return;
    // Rebuilt every frame from texts 19 to 25, with each entry's enabled flag worked out again
    // below.
    m_vMenu.assign(7, cCmd());
    for (int i = 0; i < 7; ++i) m_vMenu[static_cast<size_t>(i)].m_strLabel = Text(19 + i);
    auto off = [&](int i) { m_vMenu[static_cast<size_t>(i)].m_nEnabled = 0; };
    // Entries are 0 quit, 1 resume, 2 restart, 3 map return, 4 and 5 stage-list steps, and 6
    // replay list; each game kind turns some off.
    switch (GameKind()) {
        case 0: {
            const bool flagged = StageFlagged(g_Progress.m_nSeriesIndex);
            if (!(g_SystemData.OptStoryRestart && flagged)) off(2);
            if (!(g_SystemData.OptMapReturn && flagged)) off(3);
            off(4), off(5), off(6);
            break;
        }
        case 1: {
            const long long i = static_cast<long long>(g_Progress.m_nStageNumber) - 1;
            const bool flagged = i >= 0 && i < static_cast<long long>(g_Progress.m_vecStageFlag.size()) &&
                                 g_Progress.m_vecStageFlag[i].m_bCleared;
            if (!(g_SystemData.OptSelectRestart && flagged)) off(2);
            off(3), off(4), off(5), off(6);
            break;
        }
        case 2: off(3), off(4), off(5), off(6); break;
        case 3:
            off(3);
            if (g_ReplayFiles.empty()) off(4), off(5), off(6);
            break;
        default: break;
    }
    // On the menu's first frame the cursor goes to row 1.
    if (m_nStep == 0) {
        g_MenuCursor.Cur().m_nY = 1;
        m_nStep = 1;
    }
    cInput& in = g_InputList.at(0);
    in.UpdateButtonTrigger(0);
    in.UpdateKeyRepeat();
    const int x = CmdMenuCenterX(g_InGameMenuAnchor.x, m_vMenu);
    // The cursor moves over as many rows as there are enabled entries, and GetCmdNum turns the row
    // into an entry number.
    g_MenuCursor.MoveGrid(in.m_sDir, x, g_InGameMenuAnchor.y, 0, 16, 1, CountEnabledCmds(m_vMenu));
    DS_PlayCursorSE(in.m_sDir, 2, 0);
    if (in.m_wButton & 1) {
        const int entry = GetCmdNum(g_MenuCursor.Cur().m_nY, m_vMenu);
        PlaySe(kSeDecide);
        switch (entry) {
            case 0:
                // The state is set to FADEOUT before the save. A "FreeStage" run then posts a
                // close request instead of naming a next scene.
                m_nState = CSCENEPLAY_FADEOUT;
                Service<IReplayIo>::Get().AutoSave();
                if (g_bFreeStage) {
                    PostCloseRequest();
                    return;
                }
                // The title puts its cursor on the game type by itself.
                g_SceneState.m_nNextSceneKind = SCENE_TITLE;
                break;
            case 1:
                m_bHoldButtons = 1;
                m_nState = m_nSavedState;
                m_nStep = m_nSavedStep;
                return;
            case 2:
                m_bHoldButtons = 1;
                Service<IReplayIo>::Get().AutoSave();
                // true restores the stage start for an in-place restart, unlike the map return
                // below.
                g_Progress.RestoreStageStart(true, KindRestoresVars());
                SetupStage(1, 0);
                m_nState = CSCENEPLAY_READY;
                break;
            case 3:
                m_bHoldButtons = 1;
                Service<IReplayIo>::Get().AutoSave();
                g_Progress.RestoreStageStart(false, KindRestoresVars());
                g_Progress.m_bMapReturn = 1;
                g_SceneState.m_nNextSceneKind = SCENE_WORLDMAP;
                m_nState = CSCENEPLAY_FADEOUT;
                break;
            case 4:
            case 5:
                m_bHoldButtons = 1;
                // Entry 4 steps the stage list forward and entry 5 steps it back.
                StepStageList(1, entry == 4 ? 1 : -1);
                SetupStage(1, 1);
                m_nState = CSCENEPLAY_READY;
                break;
            case 6:
                m_bHoldButtons = 1;
                g_SceneState.m_nNextSceneKind = SCENE_REPLAYLIST;
                m_nState = CSCENEPLAY_FADEOUT;
                break;
            default: break;
        }
        // Clearing the step makes the next menu opening place its cursor again.
        m_nStep = 0;
        return;
    }
    // Cancel acts like resume, with its own sound.
    if (in.m_wButton & 2) {
        PlaySe(kSeCancel);
        m_bHoldButtons = 1;
        m_nState = m_nSavedState;
        m_nStep = m_nSavedStep;
        return;
    }
    // The menu is drawn only on frames that stay in it.
    DrawPlainPass(*this);
    DrawCmdMenu(&g_BackBuffer, x, g_InGameMenuAnchor.y, m_vMenu);
    DrawCursorSprite();
}

void cScenePlay::UpdateStageEnd() {
    const int autoAdvance = g_Stage.m_bAutoAdvance;
    const int rankingMode = g_OptionData.m_nRankingMode;
    if (!autoAdvance) {
        if (CheckMenuKey()) {
            m_nStep = 0;
            m_nState = CSCENEPLAY_MENU;
            return;
        }
        // A saved replay does not end the frame: it draws and counts on.
        CheckReplaySaveKeys();
        // In modes 0 and 1, F3 enters the ranking on any frame of the stage end, even before the
        // wait ends.
        if ((rankingMode == 0 || rankingMode == 1) && platform::InputSource().IsKeyHeld(platform::VK_F1 + 2)) EnterRanking(*this);
    }
    // First frame only: the automatic save and the counter reset.
    if (m_nStep == 0) {
        m_nStateFrames = 0;
        Service<IReplayIo>::Get().AutoSave();
        m_nStep = 1;
    }
    cInput& in = g_InputList.at(0);
    in.UpdateButtonTrigger(0);
    in.UpdateKeyRepeat();
    if (m_nStateFrames >= kStageEndFrames) {
        bool advance = autoAdvance != 0;
        if (!autoAdvance && (in.m_wButton & 1)) {
            // Modes 2 and 3 enter the ranking on decide, and EnterRanking plays its own sound.
            if (m_bRankIn && (rankingMode == 2 || rankingMode == 3))
                EnterRanking(*this);
            else
                PlaySe(kSeDecide);
            advance = true;
        }
        if (advance) {
            // The frame still draws: the fade-out starts from it.
            g_SceneState.m_nNextSceneKind = AdvanceStage();
            m_nStateFrames = 0;
            m_nStep = 0;
            m_nState = CSCENEPLAY_FADEOUT;
        }
    }
    DrawPlainPass(*this);
    bool anyPos = false;
    for (int32_t p : m_vRankPos)
        if (p != -1) anyPos = true;
    // The ranking prompt, text 31, stays until the name is entered. It is centred on 320 at 8
    // pixels per counted character.
    if (!g_bSinglePlay && !autoAdvance && !m_bRankEntered && anyPos && (rankingMode == 0 || rankingMode == 1)) {
        const std::string& t = Text(31);
        g_Fonts[1].DrawString(&g_BackBuffer, 320 - 8 * SjisCharCount(t), 456, t);
    }
    if (g_Stage.m_bClearBanner) {
        // At 4 units per frame the split blit closes in 25 frames, and the full banner then holds
        // until 200. Without a banner the counter jumps straight to 200.
        m_nStateFrames += 4;
        if (m_nStateFrames < 100)
            DDBltSplit(&g_BackBuffer, 256, 192, 128, 32, 4, 100 - m_nStateFrames, Word(), 0, 64, 1, 0);
        else
            DDBlt(&g_BackBuffer, 256, 192, 128, 32, Word(), 0, 64, 1);
    } else {
        m_nStateFrames = kStageEndFrames;
    }
    // The result box appears only once the wait is over.
    if (m_nStateFrames >= kStageEndFrames && g_SceneState.g_bRankingOn && !autoAdvance)
        DrawStageResult(&g_BackBuffer, 336, 224, std::span<const int32_t>(m_vRankPos.data(), m_vRankPos.size()));
}

void cScenePlay::UpdateRetry() {
    CheckReplaySaveKeys();  // the frame goes on after a save, as the stage end's does
    if (m_nStep == 0) {
        // Row 0 retries the stage; row 1 returns to the world map.
        g_MenuCursor.Cur().m_nY = 0;
        m_nStep = 1;
    }
    cInput& in = g_InputList.at(0);
    in.UpdateButtonTrigger(0);
    in.UpdateKeyRepeat();
    // Two choices, from the menu strings starting at 26.
    const int x = g_SystemData.MenuColumnCenterX(g_RetryPromptAnchor.x, 26, 2, 1);
    g_MenuCursor.MoveGrid(in.m_sDir, x, g_RetryPromptAnchor.y, 0, 16, 1, 2);
    DS_PlayCursorSE(in.m_sDir, 2, 0);
    if (in.m_wButton & 1) {
        PlaySe(kSeDecide);
        if (g_MenuCursor.Cur().m_nY == 0) {
            SetupStage(1, 1);
            m_nState = CSCENEPLAY_READY;
        } else {
            g_Progress.m_bMapReturn = 1;
            g_SceneState.m_nNextSceneKind = SCENE_WORLDMAP;
            m_nState = CSCENEPLAY_FADEOUT;
        }
        m_nStep = 0;
        return;
    }
    DrawPlainPass(*this);
    DrawMenuStrings(g_SystemData, x, g_RetryPromptAnchor.y, 26, 2, 1);
    DrawCursorSprite();
}

void cScenePlay::UpdateGameOver() {
    if (CheckMenuKey()) {
        m_nStep = 0;
        m_nState = CSCENEPLAY_MENU;
        return;
    }
    if (CheckReplaySaveKeys()) return;
    // Decide goes straight to the title; no cursor is used.
    if (g_InputList.at(0).m_wButton & 1) {
        PlaySe(kSeDecide);
        g_SceneState.m_nNextSceneKind = SCENE_TITLE;
        m_nState = CSCENEPLAY_FADEOUT;
        return;
    }
    DrawPlainPass(*this);
    if (g_Stage.m_bGameOverBanner) DDBlt(&g_BackBuffer, 248, 224, 144, 32, Word(), 0, 96, 1);
}

void cScenePlay::ResolveMiss() {
    // A replay never spends lives: the stage is set up again from the stage list.
    if (GameType() == GAMETYPE_REPLAY) {
        StepStageList(0, 0);
        SetupStage(1, 1);
        m_nState = CSCENEPLAY_READY;
        return;
    }
    Service<IReplayIo>::Get().AutoSave();
    // With no life left the play ends with the game-over state, without restoring the stage.
    if (!UseLife(g_Progress)) {
        m_nState = CSCENEPLAY_GAMEOVER;
        return;
    }
    // Stages with carry-in clear the flagged progress entries before the stage start is restored.
    if (g_Stage.m_bCarryIn)
        g_Progress.ClearFlaggedProgressEntries(
            std::span<const uint8_t>(g_SystemData.m_vecProgressClear.data(), g_SystemData.m_vecProgressClear.size()));
    g_Progress.RestoreStageStart(false, KindRestoresVars());
    // Only game kind 0 with the retry option asks first; otherwise the stage restarts at once.
    if (GameKind() == 0 && g_SystemData.OptRetryPrompt) {
        m_nStep = 0;
        m_nState = CSCENEPLAY_RETRY;
        return;
    }
    SetupStage(1, 0);
    m_nState = CSCENEPLAY_READY;
}
