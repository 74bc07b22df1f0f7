/*
 * Draws pictures on the stage's layers. Init copies a request and scales its size by percent.
 * Locate turns the position kind, scroll and borders into a back-buffer point, and Draw counts
 * down timed pictures and blits them plain or stretched. DrawPictures walks the scene's picture
 * list in step with the run-time surface and slot lists, so the n-th picture draws from the n-th
 * surface, and a picture whose Draw returns 1 leaves all three lists at once.
 */
#include "play/picture.h"

#include <cmath>
#include <iterator>

#include "base/app_state.h"
#include "engine/flow_runtime.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_surface.h"
#include "play/chara.h"
#include "play/draw_stage.h"
#include "play/numeric.h"
#include "media/gfx/run_time_surfaces.h"
#include "play/scene_play.h"
#include "records/system_data.h"

void cPicture::Init(const PictureRequest& r) {
    m_nPicture = r.nPicture;
    m_nPosKind = r.nPosKind;
    m_nUnit = r.nUnit;
    m_nX = r.nX;
    m_nY = r.nY;
    m_nOffsetX = r.nOffsetX;
    m_nOffsetY = r.nOffsetY;
    m_bSwapAnchoring = r.bSwapAnchoring;
    m_nLayer = r.nLayer;
    // Height uses the Y percent only when the request keeps one apart, while width always uses
    // nPercent: a 64 by 32 image at 150 percent gives lround(96.0) = 96 by 48.
    const int py = r.bSeparateY ? r.nPercentY : r.nPercent;
    m_nWidth = static_cast<int32_t>(std::lround(r.nImageWidth * r.nPercent * 0.01));
    m_nHeight = static_cast<int32_t>(std::lround(r.nImageHeight * py * 0.01));
    m_bMirrorX = r.bMirrorX;
    m_bMirrorY = r.bMirrorY;
    // Any size change or mirror sends Draw to the stretching blit; an unchanged picture goes
    // through the plain one.
    m_bStretched = (r.nPercent != 100 || (r.bSeparateY && r.nPercentY != r.nPercent) || r.bMirrorX || r.bMirrorY) ? 1 : 0;
    m_nDisplayMode = r.nDisplayMode;
    m_nFramesLeft = r.nFrames;
    m_bRunWhileFrozen = r.bRunWhileFrozen;
    m_nCharaKey = r.nCharaKey;
    m_bHasId = r.bHasId;
    m_nPictureId = r.nPictureId;
    m_bPlaced = 0;
}

// Only position kinds 1 and 2 follow a chara; other kinds leave x and y untouched. When the chara
// can no longer be found the last follow point stays, so the picture holds its last place, centred
// on that point plus the offset.
void cPicture::GetPicturePosition(int& x, int& y) {
    if (m_nPosKind != 1 && m_nPosKind != 2) return;
    if (const cChara* c = FindCharaById(m_nCharaKey)) {
        m_dFollowX = c->m_dX + c->m_nWidth / 2;
        m_dFollowY = c->m_dY + c->m_nHeight / 2;
    }
    x = WrapAdd(TruncToInt(m_dFollowX - m_nWidth / 2), m_nOffsetX);
    y = WrapAdd(TruncToInt(m_dFollowY - m_nHeight / 2), m_nOffsetY);
}

void cPicture::Locate(int& a, int& b) {
    const cScenePlay* scene = PlayScene();
    const double sx = scene ? scene->m_ScrollX.m_dPos : 0.0, sy = scene ? scene->m_ScrollY.m_dPos : 0.0;
    const int bx = scene ? scene->m_ScrollX.m_nBorder : 0, by = scene ? scene->m_ScrollY.m_nBorder : 0;
    // Sizes, offsets and places come from the stage: the int sums wrap.
    const long long w = m_nWidth, h = m_nHeight, ox = m_nOffsetX, oy = m_nOffsetY, px = m_nX, py = m_nY;
    const bool unitOk = m_nUnit == 0 || m_nUnit == 1;
    const bool cells = m_nUnit == 0;
    a = b = 0;
    switch (m_nPosKind) {
        case 0:
            a = Wrap32(ox - w / 2 + 320);
            b = Wrap32(oy - h / 2 + 240);
            break;
        case 3:
            if (!unitOk) break;
            // Unit 0 counts in 32-pixel cells: px 2 with offset 5 gives a = 69.
            a = Wrap32(ox + (cells ? px * 32 : px));
            b = Wrap32(oy + (cells ? py * 32 : py));
            break;
        case 4:
            if (!unitOk) break;
            // Kind 4 centres the picture on the cell's centre: px 2, w 20 and offset 0 give 64 -
            // 10 + 16 = 70.
            a = Wrap32(cells ? px * 32 + ox - w / 2 + 16 : ox + px - w / 2);
            b = Wrap32(cells ? py * 32 + oy - h / 2 + 16 : oy + py - h / 2);
            break;
        case 5:
        case 6: {
            if (!unitOk) break;
            // Kinds 5 and 6 add the scroll border in cells to get a stage point, then subtract the
            // scroll to reach the screen.
            double stx = Wrap32(cells ? (px + bx) * 32 + ox : ox + bx * 32 + px);
            double sty = Wrap32(cells ? (py + by) * 32 + oy : oy + by * 32 + py);
            if (m_nPosKind == 6) {
                stx -= Wrap32(w / 2 - (cells ? 16 : 0));
                sty -= Wrap32(h / 2 - (cells ? 16 : 0));
            }
            a = TruncToInt(stx - sx);
            b = TruncToInt(sty - sy);
            break;
        }
        case 1:
        case 2:
            if (g_SystemData.m_bCompat833) {
                int x = 0, y = 0;
                GetPicturePosition(x, y);
                a = Wrap32(static_cast<long long>(x) - TruncToInt(sx));
                b = Wrap32(static_cast<long long>(y) - TruncToInt(sy));
            } else {
                a = Wrap32(px - TruncToInt(sx));
                b = Wrap32(py - TruncToInt(sy));
            }
            break;
        default: break;
    }
    // Screen kinds without the swap are pinned to the stage by their first point: with scroll
    // 100.3 and a = 50 the stored point is trunc(150.8) = 150, and at scroll 120.3 later a =
    // trunc(150 - 119.8) = 30. Stage kinds with the swap instead keep their first screen point.
    const bool screenKind = m_nPosKind == 0 || m_nPosKind == 3 || m_nPosKind == 4;
    if (screenKind && !m_bSwapAnchoring) {
        if (!m_bPlaced) {
            m_nPlacedX = TruncToInt(sx + 0.5 + a);
            m_nPlacedY = TruncToInt(sy + 0.5 + b);
            m_bPlaced = 1;
        } else {
            a = TruncToInt(m_nPlacedX - (sx - 0.5));
            b = TruncToInt(m_nPlacedY - (sy - 0.5));
        }
    } else if (!screenKind && m_bSwapAnchoring) {
        if (!m_bPlaced) {
            m_nPlacedX = a;
            m_nPlacedY = b;
            m_bPlaced = 1;
        }
        a = m_nPlacedX;
        b = m_nPlacedY;
    }
}

int cPicture::Draw(DDSURFACEDATA* dst, DDSURFACEDATA* surface, int frozen) {
    // Only display mode 2 counts down, and only while the play is not frozen unless the picture
    // runs while frozen; with 3 frames, three calls draw and the fourth returns 1.
    if (m_nDisplayMode == 2 && (m_bRunWhileFrozen || !frozen)) {
        if (--m_nFramesLeft < 0) return 1;
    }
    int a, b;
    Locate(a, b);
    const int w = m_nWidth, h = m_nHeight;
    if (!m_bStretched) {
        DDBlt(dst, a, b, w, h, surface, 0, 0, 1);
        return 0;
    }
    int srcX = 0, srcY = 0, srcW = surface ? surface->nWidth : 0, srcH = surface ? surface->nHeight : 0;
    if (lpDTCon) {
        // Mirroring starts the source at its far edge with a negative extent; without lpDTCon the
        // stretch runs unmirrored.
        if (m_bMirrorX) {
            srcX = srcW;
            srcW = -srcW;
        }
        if (m_bMirrorY) {
            srcY = srcH;
            srcH = -srcH;
        }
    }
    DDBltStretch(dst, a, b, w, h, surface, srcX, srcY, srcW, srcH, 1);
    return 0;
}

void RemovePictureAt(cScenePlay& scene, long long i) {
    // An index outside the picture list does nothing; the surface at the same index goes only when
    // the surface list reaches it.
    if (i < 0 || i >= static_cast<long long>(scene.m_lstPictures.size())) return;
    scene.m_lstPictures.erase(std::next(scene.m_lstPictures.begin(), i));
    if (i < static_cast<long long>(g_lstRunTimeSurfaces.size())) {
        DDSURFACEDATA* sd = &*std::next(g_lstRunTimeSurfaces.begin(), i);
        DDRemoveSurface(g_lstRunTimeSurfaces, g_lstRunTimeSlots, sd);
    }
}

void DrawPictures(cScenePlay& scene, int layer, int frozen) {
    if (DrawTraced()) DrawTrace("Pictures " + std::to_string(layer));
    auto pic = scene.m_lstPictures.begin();
    auto surf = g_lstRunTimeSurfaces.begin();
    auto slot = g_lstRunTimeSlots.begin();
    while (pic != scene.m_lstPictures.end()) {
        DDSURFACEDATA* sd = surf != g_lstRunTimeSurfaces.end() ? &*surf : nullptr;
        // Every kept picture moves the surface and slot iterators one step too, so the index
        // pairing holds across layers; pictures past the end of the surface list draw from a null
        // surface.
        if (pic->m_nLayer != layer || pic->Draw(&g_BackBuffer, sd, frozen) != 1) {
            ++pic;
            if (surf != g_lstRunTimeSurfaces.end()) ++surf;
            if (slot != g_lstRunTimeSlots.end()) ++slot;
            continue;
        }
        pic = scene.m_lstPictures.erase(pic);
        // The surface is released before its node leaves the list; the slot goes even when no
        // surface was paired.
        if (sd) {
            DDReleaseSurface(sd);
            surf = g_lstRunTimeSurfaces.erase(surf);
        }
        if (slot != g_lstRunTimeSlots.end()) slot = g_lstRunTimeSlots.erase(slot);
    }
}

void ClearPictures() {
    if (cScenePlay* scene = PlayScene()) scene->m_lstPictures.clear();
}
