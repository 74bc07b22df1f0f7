/*
 * Carries out the flow commands that change a chara's graphic and animations, and that put
 * effects, pictures, screen colour, backgrounds and sound on the play scene. Each Do worker reads
 * its settings by index through P, and each Exec wrapper made by the macro only checks that the
 * instance has a definition. A picture's position in the scene's m_lstPictures is also used as its
 * index in the global run-time surface and slot lists, so inserts and removals touch all three at
 * the same index. Effects and pictures that block the flow set a display request and run the
 * scene's pause loop before returning.
 */
#include "engine/presentation_commands.h"

#include <cmath>
#include <iterator>

#include "base/app_state.h"
#include "base/error_box.h"
#include "base/log.h"
#include "base/quit.h"
#include "records/system_ini.h"
#include "base/system_report.h"
#include "engine/flow.h"
#include "engine/flow_runtime.h"
#include "engine/param_op.h"
#include "media/gfx/dd_surface.h"
#include "platform/cp932.h"
#include "platform/service.h"
#include "play/chara.h"
#include "play/chara_effect.h"
#include "play/chara_player.h"
#include "play/numeric.h"
#include "media/gfx/run_time_surfaces.h"
#include "play/scene_play.h"
#include "play/screen_effect.h"
#include "records/database.h"
#include "records/ed_flow.h"
#include "records/stage.h"
#include "records/system_data.h"
#include "play/sound_requests.h"

namespace {

int32_t P(const cEdFlowCmd& cmd, int i) { return CmdParam(cmd, i); }

// The scene a presentation command works on; null while it closes.
cScenePlay* OpenScene() {
    cScenePlay* scene = PlayScene();
    return scene && !scene->m_bClosing ? scene : nullptr;
}

// The size is halved by integer division before it is added, so a width of 33 gives an offset of
// 16.
double CentreX(const cChara& c) { return c.m_dX + c.m_nWidth / 2; }
double CentreY(const cChara& c) { return c.m_dY + c.m_nHeight / 2; }

// The surface and slot record at position i of the picture lists.
DDSURFACEDATA& PictureSurfaceAt(long long i) { return *std::next(g_lstRunTimeSurfaces.begin(), i); }
// std::next walks the list, so i must lie within it and the cost grows with i.
BMPSLOT& PictureSlotAt(long long i) { return *std::next(g_lstRunTimeSlots.begin(), i); }

// A fresh surface and slot for the file at position i (-1: the end).
DDSURFACEDATA& InsertPictureSurface(long long i, const std::string& file) {
    BMPSLOT slot;
    // The stored file name is cut to 300 characters; it is later compared with the database file
    // to decide whether a surface can be reused.
    slot.strFileName = file.substr(0, 300);
    const bool atEnd = i < 0 || i >= static_cast<long long>(g_lstRunTimeSurfaces.size());
    if (atEnd) {
        g_lstRunTimeSlots.push_back(slot);
        return g_lstRunTimeSurfaces.emplace_back();
    }
    // The slot index is clamped, so an insert past the slot list's end appends instead.
    g_lstRunTimeSlots.insert(std::next(g_lstRunTimeSlots.begin(), std::min<long long>(i, g_lstRunTimeSlots.size())),
                             slot);
    return *g_lstRunTimeSurfaces.emplace(std::next(g_lstRunTimeSurfaces.begin(), i));
}

}  // namespace

namespace {
class cPictureFiles : public IPictureLoader {
public:
    int Load(DDSURFACEDATA* sd, const std::string& file, int memory) override {
        return DDCreateSurfaceFromFile(sd, file, 1, g_DD.nBpp, memory, 0, 0, 0, 0, 0, 0);
    }
};
}  // namespace

IPictureLoader& IPictureLoader::Real() {
    // A function-local static: one loader is built on first use and shared by every caller.
    static cPictureFiles real;
    return real;
}

// The command's places and offsets may be any int32: the int parts of the
// sums wrap.
void CalcEffectPos(double& x, double& y, int w, int h, const cChara& chara, int anchor, int unit, int px, int py,
                   int ox, int oy) {
    // The early returns leave the position at (0, 0).
    x = y = 0;
    const cScenePlay* scene = PlayScene();
    const double sx = scene ? scene->m_ScrollX.m_dPos : 0.0, sy = scene ? scene->m_ScrollY.m_dPos : 0.0;
    const int minX = scene ? scene->m_ScrollX.m_nBorder : 0, minY = scene ? scene->m_ScrollY.m_nBorder : 0;
    const int hw = w >> 1, hh = h >> 1;
    if (anchor >= 3 && anchor <= 6 && unit != 0 && unit != 1) return;
    const bool cells = unit == 0;
    switch (anchor) {
        case 0:
            // The screen centre at 320, 240 from the scroll position, e.g. a 64-wide effect at
            // scroll 0 with no offset starts at x 288.
            x = ox + sx + 320 - hw;
            y = oy + sy + 240 - hh;
            break;
        case 1:
        case 2: {
            const cChara* c = &chara;
            if (anchor == 2) {
                // Without a player the position stays (0, 0).
                if (g_vPlayers.empty()) return;
                c = &g_vPlayers[0];
            }
            x = ox + CentreX(*c) - hw;
            y = oy + CentreY(*c) - hh;
            break;
        }
        case 3:
            // Cells are 32 dots, e.g. cell 2 is 64 dots past the scroll position.
            x = ox + sx + (cells ? WrapMul(px, 32) : px);
            y = oy + sy + (cells ? WrapMul(py, 32) : py);
            break;
        case 4:
            // When in cells, 16 is added to reach the cell centre; e.g. cell 2 with a 32-wide
            // effect gives 64 + 16 - 16 = 64.
            x = cells ? ox + sx + WrapMul(px, 32) + 16 - hw : sx + px - hw + ox;
            y = cells ? oy + sy + WrapMul(py, 32) + 16 - hh : sy + py - hh + oy;
            break;
        case 5:
            // Anchors 5 and 6 count from the border cell rather than the scroll. The sum is done
            // in 64 bits and then passed through Wrap32.
            x = Wrap32(cells ? px * 32LL + minX * 32 + ox : px + minX * 32LL + ox);
            y = Wrap32(cells ? py * 32LL + oy + minY * 32 : py + oy + minY * 32LL);
            break;
        case 6:
            x = Wrap32(cells ? (px + static_cast<long long>(minX)) * 32 + ox - hw + 16 : px + ox + minX * 32LL - hw);
            y = Wrap32(cells ? (py + static_cast<long long>(minY)) * 32 + oy - hh + 16 : py + oy - hh + minY * 32LL);
            break;
        default: break;
    }
}

void DoChangeGraphic(cChara& chara, const cEdFlowCmd& cmd) {
    chara.m_Def.m_nGraphicKind = static_cast<int8_t>(P(cmd, 0));
    chara.m_Def.m_nGraphic = static_cast<int16_t>(P(cmd, 1));
    // Both the definition and the chara's current graphic take the new number.
    chara.m_nGraphic = chara.m_Def.m_nGraphic;
    chara.m_Def.m_nGraphicCell = static_cast<int16_t>(P(cmd, 2));
}

void DoChangeAnimeSet(cChara& chara, const cEdFlowCmd& cmd) { chara.SetAnimeSet(static_cast<uint16_t>(P(cmd, 0)), 0); }

void DoRunAnime(cChara& chara, const cEdFlowCmd& cmd) {
    const int anime = P(cmd, 0);
    // Parameter 1 stops the runs of that animation instead of starting one.
    if (P(cmd, 1)) {
        chara.StopAnimeRuns(anime);
        return;
    }
    const cScenePlay* scene = PlayScene();
    const cFlow* flow = scene ? scene->m_lpCurFlow : nullptr;
    // New runs go at the front of the list, tagged with the current flow's key, or -1 without a
    // flow.
    cAnimeRun& run = chara.m_lstAnimeRuns.emplace_front();
    InitAnimeRun(run, anime, 0, 0, 0, flow ? flow->m_nKey : -1);
    run.m_Player.m_vTracks.assign(1, g_vAnimeSteps.at(anime));
    run.m_Player.SetTrack(0, 1);
}

void DoRunEffect(cChara& chara, const cEdFlowCmd& cmd) {
    cScenePlay* scene = OpenScene();
    if (!scene) return;
    const int id = P(cmd, 0);
    // Effect 0 clears every effect on the scene.
    if (id == 0) {
        scene->m_lstEffects.clear();
        return;
    }
    const cDbEffect& e = g_Database.m_vecEffect.at(id);
    const int pct = P(cmd, 7);
    EffectRequest r;
    r.nId = id;
    // The width is the percent of the effect's cell width, e.g. 150 percent of a 32-dot cell gives
    // 48.
    r.nWidth = static_cast<int32_t>(std::lround(WrapMul(pct, e.m_nCellWidth) * 0.01));
    r.nHeight = PercentOf(e.m_nCellHeight, pct, 1);
    CalcEffectPos(r.dX, r.dY, r.nWidth, r.nHeight, chara, P(cmd, 1), P(cmd, 9), P(cmd, 2), P(cmd, 3), P(cmd, 4),
                  P(cmd, 5));
    r.nLayer = P(cmd, 6);
    r.bRunWhileFrozen = P(cmd, 8);
    scene->m_lstEffects.emplace_back().Init(r);
    // Parameter 8 both keeps the effect running while frozen and makes the flow wait for it.
    if (!P(cmd, 8)) return;
    long long frames = 0;
    // The wait is the sum of the part durations times 6, summed in 64 bits and capped at
    // INT32_MAX; e.g. parts of 10 and 5 give 90 frames.
    for (const cDbEffectPart& part : e.m_vecParts) frames += part.m_nDuration * 6LL;
    scene->InitDisplayRequest(2, 0, static_cast<int>(std::min<long long>(frames, INT32_MAX)), 0, nullptr);
    scene->RunPauseLoop();
}

void DoRunCharaEffect(cChara& chara, const cEdFlowCmd& cmd) {
    StartCharaEffect(chara, static_cast<int16_t>(P(cmd, 0)), P(cmd, 1), P(cmd, 2));
}

void DoRunScreenEffect(cChara&, const cEdFlowCmd& cmd) {
    cScenePlay* scene = PlayScene();
    if (!scene) return;
    StartScreenEffect(scene->m_ScreenEffect, static_cast<int16_t>(P(cmd, 0)), P(cmd, 1), P(cmd, 2));
    // When the effect ID reads 0 after the start and lpDTCon uses a virtual back buffer, that
    // buffer is switched off.
    if (scene->m_ScreenEffect.m_nEffectId == 0 && lpDTCon && lpDTCon->bVirBackBuffer)
        ScreenBlits().setVirtualBackBuffer(0);
}

void DoShowPicture(cChara& chara, const cEdFlowCmd& cmd) {
    cScenePlay* scene = OpenScene();
    if (!scene) return;
    auto& pics = scene->m_lstPictures;
    const int id = P(cmd, 0), byId = P(cmd, 16), pictureId = P(cmd, 17);
    // Every picture removed.
    if (id == 0 && !byId) {
        DDReleaseSurfaceList(g_lstRunTimeSurfaces);
        g_lstRunTimeSurfaces.clear();
        g_lstRunTimeSlots.clear();
        pics.clear();
        return;
    }
    // The picture with the ID.
    long long at = -1;
    bool reuse = false;
    // at is the picture's list position, which is also its surface and slot position.
    if (byId) {
        long long i = 0;
        for (const cPicture& p : pics) {
            if (p.m_bHasId && p.m_nPictureId == pictureId) {
                at = i;
                break;
            }
            ++i;
        }
        // ID 0 in by-ID mode removes only that picture, if one is found.
        if (id == 0) {
            if (at >= 0) RemovePictureAt(*scene, at);
            return;
        }
        // A picture with the same ID is replaced at its position. Its surface is kept only when
        // the slot names the same file; otherwise the surface is removed and a new one is inserted
        // at at.
        if (at >= 0) {
            pics.erase(std::next(pics.begin(), at));
            const bool hasSurface = at < static_cast<long long>(g_lstRunTimeSurfaces.size());
            reuse = hasSurface && at < static_cast<long long>(g_lstRunTimeSlots.size()) &&
                    PictureSlotAt(at).strFileName == g_Database.m_vecPicture.at(id).m_strFile;
            if (hasSurface && !reuse)
                DDRemoveSurface(g_lstRunTimeSurfaces, g_lstRunTimeSlots, &PictureSurfaceAt(at));
        }
    }
    // The image.
    const cDbPicture& entry = g_Database.m_vecPicture.at(id);
    DDSURFACEDATA* sd = nullptr;
    if (reuse) {
        sd = &PictureSurfaceAt(at);
    } else {
        int memory = 0;
        // System memory is used when lpDTCon is null and either the stretch is not 100 percent
        // without DD_VideoStretch, or video memory is low.
        if (!lpDTCon && ((P(cmd, 7) != 100 && !g_SystemIni.DD_VideoStretch) || IsVideoMemoryLow())) memory = 1;
        sd = &InsertPictureSurface(at, entry.m_strFile);
        // A failed load shows and logs an error naming the file, drops the surface just inserted
        // and sets the program to quit.
        if (!DDCheckSurfaceError(Service<IPictureLoader>::Get().Load(sd, entry.m_strFile, memory))) {
            const std::string text = SJ("%s 読み込み失敗！");
            ErrorBoxf(text.c_str(), entry.m_strFile.c_str());
            DebugLogf(text.c_str(), entry.m_strFile.c_str());
            DDRemoveSurface(g_lstRunTimeSurfaces, g_lstRunTimeSlots, sd);
            SetQuitAndClose();
            return;
        }
    }
    // The picture.
    const int frames = P(cmd, 18) ? 1 : P(cmd, 13) * 6;
    const int follow = P(cmd, 1);
    int owner = 0;
    // Follow 1 follows the running chara and 2 the first player, if there is one; otherwise the
    // key stays 0.
    if (follow == 1) owner = chara.m_nKey;
    else if (follow == 2 && !g_vPlayers.empty()) owner = g_vPlayers[0].m_nKey;
    PictureRequest r;
    r.nPicture = id;
    r.nPosKind = follow;
    r.nUnit = P(cmd, 19);
    r.nX = P(cmd, 2);
    r.nY = P(cmd, 3);
    r.nOffsetX = P(cmd, 4);
    r.nOffsetY = P(cmd, 5);
    r.nImageWidth = sd->nWidth;
    r.nImageHeight = sd->nHeight;
    r.bSwapAnchoring = P(cmd, 15);
    r.nLayer = P(cmd, 6);
    r.nPercent = P(cmd, 7);
    r.bSeparateY = P(cmd, 8);
    r.nPercentY = P(cmd, 9);
    r.bMirrorX = P(cmd, 10);
    r.bMirrorY = P(cmd, 11);
    r.nDisplayMode = P(cmd, 12);
    r.nFrames = frames;
    r.bRunWhileFrozen = P(cmd, 14);
    r.nCharaKey = owner;
    r.bHasId = byId;
    r.nPictureId = pictureId;
    cPicture pic;
    pic.Init(r);
    DebugLogf("[CCMDGENERAL_PIC_STRETCH] = %d, [CCMDGENERAL_PIC_STRETCH_Y_USE] = %d, [CCMDGENERAL_PIC_STRETCH_Y] = %d",
              P(cmd, 7), P(cmd, 8), P(cmd, 9));
    // The followed chara's centre sets the first follow point.
    if (owner) {
        if (const cChara* c = FindCharaById(owner)) {
            pic.m_dFollowX = CentreX(*c);
            pic.m_dFollowY = CentreY(*c);
        }
    }
    // Without m_bCompat833, the picture's position is worked out before it is stored.
    if (!g_SystemData.m_bCompat833) pic.GetPicturePosition(pic.m_nX, pic.m_nY);
    // Position -1, or a position past the end, appends; the same test picks the index removed
    // after the wait.
    const bool atEnd = at < 0 || at >= static_cast<long long>(pics.size());
    if (atEnd) pics.push_back(pic);
    else pics.insert(std::next(pics.begin(), at), pic);
    // A picture the flow waits for.
    if (!P(cmd, 14)) return;
    const int mode = P(cmd, 12);
    // Display mode 0 waits for a button and mode 2 for the picture's frames; other modes pass
    // neither.
    scene->InitDisplayRequest(3, mode == 0 ? 1 : 0, mode == 2 ? frames : 0, 0, nullptr);
    scene->RunPauseLoop();
    // Removal after the loop uses the insert position, so the picture lasts only as long as the
    // wait.
    RemovePictureAt(*scene, atEnd ? static_cast<long long>(pics.size()) - 1 : at);
}

void DoScreenColor(cChara&, const cEdFlowCmd& cmd) {
    cScenePlay* scene = PlayScene();
    if (!scene) return;
    int params[8];
    // The first eight parameters go to SetScreenColor unchanged.
    for (int i = 0; i < 8; ++i) params[i] = P(cmd, i);
    SetScreenColor(scene->m_ScreenColor, params);
}

void DoChangeBackground(cChara&, const cEdFlowCmd& cmd) {
    auto& bgs = g_Stage.m_vecBackground;
    const int n = P(cmd, 0);
    // Backgrounds are numbered from 1; numbers outside the stage's list do nothing.
    if (n < 1 || n > static_cast<int>(bgs.size())) return;
    int32_t& show = bgs[size_t(n - 1)].m_bShow;
    // Mode 0 shows, 1 hides and 2 toggles; other modes leave the flag as it is.
    switch (P(cmd, 1)) {
        case 0: show = 1; break;
        case 1: show = 0; break;
        case 2: show = !show; break;
        default: break;
    }
}

// The on-screen test is the activity pass's flag of this sub-step, not the
// screen as it is now.
void DoPlaySe(cChara& chara, const cEdFlowCmd& cmd) {
    // Without the on-screen-only flag, the sound always plays.
    if (!cmd.m_bSoundOnScreenOnly || chara.m_bInView) PlayUserSe(P(cmd, 0));
}

// The first parameter is the repeat flag (not play or stop); the second the music entry.
void DoPlayBgm(cChara&, const cEdFlowCmd& cmd) { RequestBgm(P(cmd, 1), P(cmd, 0)); }

// Each executor skips an instance that has no definition.
#define PRESENTATION_EXEC(Name)                            \
    void Exec##Name(cChara& chara, cFlowCmd& inst) {      \
        if (inst.m_lpDef) Do##Name(chara, *inst.m_lpDef); \
    }
PRESENTATION_EXEC(ChangeGraphic)
PRESENTATION_EXEC(ChangeAnimeSet)
PRESENTATION_EXEC(RunAnime)
PRESENTATION_EXEC(RunEffect)
PRESENTATION_EXEC(RunCharaEffect)
PRESENTATION_EXEC(RunScreenEffect)
PRESENTATION_EXEC(ShowPicture)
PRESENTATION_EXEC(ScreenColor)
PRESENTATION_EXEC(ChangeBackground)
PRESENTATION_EXEC(PlaySe)
PRESENTATION_EXEC(PlayBgm)
#undef PRESENTATION_EXEC
