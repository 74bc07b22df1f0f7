/*
 * Lists the stage files of the stage folder and starts free play on the chosen one.
 * BuildStageFileList fills g_StageFiles from the folder listing. Each entry keeps the full path,
 * plus a name reduced by ExtractFileNameStr for display. Init rebuilds the list, restores the
 * cursor from the row and file name remembered in g_FreeData, and builds the screen page.
 * UpdateList then runs each frame between FadeIn and FadeOut: it starts the stage on decide and
 * returns to the title on cancel.
 */
#include "frontend/scenes/scene_stage_list.h"

#include <algorithm>
#include <vector>

#include "base/files.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "saved/option_data.h"
#include "frontend/frontend_services.h"
#include "media/input/menu_cursor.h"
#include "media/gfx/dd_blit.h"
#include "media/input/input_list.h"
#include "media/sound/ds_sound.h"
#include "media/text/font.h"
#include "records/system_data.h"

// g_StageFiles is built with the other global objects (frontend/globals.cpp).

int CountStageFiles() { return static_cast<int>(g_StageFiles.size()); }

void BuildStageFileList() {
    // The list is cleared first, so a folder that cannot be listed leaves an empty list rather
    // than the previous one.
    g_StageFiles.clear();
    const std::string& ext = g_ExtTable.at(EXT_STG4);
    std::vector<std::string> paths;
    if (!ListFiles(paths, g_PathTable.at(PATH_STG4), ext + "*")) return;
    for (const std::string& path : paths) {
        StageFileEntry e;
        e.m_strPath = path;
        e.m_strFileName = path;
        // The name starts as the full path and is reduced in place to the text shown in the list.
        ExtractFileNameStr(e.m_strFileName);
        g_StageFiles.push_back(std::move(e));
    }
}

cSceneStageList::cSceneStageList() : cSceneFileList(SCENE_STAGELIST, 3) {
    SetHandlers<cSceneStageList>({&cSceneStageList::FadeIn, &cSceneStageList::UpdateList, &cSceneStageList::FadeOut});
}

int cSceneStageList::FileCount() const { return CountStageFiles(); }
const std::string& cSceneStageList::FileNameAt(int row) const { return g_StageFiles.at(row).m_strFileName; }

void cSceneStageList::Init() {
    BeginInit();
    BuildStageFileList();
    ResetCursorPositions();
    OpenOnRemembered(g_FreeData.m_nListPos, g_FreeData.m_strLastFile);
    BuildScreenPage();
    m_nStep = 0;
}

void cSceneStageList::DrawPage() {
    DDSURFACEDATA* page = BeginTitledPage(3);
    if (!page) return;
    DrawScrollBar(page);
    DrawNames(page, g_Fonts[1], kListY);
}

void cSceneStageList::UpdateList() {
    cInput& in = g_InputList.at(0);
    if (MoveCursor(in)) DrawPage();
    const int row = g_MenuCursor.Cur().m_nY;
    if (in.m_wButton & kButtonDecide) {
        // The count, range and existence checks all come before at(). An empty list, or a file
        // removed since the list was read, is refused with sound 3.
        if (m_nFileCount > 0 && row >= 0 && row < m_nFileCount && FileExists(g_StageFiles.at(row).m_strPath)) {
            const StageFileEntry& e = g_StageFiles.at(row);
            PlaySe(1);
            // A stage that cannot start sets the quit flag and closes the window. The scene change
            // and the remembered row below are still recorded.
            if (!StartStageFile(e.m_strPath, 0)) SetQuitAndClose();
            Leave(SCENE_PLAY);
            // The row and file name are kept for Init to reopen on.
            g_FreeData.m_nListPos = row;
            g_FreeData.m_strLastFile = e.m_strFileName;
        } else {
            PlaySe(3);
        }
        return;
    }
    if (in.m_wButton & kButtonCancel) {
        PlaySe(2);
        Leave(SCENE_TITLE);
        return;
    }
    ShowWithCursor();
}
