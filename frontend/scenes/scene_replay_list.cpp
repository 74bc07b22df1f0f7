/*
 * Lists the replay files held in g_ReplayFiles as a cSceneFileList scene and plays the chosen one.
 * Init rebuilds the list, puts the cursor back on the row or file name remembered in g_ReplayData,
 * and builds the screen page. After that the handlers run in order: fade in, UpdateList once per
 * frame, then fade out. UpdateList reads the first input, redraws the page when the cursor moves,
 * and acts on the decide, cancel, sort, explorer and refresh buttons. Play opens the replay, and
 * only when that succeeds does it record the path in g_Stage and the row and name in g_ReplayData.
 */
#include "frontend/scenes/scene_replay_list.h"

#include "base/app_state.h"
#include "base/files.h"
#include "base/scene_state.h"
#include "saved/option_data.h"
#include "frontend/frontend_services.h"
#include "media/input/menu_cursor.h"
#include "frontend/ui/file_select_dialog.h"
#include "media/input/input_list.h"
#include "media/text/font.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

constexpr int kTitleReplay = 4;  // the title menu's replay item
// These are indices into g_SystemData.m_vecTexts. The sort order's label is kTextSortOrder plus
// the current order, and UpdateList steps the order modulo 4, so texts 35 to 38 serve as order
// labels.
constexpr int kTextSortKey = 32, kTextExplorerKey = 33, kTextRefreshKey = 34, kTextSortOrder = 35;

// A row whose file is gone (or an empty list) is refused with sound 3.
bool RefuseMissing(int row) {
    // The range test comes before at(), so at() only ever sees a row inside the list. With 0
    // files, row 0 fails the size test and sound 3 plays.
    if (row >= 0 && row < static_cast<int>(g_ReplayFiles.size()) && FileExists(g_ReplayFiles.at(row).m_strPath))
        return false;
    PlaySe(3);
    return true;
}

}  // namespace

// The three handlers are registered in the order fade in, per-frame list update, fade out.
cSceneReplayList::cSceneReplayList() : cSceneFileList(SCENE_REPLAYLIST, 4) {
    SetHandlers<cSceneReplayList>(
        {&cSceneReplayList::FadeIn, &cSceneReplayList::UpdateList, &cSceneReplayList::FadeOut});
}

int cSceneReplayList::FileCount() const { return static_cast<int>(g_ReplayFiles.size()); }
const std::string& cSceneReplayList::FileNameAt(int row) const { return g_ReplayFiles.at(row).m_strFileName; }

void cSceneReplayList::Init() {
    BeginInit();
    BuildReplayList();
    ResetCursorPositions();
    // Reopens on the row and file name stored by the last Play that opened its file.
    OpenOnRemembered(g_ReplayData.m_nListPos, g_ReplayData.m_strLastFile);
    BuildScreenPage();
    m_nStep = 0;
}

void cSceneReplayList::DrawPage() {
    DDSURFACEDATA* page = BeginTitledPage(kTitleReplay);
    if (!page) return;
    Font& normal = g_Fonts[1];
    const cCheckedVector<std::string>& texts = g_SystemData.m_vecTexts;
    // The sort line at y 88 shows the sort-key text followed by the label of the current order.
    normal.DrawStringF(page, 50, 88, "%s  %s", texts.at(kTextSortKey).c_str(),
                       texts.at(kTextSortOrder + ReplaySortOrder()).c_str());
    // In a window the explorer line takes y 104 and the refresh line moves down to 120. Full
    // screen has no explorer action, so refresh takes y 104.
    if (g_bWindowed) {
        normal.DrawString(page, 50, 104, texts.at(kTextExplorerKey));
        normal.DrawString(page, 50, 120, texts.at(kTextRefreshKey));
    } else {
        normal.DrawString(page, 50, 104, texts.at(kTextRefreshKey));
    }
    DrawScrollBar(page);
    DrawNames(page, g_Fonts[0], kNamesY);
}

void cSceneReplayList::Rebuild() {
    BuildReplayList();
    // The cursor and scroll top go back to the first row because the rebuilt list may be shorter
    // or in a new order.
    g_MenuCursor.Cur().m_nY = 0;
    m_nListTop = 0;
    DrawPage();
}

void cSceneReplayList::Play(int row) {
    if (RefuseMissing(row)) return;
    // The entry is copied before the open call, and its path and name are still used after that
    // call.
    const ReplayFileEntry e = g_ReplayFiles.at(row);
    // The decide sound plays before the open, so it is heard even when the reader refuses the
    // file.
    PlaySe(1);
    // A file the reader refuses has been shown in its error box; the list
    // stays.
    if (!OpenReplayFile(e.m_strPath)) return;
    // Only an opened replay reaches this point. The row and name stored below are what Init
    // reopens on next time.
    g_Stage.m_strPath = e.m_strPath;
    Leave(SCENE_PLAY);
    g_ReplayData.m_nListPos = row;
    g_ReplayData.m_strLastFile = e.m_strFileName;
}

void cSceneReplayList::UpdateList() {
    cInput& in = g_InputList.at(0);
    // MoveCursor reports whether the cursor moved, and the page is redrawn only then.
    if (MoveCursor(in)) DrawPage();
    const int row = g_MenuCursor.Cur().m_nY;
    // Decide and cancel end the frame. The sort, explorer and refresh buttons are then tested in
    // turn, so several of them can act in the same frame.
    if (in.m_wButton & kButtonDecide) {
        Play(row);
        return;
    }
    if (in.m_wButton & kButtonCancel) {
        PlaySe(2);
        Leave(SCENE_TITLE);
        return;
    }
    if (in.m_wButton & kButtonSort) {
        // An empty list refuses the sort with sound 3 and skips the rest of the frame, including
        // ShowWithCursor.
        if (m_nFileCount == 0) {
            PlaySe(3);
            return;
        }
        PlaySe(1);
        // Steps through the four orders, so order 3 wraps back to 0.
        g_ReplayData.m_nSortOrder = (ReplaySortOrder() + 1) % 4;
        Rebuild();
    }
    // The button is ignored in full screen. The row is read again because a sort above may have
    // called Rebuild and moved the cursor to row 0.
    if ((in.m_wButton & kButtonExplorer) && g_bWindowed) {
        const int shown = g_MenuCursor.Cur().m_nY;
        if (RefuseMissing(shown)) return;
        PlaySe(1);
        ui::ShowInExplorer(g_ReplayFiles.at(shown).m_strPath, nullptr);
    }
    if (in.m_wButton & kButtonRefresh) {
        PlaySe(1);
        Rebuild();
    }
    ShowWithCursor();
}
