/*
 * Saves and restores the window's place and size. A loaded record has its position clamped to the
 * full-screen client size. PlanWindowPlacement turns the record and the window mode into a
 * start-up plan, and SaveWindowPlacementOnClose writes the current place back on close.
 */
#include "app/window_placement.h"

#include "base/files.h"
#include "app/globals.h"
#include "base/quit.h"
#include "base/system_report.h"

// The record passes, compiled once here (see records/data_record.h).
template class cRecord<cWindowPlacement>;

// Only the top-left corner is clamped: x = -20 becomes 0, and x = 2000 with a limit of 1920
// becomes 1920.
void cWindowPlacement::ClampPosition(int limitW, int limitH) {
    if (m_nX < 0) m_nX = 0;
    else if (m_nX > limitW) m_nX = limitW;
    if (m_nY < 0) m_nY = 0;
    else if (m_nY > limitH) m_nY = limitH;
}

void cWindowPlacement::OnLoaded(const cLoadContext&) {
    int w = 0, h = 0;
    GetFullScreenClientSize(w, h);
    ClampPosition(w, h);
}

WindowPlacementPlan PlanWindowPlacement(int windowMode, bool loaded, const cWindowPlacement& saved) {
    WindowPlacementPlan plan;
    if (windowMode == 0) return plan;
    if (!loaded) {
        plan.bZoomToFit = true;
        return plan;
    }
    plan.bMove = true;
    plan.nX = saved.m_nX;
    plan.nY = saved.m_nY;
    plan.bMaximize = saved.m_bMaximized != 0;
    // In a mode other than 0, 1 or 2, the window is only moved and maximized, never sized or
    // zoomed.
    if (windowMode == 1) {
        // Zoom steps only: whole multiples of the 640 x 480 screen.
        const bool bTooSmall = saved.m_nWidth < 640 || saved.m_nHeight < 480;
        // For example, 1280 x 960 is set as it is, while 1280 x 900 or 320 x 240 zooms to fit
        // instead.
        if (!bTooSmall && saved.m_nWidth % 640 == 0 && saved.m_nHeight % 480 == 0)
            plan.bSetClient = true;
        else
            plan.bZoomToFit = true;
    } else if (windowMode == 2) {
        // A free-size window comes back the size the user left it, however
        // small; only a size with no area is no size.
        if (saved.m_nWidth <= 0 || saved.m_nHeight <= 0)
            plan.bZoomToFit = true;
        else
            plan.bSetClient = true;
    }
    if (plan.bSetClient) {
        plan.nWidth = saved.m_nWidth;
        plan.nHeight = saved.m_nHeight;
    }
    return plan;
}

bool SaveWindowPlacementOnClose(int windowMode, bool running, bool minimized, int x, int y, int clientW,
                                int clientH, bool maximized) {
    // A minimized window, a run ended by g_bQuit, or one that is not running leaves the stored
    // record untouched.
    if (windowMode == 0 || !running || g_bQuit || minimized) return false;
    cWindowPlacement& wp = g_WindowPlacement;
    wp.m_nX = x;
    wp.m_nY = y;
    wp.m_nWidth = clientW;
    wp.m_nHeight = clientH;
    wp.m_bMaximized = maximized ? 1 : 0;
    return wp.SaveFile(g_PathTable[PATH_WINDOW_FILE]);
}
