/*
 * Draws one frame of the play scene into the back buffer, back to front. It goes from the rear
 * backgrounds, pictures, effects and blocks, through each draw layer's hero, items, charas and
 * shots, to the front blocks, backgrounds, light, windows, status, time and caption. DrawStage
 * sets the order; the other functions draw one kind of object each. The int full flag runs through
 * every pass: when it is zero, screen boxes, cell latches and the game's random state are put back
 * afterwards. In that case dead charas are not removed and a miss is not resolved. Each step can
 * be reported to an IPlayTrace service when one is registered.
 */
#include "play/draw_stage.h"

#include <cmath>

#include "base/app_state.h"
#include "base/frame_timing.h"
#include "base/random.h"
#include "base/scene_state.h"
#include "media/frame_loop.h"
#include "engine/conditions.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_layer.h"
#include "media/gfx/dd_surface.h"
#include "media/gfx/effects/slice_blits.h"
#include "media/text/dd_frames.h"
#include "media/text/font.h"
#include "play/chara_computer.h"
#include "play/chara_draw.h"
#include "play/chara_order.h"
#include "play/chara_player.h"
#include "play/chara_removal.h"
#include "play/condition_areas.h"
#include "play/map_cell.h"
#include "play/map_cell_log.h"
#include "media/gfx/run_time_surfaces.h"
#include "play/scene_play.h"
#include "play/screen_effect.h"
#include "platform/service.h"
#include "play/play_trace.h"
#include "play/sound_requests.h"
#include "play/stage_resources.h"
#include "play/status_bar.h"
#include "records/stage.h"
#include "records/system_data.h"

// Does nothing when no IPlayTrace service is registered.
void DrawTrace(const std::string& step) {
    if (IPlayTrace* trace = Service<IPlayTrace>::Find()) trace->Drawn(step);
}

// Lets the per-object loops skip building the step string when nobody listens.
bool DrawTraced() { return Service<IPlayTrace>::Find() != nullptr; }

namespace {

// Backgrounds past this count are neither scrolled nor drawn; background i uses surface slot
// kBackgroundSlot + i.
constexpr int kBackgroundCount = 8;
// Used where layer 0 draws nothing, and as the dark part of the light mask.
constexpr uint32_t kClearColour = 16;
constexpr int kItemLayer = 0;  // items carry no layer of their own

// A screen box put back after a pass outside PLAY.
class ScreenBoxKeeper {
public:
    // With keep false the pointer is null and both constructor and destructor do nothing.
    // Otherwise the four screen coordinates are saved so that an UpdateScreenRect call inside the
    // scope is undone when it ends.
    ScreenBoxKeeper(cObject& o, bool keep) : m_o(keep ? &o : nullptr) {
        if (m_o) {
            m_box[0] = o.m_nScrLeft;
            m_box[1] = o.m_nScrTop;
            m_box[2] = o.m_nScrRight;
            m_box[3] = o.m_nScrBottom;
        }
    }
    ~ScreenBoxKeeper() {
        if (!m_o) return;
        m_o->m_nScrLeft = m_box[0];
        m_o->m_nScrTop = m_box[1];
        m_o->m_nScrRight = m_box[2];
        m_o->m_nScrBottom = m_box[3];
    }
    // Not copyable, so the saved box is written back exactly once.
    ScreenBoxKeeper(const ScreenBoxKeeper&) = delete;
    ScreenBoxKeeper& operator=(const ScreenBoxKeeper&) = delete;

private:
    cObject* m_o;
    int32_t m_box[4] = {};
};

// The cast truncates towards zero, so 70.9 gives pixel 70.
int ScrollPixel(const cScrollAxis& axis) { return static_cast<int>(axis.m_dPos); }

// A surface that was created (either back end).
bool HasImage(const DDSURFACEDATA& sd) { return sd.nWidth > 0 && sd.nHeight > 0 && (sd.lpDT || sd.lpDD); }

// Swaps the drawing generator in around a pass outside PLAY on the game thread.
class DrawRandomScope {
public:
    // Saves the global generator state and installs the scene's draw state. The destructor stores
    // the advanced draw state back into the scene, so passes that use it continue one sequence
    // without moving the game's own sequence.
    DrawRandomScope(cScenePlay& scene, bool active) : m_scene(active ? &scene : nullptr) {
        if (!m_scene) return;
        m_nSaved = RandState();
        SetRandState(m_scene->m_nDrawRandState);
    }
    ~DrawRandomScope() {
        if (!m_scene) return;
        m_scene->m_nDrawRandState = RandState();
        SetRandState(m_nSaved);
    }
    DrawRandomScope(const DrawRandomScope&) = delete;
    DrawRandomScope& operator=(const DrawRandomScope&) = delete;

private:
    cScenePlay* m_scene;
    uint32_t m_nSaved = 0;
};

void DrawCaption() {
    // Only a multi-stage free play or an editor test shows a caption.
    const bool single = g_bSinglePlay || !g_bFreeStage;
    if (single && !g_bEditorTest) return;
    const auto& texts = g_SystemData.m_vecTexts;
    // Text 29 in single play, text 30 otherwise; a shorter text list shows nothing.
    const size_t n = single ? 29 : 30;
    if (n >= texts.size()) return;
    const std::string& text = texts[n];
    // Starts 8 pixels per counted character left of x 320, so a count of 5 starts at x 280; the
    // line sits at y 456.
    g_Fonts[1].DrawString(&g_BackBuffer, 320 - 8 * SjisCharCount(text), 456, text);
}

void DrawItems(int layer, bool layered, int frozen, bool full) {
    // In layered drawing, items appear only in the kItemLayer pass.
    if (layered && layer != kItemLayer) return;
    DDBeginLayer(0);
    for (cItem& item : g_lstItems) {
        if (item.m_Def.m_bHidden) continue;
        ScreenBoxKeeper keep(item, !full);
        item.UpdateScreenRect();
        if (DrawTraced()) DrawTrace("Item " + std::to_string(item.m_nKey));
        // DrawItem takes the inverse of frozen.
        item.DrawItem(&g_BackBuffer, !frozen);
    }
    DDEndLayer();
}

// The charas' sheets in the order the Direct3D layer draws them.
void OrderCharaTextures() {
    // Registers slots 22 to 37, then entries 2 and 3 of every group of four dedicated surfaces.
    for (int slot = 22; slot < 38; ++slot) DDLayerOrderSurface(&SurfaceTable[slot]);
    for (size_t i = 2; i < g_vDedicatedSurfaces.size(); i += 4) {
        DDLayerOrderSurface(&g_vDedicatedSurfaces[i]);
        DDLayerOrderSurface(&g_vDedicatedSurfaces[i + 1]);
    }
}

void DrawCharas(cScenePlay& scene, int layer, bool layered, int frozen, bool full) {
    // The Direct3D layer with its texture order is used only when that back end is connected and
    // the plain order option is off.
    const bool inLayer = lpDTCon && !g_SystemData.OptPlainCharaOrder;
    if (inLayer) {
        DDBeginLayer(1);
        OrderCharaTextures();
    }
    // Draws a chara of the layer; the chara after it.
    const auto draw = [&](auto it) {
        // The keeper sits in its own block so the screen box is written back before RemoveChara
        // can destroy the chara.
        int ended;
        {
            ScreenBoxKeeper keep(*it, !full);
            if (DrawTraced()) DrawTrace("Chara " + std::to_string(it->m_nKey));
            ended = DrawChara(scene, *it, frozen);
        }
        // A 1 from DrawChara means the dying animation ended; only a full pass removes the chara.
        // The post-increment keeps a valid iterator to the next one.
        if (ended == 1 && full) {
            auto gone = it++;
            RemoveChara(g_lstCharas, gone);
        } else {
            ++it;
        }
        return it;
    };
    const auto inOtherLayer = [&](const cCharaComputer& c) { return layered && c.m_Def.m_nZ != layer; };
    // The layers' walks read the layer of every chara: through the list's
    // view, fetching ahead, as long as the drawing leaves the list as it is.
    const std::vector<CharaListIt>& order = CharaOrderOf(g_lstCharas);
    // RemoveChara changes the stamp, which ends the walk by the ordered view.
    const uint64_t stamp = g_lstCharas.Stamp();
    auto it = g_lstCharas.end();
    for (size_t i = 0; i < order.size(); ++i) {
        // Fetches the layer field kCharaFetchAhead entries ahead, since every entry's layer is
        // read.
        if (i + kCharaFetchAhead < order.size()) __builtin_prefetch(&order[i + kCharaFetchAhead]->m_Def.m_nZ);
        if (inOtherLayer(*order[i])) continue;
        it = draw(order[i]);
        if (g_lstCharas.Stamp() != stamp) break;
        CharaOrderOf(g_lstCharas);  // taken again if the drawing took another list's view
        // Reset to end so the list walk below runs only after a break.
        it = g_lstCharas.end();
    }
    // The list changed: the rest of the walk follows the list itself.
    while (it != g_lstCharas.end()) it = inOtherLayer(*it) ? std::next(it) : draw(it);
    if (inLayer) DDEndLayer();
}

void DrawShots(cScenePlay& scene, int layer, bool layered, int frozen, bool full) {
    DDBeginLayer(0);
    for (cShot& shot : scene.m_lstShots) {
        if (layered && shot.m_EdShot.m_nZ != layer) continue;
        ScreenBoxKeeper keep(shot, !full);
        shot.UpdateScreenRect();
        // An off-screen shot is skipped after its box update; the keeper still restores the box.
        if (!shot.IsOnScreen()) continue;
        if (DrawTraced()) DrawTrace("Shot " + std::to_string(shot.m_nKey));
        DrawShot(shot, &g_BackBuffer, frozen);
    }
    DDEndLayer();
}

}  // namespace

// Every stage starts the draw sequence from the same state.
void ResetDrawRandom(cScenePlay& scene) { scene.m_nDrawRandState = 1; }

void ScrollBackgrounds(cScenePlay& scene) {
    // The automatic scroll stands still while the menu is open.
    if (scene.m_nState == CSCENEPLAY_MENU) return;
    auto& bgs = g_Stage.m_vecBackground;
    for (size_t i = 0; i < bgs.size() && i < kBackgroundCount; ++i) {
        cEdBackground& bg = bgs[i];
        const DDSURFACEDATA& sd = SurfaceTable[kBackgroundSlot + i];
        // Keeps an offset in [0, size): offset 3, speed 5 and width 64 give fmod(-2, 64) = -2,
        // stored as 62. A surface with no size leaves the value unwrapped.
        auto wrap = [](double v, int size) {
            if (size <= 0) return v;
            v = std::fmod(v, static_cast<double>(size));
            return v < 0 ? v + size : v;
        };
        if (bg.m_bAutoX) bg.m_dOffsetX = wrap(bg.m_dOffsetX - bg.m_dAutoSpeedX, sd.nWidth);
        if (bg.m_bAutoY) bg.m_dOffsetY = wrap(bg.m_dOffsetY - bg.m_dAutoSpeedY, sd.nHeight);
    }
}

void DrawBackgrounds(cScenePlay& scene, int layer) {
    DrawTrace("DrawBackgrounds " + std::to_string(layer));
    DDSURFACEDATA* bb = &g_BackBuffer;
    const auto& bgs = g_Stage.m_vecBackground;
    const size_t count = std::min<size_t>(bgs.size(), kBackgroundCount);
    bool anyShown = false;
    for (size_t i = 0; i < count; ++i) anyShown = anyShown || bgs[i].m_bShow;
    // Layer 0 with no background shown at all is filled with the clear colour.
    if (layer == 0 && !anyShown) {
        DDFillRect(bb, 0, 0, 640, 480, kClearColour);
        return;
    }
    bool drawn = false;
    for (size_t i = 0; i < count; ++i) {
        const cEdBackground& bg = bgs[i];
        if (!bg.m_bShow || bg.m_nLayer != layer) continue;
        // A fill background covers the whole 640 by 480 screen in its own colour.
        if (bg.m_bFill) {
            DDFillRect(bb, 0, 0, 640, 480, static_cast<uint32_t>(bg.m_nFillColor));
            drawn = true;
            continue;
        }
        DDSURFACEDATA* sd = &SurfaceTable[kBackgroundSlot + i];
        // A background without an image (no file) has nothing to tile.
        if (!HasImage(*sd)) continue;
        // The origin follows the scroll scaled by the parallax. With auto scroll on an axis, that
        // axis's offset from ScrollBackgrounds is added.
        double x0 = (std::floor(scene.m_ScrollX.m_dPos + 0.5) - 320) * bg.m_dParallaxX;
        double y0 = (std::floor(scene.m_ScrollY.m_dPos) - 320) * bg.m_dParallaxY;
        if (bg.m_bAutoX) x0 += bg.m_dOffsetX;
        if (bg.m_bAutoY) y0 += bg.m_dOffsetY;
        const int w = sd->nWidth, h = sd->nHeight;
        // Example: x0 = -70 and width 64 give -70 % 64 = -6, moved to 58, so tiles start at x -58,
        // 6, 70 and so on below 640.
        long long rx = static_cast<long long>(x0) % w, ry = static_cast<long long>(y0) % h;
        if (rx < 0) rx += w;
        if (ry < 0) ry += h;
        // The first image of layer 0, with nothing filled before it, is blitted with flag 0; every
        // later one and all of layer 1 with flag 1.
        const int flag = (drawn || layer == 1) ? 1 : 0;
        for (long long y = -ry; y < 480; y += h)
            for (long long x = -rx; x < 640; x += w)
                DDBlt(bb, static_cast<int>(x), static_cast<int>(y), w, h, sd, 0, 0, flag);
        drawn = true;
    }
    // Shown backgrounds may all be fills of other layers or lack images, so layer 0 can still end
    // with nothing drawn.
    if (layer == 0 && !drawn) DDFillRect(bb, 0, 0, 640, 480, kClearColour);
}

namespace {

// The block conditions of a cell; outside PLAY its latch byte is kept.
int BlockCondsHold(cScenePlay& scene, cMapCell& cell, int full) {
    // CheckBlockConds may change the cell's latch. With full zero the old value is put back and
    // NoteMapCellLatch is told.
    const int32_t latch = cell.m_nLatch;
    const int r = CheckBlockConds(&scene, cell);
    if (!full && cell.m_nLatch != latch) {
        cell.m_nLatch = latch;
        NoteMapCellLatch(cell);
    }
    return r;
}

cMapCell* CellAt(cScenePlay& scene, int col, int row) {
    if (col < 0 || row < 0 || col >= scene.m_ScrollX.m_nCells || row >= scene.m_ScrollY.m_nCells) return nullptr;
    // Rows lie 2^m_nShift cells apart: with shift 8, column 3 of row 2 is index 515.
    const long long i = col + (static_cast<long long>(row) << scene.m_ScrollX.m_nShift);
    // Null also when the index runs past the cell vector.
    if (i >= static_cast<long long>(g_vMapCells.size())) return nullptr;
    return &g_vMapCells[size_t(i)];
}

}  // namespace

void DrawBlocks(cScenePlay& scene, int layer, int full) {
    DrawTrace("DrawBlocks " + std::to_string(layer));
    const int sx = ScrollPixel(scene.m_ScrollX), sy = ScrollPixel(scene.m_ScrollY);
    // Cells are 32 pixels: scroll x 70 gives first column 2, drawn from x -6.
    const int c0 = sx >> 5, r0 = sy >> 5;
    DDBeginLayer(0);
    // A 21 by 16 grid covers 640 by 480 plus the part cells at the right and bottom edges.
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 21; ++col) {
            cMapCell* cell = CellAt(scene, c0 + col, r0 + row);
            if (!cell || cell->m_nGraphic == 0 || cell->m_nLayer != layer) continue;
            // The conditions are checked before the hidden flag, so a hidden cell's latch can
            // still change in a full pass.
            if (!BlockCondsHold(scene, *cell, full) || cell->m_bHidden) continue;
            cell->DrawIcon(&g_BackBuffer, col * 32 - (sx & 31), row * 32 - (sy & 31));
        }
    DDEndLayer();
}

int CountConditionBlocks(cScenePlay& scene) {
    const cScrollAxis& ax = scene.m_ScrollX;
    const cScrollAxis& ay = scene.m_ScrollY;
    int n = 0;
    // Counts only inside the border cells on each axis. It calls CheckBlockConds directly, so
    // latch changes made here stay.
    for (int row = ay.m_nBorder; row < ay.m_nCells - ay.m_nBorder; ++row)
        for (int col = ax.m_nBorder; col < ax.m_nCells - ax.m_nBorder; ++col) {
            cMapCell* cell = CellAt(scene, col, row);
            if (cell && cell->m_nGraphic != 0 && CheckBlockConds(&scene, *cell)) ++n;
        }
    return n;
}

void DrawPlayer(cScenePlay& scene, int frozen, int full) {
    if (g_vPlayers.empty()) return;
    cCharaPlayer& hero = g_vPlayers[0];
    DrawTrace("DrawPlayer");
    ScreenBoxKeeper keep(hero, !full);
    hero.UpdatePlayerScreenRect();
    if (!hero.m_bDead) {
        DrawCharaSprite(hero, &g_BackBuffer, frozen);
        DrawHpGauge(hero, &g_BackBuffer);
        DrawSpGauge(hero, &g_BackBuffer);
        return;
    }
    // A 1 from the dying animation resolves the miss, but only in a full pass.
    if (DrawDyingChara(hero, &g_BackBuffer, frozen) == 1 && full) scene.ResolveMiss();
}

int DrawChara(cScenePlay&, cCharaComputer& chara, int frozen) {
    // Returns 1 only from the dying animation; a living chara always gives 0.
    if (chara.m_bDead) return DrawDyingChara(chara, &g_BackBuffer, frozen);
    chara.UpdateScreenRect();
    if (chara.IsOnScreen()) {
        // A hidden chara on screen still advances its frame without being drawn, as does an
        // off-screen chara that has appeared.
        if (chara.m_bHidden) {
            SelectCharaFrame(chara, frozen);
            return 0;
        }
        DrawCharaSprite(chara, &g_BackBuffer, frozen);
        DrawHpGauge(chara, &g_BackBuffer);
        DrawSpGauge(chara, &g_BackBuffer);
        chara.DrawCarriedItemIcon(&g_BackBuffer);
    } else if (chara.m_bAppeared) {
        SelectCharaFrame(chara, frozen);
    }
    return 0;
}

void DrawTime(cScenePlay& scene, int timeSound) {
    if (scene.m_bNoTimeLimit) return;
    DrawTrace("DrawTime");
    DDDrawNumber(&g_BackBuffer, 272, 24, 32, 32, &SurfaceTable[kWordSlot], 0, 160, 1, scene.m_nTimeLeft, 3, 0);
    // The warning sound plays only while the time left is above 0 and at most the stage's warning
    // time, on frames where FrameSkipCounter(2, 0) is nonzero, and when timeSound is set.
    if (scene.m_nTimeLeft > 0 && scene.m_nTimeLeft <= g_Stage.m_nWarnTime && FrameSkipCounter(2, 0) && timeSound)
        PlaySe(14);
}

void BuildLightMask(cScenePlay&, DDSURFACEDATA& mask, DDSURFACEDATA& hole) {
    // Both surfaces are released first, so an early return leaves the hole empty or the mask
    // missing.
    DDReleaseSurface(&mask);
    DDReleaseSurface(&hole);
    const cChara* hero = Hero();
    // No hero or a radius of 0 or less gives r 0, and then a mask with no opening.
    const int r = hero ? std::max(0, hero->m_nLightRadius) : 0;
    // Twice the screen size plus the radius on each side: r 40 gives 1360 by 1040.
    const int w = 1280 + 2 * r, h = 960 + 2 * r;
    if (!DDCreateSurface(&mask, w, h, 1, 0, 0, 0, 0)) return;
    DDFillSurface(&mask, kClearColour);
    if (r == 0) return;
    const int shape = hero->m_Def.m_nLightShape;
    if (shape == 1 || shape == 2) {
        if (!DDCreateSurface(&hole, 2 * r, 2 * r, 1, 0, 0, 0, 0)) return;
        if (g_SystemData.m_nPaletteMode == 1 && lpDTCon) DDFillSurfaceRGB(&hole, DDTransparentClearValue(&hole));
        else DDFillSurface(&hole, 0);
        DDBltCircle(&mask, w / 2, h / 2, r, r, r, 1, &hole, r, r, 0);
    } else {
        // Shapes other than 1 and 2 get a square opening of side 2r at the centre, for r 40 from
        // (640, 480) to (720, 560).
        DDFillRect(&mask, w / 2 - r, h / 2 - r, 2 * r, 2 * r, 0);
    }
}

void DrawStage(cScenePlay& scene, int full, int frozen, int timeSound, int caption) {
    // The draw generator is swapped in only for a non-full pass outside a nested loop.
    DrawRandomScope random(scene, !full && !scene.m_bInNestedLoop);
    DDSURFACEDATA* bb = &g_BackBuffer;
    // Shot sheets drawn again after a surface loss.
    if (SurfaceTable[kShotSheetSlot].bLost || SurfaceTable[kShotSheetSlot + 1].bLost) {
        BuildShotSheets();
        // The lost flags are cleared only after the sheets are rebuilt, so the rebuild runs once
        // per loss.
        SurfaceTable[kShotSheetSlot].bLost = SurfaceTable[kShotSheetSlot + 1].bLost = 0;
    }
    // A running screen effect draws to the virtual back buffer.
    if (scene.m_ScreenEffect.m_nEffectId) DDSetVirtualBackBuffer(1);
    // The backgrounds behind the stage.
    ScrollBackgrounds(scene);
    DrawBackgrounds(scene, 0);
    if (scene.m_nState == CSCENEPLAY_MENU && !full && g_SystemData.OptHideStageInMenu) {
        // The in-game menu hides the stage: only the front backgrounds.
        DrawBackgrounds(scene, 1);
    } else {
        // Behind the layers: pictures, effects and blocks; then per layer the hero, items, charas and shots.
        DrawPictures(scene, 0, frozen);
        DrawEffects(scene, 0, frozen);
        DrawBlocks(scene, 0, full);
        // Eight layers draw each layer's objects in a separate pass; otherwise one pass draws
        // everything.
        const bool layered = g_Stage.m_bEightLayers != 0;
        const int heroLayer = g_vPlayers.empty() ? -1 : g_vPlayers[0].m_Def.m_nZ;
        for (int i = 0; i < (layered ? 8 : 1); ++i) {
            // In layered drawing the hero appears only in the pass of its own layer, so a hero
            // layer outside 0 to 7 is not drawn.
            if (!layered || i == heroLayer) DrawPlayer(scene, frozen, full);
            DrawItems(i, layered, frozen, full);
            DrawCharas(scene, i, layered, frozen, full);
            DrawShots(scene, i, layered, frozen, full);
        }
        // In front: blocks, backgrounds, condition areas, the hero's light, pictures and effects.
        DrawBlocks(scene, 1, full);
        DrawBackgrounds(scene, 1);
        DrawConditionAreas(bb);
        // The light is drawn only once BuildLightMask has made a mask surface.
        if (!g_vPlayers.empty() && HasImage(scene.m_LightMask)) g_vPlayers[0].DrawLight(bb, &scene.m_LightMask);
        DrawPictures(scene, 1, frozen);
        DrawEffects(scene, 1, frozen);
        // The message windows and the draw-pass hook.
        UpdateMessageWindows(scene, frozen);
        if (IPlayTrace* trace = Service<IPlayTrace>::Find()) trace->MessageWindowsDrawn(scene, frozen);
        // The screen effect, the status bar and the time.
        RunScreenEffect(scene, frozen);
        DrawStatus(scene);
        DrawTime(scene, timeSound);
    }
    // The caption.
    if (caption) DrawCaption();
    // The colour cycling and the screen colour.
    CycleColors();
    // The screen colour is drawn last, over everything including the caption.
    DrawScreenColor(scene.m_ScreenColor, frozen);
}
