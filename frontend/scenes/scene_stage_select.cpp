/*
 * Runs the challenge's stage select. It shows a scrolling list of numbered stages, each with its
 * cleared mark and best score taken from g_Progress, plus an optional ranking panel. StageName
 * turns a stage number into a file name. Init restores the row and scroll top kept in g_SceneState
 * and prepares that stage. Each direction input prepares the stage under the cursor and redraws
 * the page. StartStage loads the chosen file, and only on success sets lives and progress, stores
 * the row and top, and leaves for play.
 */
#include "frontend/scenes/scene_stage_select.h"

#include <algorithm>

#include "base/error_box.h"
#include "base/files.h"
#include "base/log.h"
#include "base/scene_state.h"
#include "records/stage_loader.h"
#include "saved/game_progress.h"
#include "saved/number_format.h"
#include "saved/ranking.h"
#include "frontend/frontend_services.h"
#include "media/input/menu_cursor.h"
#include "media/gfx/dd_blit.h"
#include "media/input/input_list.h"
#include "media/sound/ds_sound.h"
#include "media/text/font.h"
#include "platform/cp932.h"
#include "play/stage_setup.h"
#include "play/numeric.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// Bitmap slots handed to the base class: the accessory sheet, which holds the cleared mark and the
// cursor, and the window frame.
constexpr int kSlotAccessory = 50, kSlotWindow = 46;
constexpr int kChallenge = 1;  // the challenge's game kind

// Reads the ranking switch of the challenge's set, whatever the current game kind is.
bool ChallengeRankingOn() { return g_SystemData.m_vecRankingSets.at(kChallenge).m_bEnabled != 0; }

}  // namespace

cSceneStageSelect::cSceneStageSelect()
    : cSceneMenu(SCENE_STAGESELECT, 2, kMenuButtons4, {kSlotAccessory, kSlotWindow}) {
    SetHandlers<cSceneStageSelect>(
        {&cSceneStageSelect::FadeIn, &cSceneStageSelect::UpdateList, &cSceneStageSelect::FadeOut});
}

std::string cSceneStageSelect::StageName(int n) {
    // Builds the challenge path, the number as two digits, then "-1." and the extension. Stage 3
    // gives path + "03-1." + extension.
    return Format("%s%02d-1.%s", g_PathTable.at(PATH_STG4_C).c_str(), n, g_ExtTable.at(EXT_STG4).c_str());
}

void cSceneStageSelect::UpdateCounts() {
    // With m_bAllStages every stage is offered; otherwise only stages up to the highest reached.
    // The rows shown are those left below the scroll top, capped at kMaxRows. For example, 7
    // offered with top 2 give 5 rows when the cap is 5 or more.
    m_nOffered = g_SystemData.m_bAllStages ? g_SystemData.m_nStageCount : g_Progress.m_nHighestStage;
    m_nListRows = std::min(m_nOffered - m_nListTop, kMaxRows);
}

void cSceneStageSelect::PrepareStage(int n) {
    g_Progress.ParseStageVariation(StageName(n), 0, 0, 0);
    // The ranking loads only when the title turned rankings on for the chosen game kind.
    if (g_SceneState.g_bRankingOn)
        LoadRanking(g_Ranking, g_SceneState.g_nGameKind, g_Progress.m_strStageBase, g_Progress.m_bVariation,
                    g_Progress.m_nVariationVar, g_Progress.m_nVariationValue);
}

void cSceneStageSelect::Init() {
    BeginInit();
    g_MenuCursor.Cur().m_nY = g_SceneState.m_nSelectRow;
    m_nListTop = g_SceneState.m_nSelectTop;
    // Rows count from 0 and stages from 1, so row r prepares stage r + 1.
    PrepareStage(g_MenuCursor.Cur().m_nY + 1);
    BuildScreenPage();
    m_nStep = 0;
}

void cSceneStageSelect::DrawPage() {
    DDSURFACEDATA* page = BeginTitledPage(2);
    if (!page) return;
    Font& large = g_Fonts[2];
    Font& normal = g_Fonts[1];

    const cGameProgress& p = g_Progress;
    // The total line is centred on x 320 at 16 pixels per character. A 5-character label and a
    // 4-digit total make 9 characters, which puts x at 320 - 72 = 248.
    if (g_SystemData.m_bSelectShowTotal && p.m_nBestTotal > 0) {
        const std::string& label = g_SystemData.m_vecTexts.at(4);
        const int chars = SjisCharCount(label) + CountDigits(p.m_nBestTotal);
        normal.DrawStringF(page, 320 - 16 * chars / 2, 88, "%s%d", label.c_str(), p.m_nBestTotal);
    }

    // Row counts are refreshed before the loop so they match the current scroll top.
    UpdateCounts();
    const std::string& rowLabel = g_SystemData.m_vecTexts.at(0);
    const std::string& bestLabel = g_SystemData.m_vecTexts.at(3);
    const int labelChars = SjisCharCount(rowLabel);
    // Columns use 32 pixels per character of the row label. With a 3-character label, the cleared
    // mark goes at x 224 and the best score at x 288.
    const int bestX = 32 * (labelChars + 6);
    for (int f = 0; f < m_nListRows; ++f) {
        const int y = kListY + kPitch * f;
        const int s = m_nListTop + f;
        large.DrawStringF(page, 64, y, "%s%d", rowLabel.c_str(), s + 1);
        // Rows past the progress's stage flags show no record.
        const bool known = s >= 0 && s < static_cast<int>(p.m_vecStageFlag.size());
        if (known && p.m_vecStageFlag.at(s).m_bCleared)
            DDBlt(page, 32 * (labelChars + 4), y, 32, 32, &SurfaceTable[kSlotAccessory], 96, 0, 1);
        if (!g_SystemData.m_bSelectShowHighScore) continue;
        // The heading is drawn once, above the first row, and only while the ranking panel is
        // hidden. A heading that would run past x 640 is moved left so that it ends at x 640.
        if (f == 0 && !p.m_bShowRanking) {
            const int headingChars = SjisCharCount(bestLabel);
            const int hx = bestX + 32 * headingChars > 640 ? 32 * (20 - headingChars) : bestX;
            large.DrawString(page, hx, y - 32, bestLabel);
        }
        // Stages beyond the progress's flags show a best score of 0.
        large.DrawStringF(page, bestX, y, "%d", known ? p.m_vecStageFlag.at(s).m_nBest : 0);
    }
    if (ChallengeRankingOn() && p.m_bShowRanking) g_Ranking.Draw(page, kPanelX, kPanelY, p.m_nRankCategory, -1);
}

void cSceneStageSelect::UpdateList() {
    cInput& in = g_InputList.at(0);
    UpdateCounts();
    g_MenuCursor.MoveList(in.m_sDir, 1, m_nListTop, kListY, kPitch, kCursorX, m_nListRows, m_nOffered, 1, 1);
    DS_PlayCursorSE(in.m_sDir, 3, 0);
    const int row = g_MenuCursor.Cur().m_nY;
    // Any direction input prepares the stage again and redraws the page, even one that did not
    // move the cursor.
    if (in.m_sDir) {
        PrepareStage(row + 1);
        DrawPage();
    }
    if (in.m_wButton & kButtonDecide) {
        StartStage(row);
        return;
    }
    if (in.m_wButton & kButtonCancel) {
        PlaySe(2);
        Leave(SCENE_TITLE);
        return;
    }
    cGameProgress& p = g_Progress;
    // Button 4 toggles the panel when the challenge ranking is on. Otherwise it only clears the
    // flag, without a redraw.
    if (in.m_wButton & 4) {
        if (ChallengeRankingOn()) {
            PlaySe(6);
            p.m_bShowRanking = p.m_bShowRanking ? 0 : 1;
            DrawPage();
        } else {
            p.m_bShowRanking = 0;
        }
    }
    if ((in.m_wButton & 8) && ChallengeRankingOn()) {
        // Cycling the category needs at least two enabled categories. The page is redrawn either
        // way.
        if (g_SystemData.CountEnabled(g_SceneState.g_nGameKind) >= 2) {
            PlaySe(6);
            const cCheckedVector<uint8_t>& kinds =
                g_SystemData.m_vecRankingSets.at(g_SceneState.g_nGameKind).m_vecKinds;
            p.StepRankCategory(std::span<const uint8_t>(kinds.data(), kinds.size()), 1);
        }
        DrawPage();
    }
    // The cursor is drawn over the shown page each frame rather than into the page.
    ShowScreenPage();
    const MenuCursorPos& c = g_MenuCursor.Cur();
    DDBlt(&g_BackBuffer, c.m_nPixelX, c.m_nPixelY, 32, 32, &SurfaceTable[kSlotAccessory], 0, 0, 1);
}

void cSceneStageSelect::StartStage(int row) {
    const std::string name = StageName(row + 1);
    // A load failure reports the file name and stays in the select.
    if (!LoadStageWithMessagePump(name, true, &g_StageStart, &g_HeroDef)) {
        PlaySe(3);
        ErrorBoxf(SJ("ステージファイル %s が読み込めません！").c_str(), name.c_str());
        return;
    }
    PlaySe(1);
    cGameProgress& p = g_Progress;
    // The variation is parsed again, this time from the path the loader stored in g_Stage.
    p.ParseStageVariation(g_Stage.m_strPath, 0, 0, 0);
    p.m_nStageNumber = 1;
    p.m_nSeriesIndex = row + 1;
    // The count leaves out the life in play, so 3 starting lives leave m_nLives at 2.
    if (g_SystemData.m_vecInfiniteLives.at(kChallenge)) {
        p.m_nStartLives = p.m_nLives = kUnlimitedLives;
    } else {
        p.m_nStartLives = g_SystemData.m_vecStartLives.at(kChallenge);
        p.m_nLives = WrapAdd(p.m_nStartLives, -1);  // any int32 from System.dat
    }
    p.m_bNumbered = 1;
    // The row and scroll top are kept for Init to restore when play returns here.
    g_SceneState.m_nSelectRow = row;
    g_SceneState.m_nSelectTop = m_nListTop;
    Leave(SCENE_PLAY);
}
