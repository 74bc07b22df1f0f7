/*
 * Creates effects from an effect command's request or from a hit between two boxes, plays each as
 * a one-track animation of its Effect table entry, and draws and removes them layer by layer. Init
 * and InitAtOverlap set the position, the size and the stretched flag, then ResetEffectAnime loads
 * the entry's step track. Draw advances or holds the frame and blits one cell of the entry's
 * strip. DrawEffects erases each effect whose Draw reports its end, and AddHitEffect appends to
 * the live play scene's list.
 */
#include "play/effect.h"

#include <algorithm>

#include "base/app_state.h"
#include "base/random.h"
#include "records/system_ini.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_layer.h"
#include "play/draw_stage.h"
#include "play/numeric.h"
#include "play/play_trace.h"
#include "media/gfx/run_time_surfaces.h"
#include "play/scene_play.h"
#include "platform/service.h"
#include "records/database.h"

namespace {

// Only the id's low 16 bits pick the entry, so ids 0x10003 and 3 name the same effect.
const cDbEffect& EffectEntry(int id) { return g_Database.m_vecEffect.at(id & 0xFFFF); }

// The stretch copy is drawn from the system-memory twin unless the
// DirectDraw back end stretches in video memory.
bool StretchFromVideo() { return !lpDTCon && g_SystemIni.DD_VideoStretch; }

}  // namespace

void cEffect::Init(const EffectRequest& r) {
    m_nEffectId = r.nId;
    m_dX = r.dX;
    m_dY = r.dY;
    m_nWidth = r.nWidth;
    m_nHeight = r.nHeight;
    m_nLayer = r.nLayer;
    m_bRunWhileFrozen = r.bRunWhileFrozen;
    // Only the width is compared with the cell, so a request with the cell's width but another
    // height is blitted unstretched at that height.
    m_bStretched = r.nWidth != EffectEntry(r.nId).m_nCellWidth ? 1 : 0;
    ResetEffectAnime(r.nId);
}

void cEffect::InitAtOverlap(int id, const double a[4], const double b[4], int scale) {
    m_nEffectId = id;
    m_nLayer = 1;
    m_bRunWhileFrozen = 0;
    const cDbEffect& e = EffectEntry(id);
    // Only the low byte of scale counts, read as signed: 258 gives 2 and 200 gives -56, and 1 or
    // less means no scaling.
    const int k = static_cast<int8_t>(scale);
    const bool scaled = e.m_bScalable && k > 1;
    // Cell sizes of a damaged Effect.dat may be any int32: the products wrap.
    m_nWidth = scaled ? WrapMul(k, e.m_nCellWidth) : e.m_nCellWidth;
    m_nHeight = scaled ? WrapMul(k, e.m_nCellHeight) : e.m_nCellHeight;
    m_bStretched = scaled ? 1 : 0;
    double l = 0, t = 0, r = 0, btm = 0;
    // Boxes that do not meet leave all four bounds at 0, so the effect is centred near the stage
    // origin.
    if (BoxesOverlap(a, b)) {
        l = std::max(a[0], b[0]);
        t = std::max(a[1], b[1]);
        r = std::min(a[2], b[2]);
        btm = std::min(a[3], b[3]);
    }
    // Centres on the overlap with integer halves: an overlap from 10 to 30 is 21 wide and gives 10
    // + 10, and a 32-wide effect takes away 16, so m_dX is 4.
    m_dX = l + TruncToInt(r - l + 1) / 2 - m_nWidth / 2;
    m_dY = t + TruncToInt(btm - t + 1) / 2 - m_nHeight / 2;
    // Scalable entries spread 4 dots per scale step (k = 2 gives up to 8 either way); other
    // entries spread by 4.
    const int spread = 4 * (e.m_bScalable ? k : 1);
    m_dX += RandRange(-spread, spread);
    m_dY += RandRange(-spread, spread);
    ResetEffectAnime(id);
}

void cEffect::ResetEffectAnime(int id) {
    m_Anime.m_vTracks.clear();
    m_Anime.m_vTracks.push_back(g_vEffectSteps.at(id & 0xFFFF));
    m_Anime.SetTrack(0, 1);
}

int cEffect::Draw(DDSURFACEDATA* dst, int frozen) {
    const cDbEffect& e = EffectEntry(m_nEffectId);
    // An entry without parts counts as finished at once, so DrawEffects erases it without drawing.
    if (e.m_vecParts.empty()) return 1;
    int frame;
    // While frozen, only effects flagged to run while frozen advance; the others repeat their
    // current frame and cannot reach their end.
    if (m_bRunWhileFrozen || !frozen) {
        frame = m_Anime.AdvanceFrame();
        if (frame == ANIME_END) return 1;
    } else {
        frame = m_Anime.GetFrame();
    }
    const cScenePlay* scene = PlayScene();
    // Without a play scene the stage position is drawn unscrolled.
    const double sx = scene ? scene->m_ScrollX.m_dPos : 0.0, sy = scene ? scene->m_ScrollY.m_dPos : 0.0;
    const int x = TruncToInt(m_dX - sx), y = TruncToInt(m_dY - sy);
    // Entry n owns surface 2n-2 and its twin 2n-1.
    const long long image = 2LL * (m_nEffectId & 0xFFFF) - 2;
    if (!m_bStretched) {
        // Frames lie side by side in the strip: frame 3 of a 32-wide effect reads from x 96.
        DDBlt(dst, x, y, m_nWidth, m_nHeight, &g_vEffectSurfaces.at(image), WrapMul(frame, m_nWidth), 0, 1);
    } else {
        DDSURFACEDATA* src = &g_vEffectSurfaces.at(StretchFromVideo() ? image : image + 1);
        // The stretched source is read at the cell size, not at the drawn size.
        DDBltStretch(dst, x, y, m_nWidth, m_nHeight, src, WrapMul(frame, e.m_nCellWidth), 0, e.m_nCellWidth,
                     e.m_nCellHeight, 1);
    }
    return 0;
}

void DrawEffects(cScenePlay& scene, int layer, int frozen) {
    if (DrawTraced()) DrawTrace("Effects " + std::to_string(layer));
    DDBeginLayer(0);
    for (auto it = scene.m_lstEffects.begin(); it != scene.m_lstEffects.end();) {
        // Only effects of the asked layer are drawn; erase returns the next element, so no effect
        // is skipped after a removal.
        if (it->m_nLayer == layer && it->Draw(&g_BackBuffer, frozen) == 1) it = scene.m_lstEffects.erase(it);
        else ++it;
    }
    DDEndLayer();
}

void AddHitEffect(int effect, const double struckBox[4], const double attackBox[4], int scale) {
    // The trace hears of the hit even when no play scene exists to take the effect.
    if (IPlayTrace* trace = Service<IPlayTrace>::Find()) trace->HitEffectAdded(effect, struckBox, attackBox, scale);
    cScenePlay* scene = PlayScene();
    if (!scene) return;
    scene->m_lstEffects.emplace_back().InitAtOverlap(effect, struckBox, attackBox, scale);
}
