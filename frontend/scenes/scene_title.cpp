/*
 * Runs the title menu and its two slot lists, one for a new game and one for loading. Init builds
 * the visible items from the enabled title menu entries. In save mode 2 it also drops New Game or
 * Continue, depending on whether slot 0 is used, and then puts the cursor on the last chosen
 * action. UpdateMenu turns the chosen action into a game kind, then either leaves for another
 * scene or pushes the cursor and switches to the new-game or load-game state. BackToMenu pops the
 * cursor and returns to the menu. Save modes 0 and 2 start a new game without a list, and mode 2
 * uses only slot 0.
 */
#include "frontend/scenes/scene_title.h"

#include <algorithm>

#include "base/app_state.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "media/frame_loop.h"
#include "saved/game_progress.h"
#include "saved/save_slots.h"
#include "saved/world_map.h"
#include "frontend/frontend_services.h"
#include "media/input/menu_cursor.h"
#include "frontend/scenes/slot_list_draw.h"
#include "media/gfx/dd_blit.h"
#include "media/input/input_list.h"
#include "media/sound/ds_sound.h"
#include "media/text/dd_frames.h"
#include "media/text/font.h"
#include "play/stage_results.h"
#include "play/numeric.h"
#include "records/system_data.h"

namespace {

// Bitmap slots of the title: the picture, the item pictures, the cursors,
// the panel background.
constexpr int kSlotTitle = 48, kSlotGameMode = 49, kSlotAccessory = 50, kSlotWindow = 46;

// The game mode an action chooses (story, challenge, free play, replay).
constexpr int kActionMode[5] = {0, 0, 1, 2, 3};

void DrawTitlePicture() { DDBlt(&g_BackBuffer, 0, 0, 640, 480, &SurfaceTable[kSlotTitle], 0, 0, 0); }

cInput& MenuInput() { return g_InputList.at(0); }

// The game saves into this story slot at its stage clears.
void SaveInto(int slot) {
    // The world map reads m_bSlotSave and saves into m_nSlot when it is entered from play.
    g_Progress.m_nSlot = slot;
    g_Progress.m_bSlotSave = 1;
}

}  // namespace

// The handler order fixes the state numbers used below: 1 for the menu, 2 for a new game and 3 for
// loading.
cSceneTitle::cSceneTitle() : cSceneMenu(SCENE_TITLE, 0, kMenuButtons2, {kSlotTitle, kSlotGameMode, kSlotAccessory, kSlotWindow}) {
    SetHandlers<cSceneTitle>({&cSceneTitle::FadeIn, &cSceneTitle::UpdateMenu, &cSceneTitle::UpdateNewGame,
                              &cSceneTitle::UpdateLoadGame, &cSceneTitle::FadeOut});
}

bool cSceneTitle::UsesPictures() { return g_SystemData.m_bTitleMenuCentred != 0; }

void cSceneTitle::Init() {
    BeginInit();
    const int saveMode = g_SystemData.m_nSaveMode;
    // Mode 2 scans the slots here because slot 0's use decides whether New Game or Continue is
    // offered.
    if (saveMode == 2) ScanStorySlots(g_SaveSlots);
    const bool slot0Used = g_SaveSlots.at(0).m_bUsed != 0;
    m_nItems = 0;
    const cCheckedVector<cCmd>& menu = g_SystemData.m_vecTitleMenu;
    // m_aItemAction maps each shown row to its menu index, so with New Game hidden, row 0 can be
    // Continue. Items stop at kMaxItems.
    for (size_t i = 0; i < menu.size() && m_nItems < kMaxItems; ++i) {
        if (!menu[i].m_nEnabled) continue;
        if (saveMode == 2 && i == TITLE_NEWGAME && slot0Used) continue;
        if (saveMode == 2 && i == TITLE_CONTINUE && !slot0Used) continue;
        m_aItemAction[m_nItems++] = static_cast<int>(i);
    }
    // A menu with every item disabled still offers New Game, so the list is never empty.
    if (m_nItems == 0) {
        m_aItemAction[0] = TITLE_NEWGAME;
        m_nItems = 1;
    }
    // The row of the last choice; a row out of range is wrapped to 0 by the
    // first move.
    int row = g_SceneState.g_nGameType;
    // After a single play the cursor goes to row 0 and both single-play flags are cleared.
    if (g_bSinglePlay) {
        row = 0;
        g_bSinglePlay = 0;
        g_bFreeStage = 0;
    } else {
        // g_nGameType holds an action, not a row, so the row showing that action is looked up. If
        // no row shows it, the action value itself stays as the row.
        for (int r = 0; r < m_nItems; ++r)
            if (m_aItemAction[r] == g_SceneState.g_nGameType) row = r;
    }
    g_MenuCursor.Cur().m_nY = row;
    m_nPanelX = kPanelX;
    // Picture mode centres the panel on x 288 using the strip width, so a 256-pixel strip gives x
    // 160.
    if (UsesPictures()) m_nPanelX = 288 - SurfaceTable[kSlotGameMode].nWidth / 2;
    BuildMenuPage();
    m_nStep = 0;
}

void cSceneTitle::BuildMenuPage() {
    ReleasePages();
    int width = 0;
    if (UsesPictures()) {
        // Picture mode adds 32 for the cursor column. Text mode uses 32 pixels per character of
        // the longest label plus 34, because labels start at x 32 and the frame takes a pixel on
        // each side. A 6-character label gives 226.
        width = SurfaceTable[kSlotGameMode].nWidth + 32;
    } else {
        int longest = 0;
        for (int r = 0; r < m_nItems; ++r)
            longest = std::max(longest, SjisCharCount(g_SystemData.m_vecTitleMenu.at(m_aItemAction[r]).m_strLabel));
        width = 32 * longest + 34;
    }
    if (!AddPage(width, 32 * m_nItems + 2)) return;
    DrawMenuPage();
}

void cSceneTitle::DrawMenuPage() {
    if (g_SceneSurfaces.empty()) return;
    DDSURFACEDATA* page = &g_SceneSurfaces.at(0);
    if (UsesPictures()) {
        DDSURFACEDATA* strips = &SurfaceTable[kSlotGameMode];
        DDFillSurface(page, 0);
        for (int r = 0; r < m_nItems; ++r)
            DDBlt(page, 32, 32 * r, strips->nWidth, 32, strips, 0, 32 * m_aItemAction[r], 0);
        return;
    }
    DDBltFramed(page, 1, 1, page->nWidth - 2, page->nHeight - 2, &SurfaceTable[kSlotWindow], 1, 240);
    for (int r = 0; r < m_nItems; ++r)
        g_Fonts[2].DrawString(page, 32, 32 * r, g_SystemData.m_vecTitleMenu.at(m_aItemAction[r]).m_strLabel);
}

void cSceneTitle::Draw() {
    DrawTitlePicture();
    if (!g_SceneSurfaces.empty()) {
        DDSURFACEDATA* page = &g_SceneSurfaces.at(0);
        // A lost page is redrawn and marked restored before it is shown.
        if (page->bLost) {
            DrawMenuPage();
            page->bLost = 0;
        }
        DDBlt(&g_BackBuffer, m_nPanelX, kPanelY, page->nWidth, page->nHeight, page, 0, 0, 1);
    }
    CycleColors();
}

void cSceneTitle::DrawSlotScreen() {
    DrawTitlePicture();
    CycleColors();
    DrawSaveSlotList(&g_BackBuffer, kListX, kListY, g_SaveSlots, m_nListTop, m_nListRows);
    const MenuCursorPos& c = g_MenuCursor.Cur();
    DDBlt(&g_BackBuffer, c.m_nPixelX, c.m_nPixelY, 16, 16, &SurfaceTable[kSlotAccessory], 64, 0, 1);
}

void cSceneTitle::MoveInSlotList(const cInput& in, bool moves) {
    const int count = static_cast<int>(g_SaveSlots.size());
    // At most kMaxListRows rows show. With fewer slots, all of them show.
    m_nListRows = std::min(kMaxListRows, count);
    // When moves is false the row count is still updated so the list draws, but the cursor stays
    // where the caller put it.
    if (!moves) return;
    g_MenuCursor.MoveList(in.m_sDir, 1, m_nListTop, kListY, 16, kListX, m_nListRows, count, 1, 0);
    DS_PlayCursorSE(in.m_sDir, 3, 0);
}

void cSceneTitle::CancelOrDrawSlots(const cInput& in) {
    if (in.m_wButton & kButtonCancel) {
        PlaySe(2);
        BackToMenu();
        return;
    }
    DrawSlotScreen();
}

void cSceneTitle::BackToMenu() {
    // Pops the cursor pushed when the list opened, which brings back the menu row.
    g_MenuCursor.Pop(1);
    m_nState = 1;
    m_nStep = 0;
}

void cSceneTitle::UpdateMenu() {
    cInput& in = MenuInput();
    g_MenuCursor.MoveGrid(in.m_sDir, m_nPanelX, kPanelY, 0, 32, 1, m_nItems);
    DS_PlayCursorSE(in.m_sDir, 2, 0);
    if (!(in.m_wButton & kButtonDecide)) {
        Draw();
        const MenuCursorPos& c = g_MenuCursor.Cur();
        DDBlt(&g_BackBuffer, c.m_nPixelX, c.m_nPixelY, 32, 32, &SurfaceTable[kSlotAccessory], 0, 0, 1);
        return;
    }
    PlaySe(1);
    // The row is clamped, so a cursor that Init left out of range still picks an item.
    const int action = m_aItemAction[std::clamp(g_MenuCursor.Cur().m_nY, 0, m_nItems - 1)];
    g_SceneState.g_nGameType = action;
    if (action >= TITLE_NEWGAME && action <= TITLE_REPLAY) {
        const int mode = kActionMode[action];
        g_SceneState.g_nGameKind = mode;
        // Ranking on or off follows the ranking set of the chosen game kind.
        g_SceneState.g_bRankingOn = g_SystemData.m_vecRankingSets.at(mode).m_bEnabled;
    }
    switch (action) {
        case TITLE_NEWGAME:
            // The menu cursor is pushed so BackToMenu can restore it. Step 0 makes the new-game
            // handler set up its list on its first frame.
            g_MenuCursor.Push(0);
            m_nStep = 0;
            m_nState = 2;
            break;
        case TITLE_CONTINUE:
            g_MenuCursor.Push(0);
            m_nStep = 0;
            m_nState = 3;
            break;
        case TITLE_CHALLENGE:
            // A challenge with no saved progress starts from progress reset to the stage count.
            if (!g_Progress.LoadChallenge()) g_Progress.Reset(g_SystemData.m_nStageCount);
            Leave(SCENE_STAGESELECT);
            break;
        case TITLE_FREE:
            // With the stage list off, the file dialog runs on the main thread, and play starts
            // only if a file was chosen.
            if (!g_SystemData.OptNoStageList)
                Leave(SCENE_STAGELIST);
            else if (WaitOpenStage())
                Leave(SCENE_PLAY);
            break;
        case TITLE_REPLAY:
            if (!g_SystemData.OptNoStageList) {
                Leave(SCENE_REPLAYLIST);
            } else if (WaitMainThreadRequest(g_nOpenReplayRequest, g_nFileDialogDone) && g_nFileDialogResult) {
                Leave(SCENE_PLAY);
            }
            break;
        case TITLE_OPTIONS:
            Leave(SCENE_OPTIONS);
            break;
        case TITLE_END:
            // The close path decides; the menu runs on until the window closes.
            PostCloseRequest();
            break;
        default:
            break;
    }
}

void cSceneTitle::UpdateNewGame() {
    cInput& in = MenuInput();
    if (m_nStep == 0) {
        const int saveMode = g_SystemData.m_nSaveMode;
        // Modes 0 and 2 skip the slot list. Mode 2 also directs the stage saves to slot 0.
        if (saveMode == 0 || saveMode == 2) {
            NewGameReset();
            if (saveMode == 2) SaveInto(0);
            Leave(SCENE_WORLDMAP);
            return;
        }
        ScanStorySlots(g_SaveSlots);
        g_MenuCursor.Cur() = MenuCursorPos{};
        m_nListTop = 0;
        m_nStep = 1;
    }
    MoveInSlotList(in, true);
    if (in.m_wButton & kButtonDecide) {
        const int slot = g_MenuCursor.Cur().m_nY;
        // A used slot is refused, and the cursor stays in the list.
        if (g_SaveSlots.at(slot).m_bUsed) {
            PlaySe(3);  // a new game needs a free slot
            return;
        }
        PlaySe(1);
        NewGameReset();
        SaveInto(slot);
        Leave(SCENE_WORLDMAP);
        return;
    }
    CancelOrDrawSlots(in);
}

void cSceneTitle::UpdateLoadGame() {
    cInput& in = MenuInput();
    // In mode 2 the decide test below is always true, so the load happens on the first frame
    // without input.
    const bool single = g_SystemData.m_nSaveMode == 2;  // slot 0 only, no list
    if (m_nStep == 0) {
        g_MenuCursor.Cur() = MenuCursorPos{};
        m_nListTop = 0;
        m_nStep = 1;
        ScanStorySlots(g_SaveSlots);
    }
    MoveInSlotList(in, !single);
    if ((in.m_wButton & kButtonDecide) || single) {
        const int slot = g_MenuCursor.Cur().m_nY;
        // An empty slot, or one that cannot be read, keeps the progress as
        // it is: no other game's progress is played on. Without a list the
        // title goes back to its menu.
        const cGameProgress before = g_Progress;
        if (!g_SaveSlots.at(slot).m_bUsed || !g_Progress.LoadStorySlot(slot)) {
            PlaySe(3);
            if (single) BackToMenu();
            return;
        }
        // A save that resumes a stage must name a stage file that exists;
        // one that does not is refused like an unreadable slot.
        std::string stageFile;
        if (g_Progress.m_bResume && !MakeStageFileName(stageFile, g_Progress.m_nStageNumber, 0)) {
            ReportLogf("Story%02d: no stage file to resume (stage %d)", slot + 1, g_Progress.m_nStageNumber);
            // Puts back the progress copied before the load.
            g_Progress = before;
            PlaySe(3);
            if (single) BackToMenu();
            return;
        }
        if (!single) PlaySe(1);
        // Only mode 2 calls SaveInto here, and only a list load plays the decide sound.
        if (single) SaveInto(0);
        // A save taken inside a stage goes straight back to play; any other save goes to the map.
        Leave(g_Progress.m_bResume ? SCENE_PLAY : SCENE_WORLDMAP);
        return;
    }
    CancelOrDrawSlots(in);
}

int cSceneTitle::WaitOpenStage() {
    // Returns 0 when the wait fails. Otherwise it returns 1 only if the dialog reported a file.
    if (!WaitMainThreadRequest(g_nOpenStageRequest, g_nFileDialogDone)) return 0;
    return g_nFileDialogResult != 0 ? 1 : 0;
}

// The map start comes from g_WorldMap. Lives follow the story's settings at index 0, and the life
// in play is not counted, as in StartEntry.
void NewGameReset() {
    g_Progress.Reset(g_SystemData.m_nStageCount);
    g_Progress.m_nMapX = g_WorldMap.m_nStartX;
    g_Progress.m_nMapY = g_WorldMap.m_nStartY;
    g_Progress.m_nWorld = 0;
    if (g_SystemData.m_vecInfiniteLives.at(0)) {
        g_Progress.m_nStartLives = g_Progress.m_nLives = kUnlimitedLives;
    } else {
        g_Progress.m_nStartLives = g_SystemData.m_vecStartLives.at(0);
        g_Progress.m_nLives = WrapAdd(g_Progress.m_nStartLives, -1);  // any int32 from System.dat
    }
}
