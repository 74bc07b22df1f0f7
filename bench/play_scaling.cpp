// How a PLAY frame grows with what is on the stage: the play_step stage
// (60 x 20 cells, speed level 4, the hero and computer charas placed as
// there) with 100, 400, 1,600 or 6,400 computer charas and 50, 200, 800 or
// 3,200 shots, timed with and without the draw pass; and the same with every
// chara acting (its activation range set to the whole stage). Targets
// (Release): 6,400 charas and 3,200 shots with the draw pass <= 16.7 ms;
// 1,600 charas all acting with 200 shots <= 5 ms; 100 charas with 3,200
// shots <= 2 ms.
//
// Arguments: charas, shots, draw pass (0/1), every chara acting (0/1).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "app/scene_manager.h"
#include "saved/game_progress.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_init.h"
#include "media/gfx/dd_palette.h"
#include "media/gfx/dd_present.h"
#include "media/gfx/dd_surface.h"
#include "media/input/input_list.h"
#include "play/chara_computer.h"
#include "play/chara_player.h"
#include "play/map_cell.h"
#include "play/shot.h"
#include "play/stage_setup.h"
#include "records/stage.h"
#include "tests/play/place_object.h"
#include "play/scene_play.h"

namespace {

constexpr int kShotGroup = 2;

cScenePlay* g_Scene = nullptr;

cEdChara Placed(int x, int y, int side, bool allActing) {
    cEdChara c;
    c.m_nX = static_cast<int16_t>(x);
    c.m_nY = static_cast<int16_t>(y);
    c.m_nSide = static_cast<int8_t>(side);
    c.m_nGraphic = 1;
    c.m_nGroup = static_cast<int8_t>(side);
    c.m_nMaxHP = 1000000;
    if (allActing && side != 0) c.m_nActivationRange = 3;  // in range wherever it is
    return c;
}

bool Build(int charas, bool allActing) {
    DDEnd();
    BuildBitmapTable();
    if (!DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, SurfaceTable, BitmapTable, kSurfaceSlots, 0)) return false;
    for (int s = 1; s < kSurfaceSlots; ++s) {
        const BMPSLOT& b = BitmapTable[s];
        const bool empty = IsEmptyName(b.strFileName);
        if (!DDCreateSurface(&SurfaceTable[s], empty ? b.nWidth : 640, empty ? b.nHeight : 480, 1, 0, 0, 0, 0))
            return false;
    }
    g_Scene = new cScenePlay();
    g_lpPlayScene = g_Scene;
    cStage stage;
    stage.m_nWidth = 60;
    stage.m_nHeight = 20;
    stage.m_nPixelWidth = 60 * 32;
    stage.m_nPixelHeight = 20 * 32;
    stage.m_nSpeedLevel = 4;
    stage.m_vecPlacedChara.clear();
    stage.m_vecPlacedItem.clear();
    stage.m_vecPlacedBlock.clear();
    stage.m_vecPlacedChara.push_back(Placed(3, 10, 0, allActing));
    for (int i = 0; i < charas; ++i)
        stage.m_vecPlacedChara.push_back(Placed(5 + (i * 7) % 50, 2 + (i * 3) % 16, 1, allActing));
    for (int x = 0; x < 60; ++x) {
        cEdBlock& b = stage.m_vecPlacedBlock.emplace_back();
        b.m_nX = static_cast<int16_t>(x);
        b.m_nY = 19;
        b.m_nGraphic = 1;
        b.m_nHitMode = cEdBlock::HIT_SOLID;
    }
    g_Stage = stage;
    g_Stage.ApplySpeedLevel(4);
    g_StageStart.TakeStartCopyOf(g_Stage);
    g_HeroDef = g_Stage.m_vecPlacedChara[0];
    g_Scene->SetupStage(1, 0);
    g_Scene->m_nState = CSCENEPLAY_PLAY;
    return !g_vPlayers.empty();
}

// Shots that stay where they are put (their motion is the shots' own
// work), filed as the scene files them: in the group list of their side.
void RefillShots(size_t count) {
    if (g_Scene->m_lstShots.size() >= count) return;
    g_Scene->m_lstShots.clear();
    g_Scene->m_vShotGroups.assign(8, {});
    for (size_t i = 0; i < count; ++i) {
        cShot shot;
        playtest::PlaceObject(shot, 1000 + static_cast<int>(i), 400 + (i * 71) % 1200, 350 + (i * 29) % 300);
        shot.m_nGroup = kShotGroup;
        shot.m_EdShot.m_nSide = kShotGroup;
        shot.m_adHitBox[0] = shot.m_dX;
        shot.m_adHitBox[1] = shot.m_dY;
        shot.m_adHitBox[2] = shot.m_dX + 15;
        shot.m_adHitBox[3] = shot.m_dY + 15;
        AddShot(*g_Scene, shot);
    }
}

void TearDown() {
    g_lstCharas.clear();
    g_lstItems.clear();
    g_vPlayers.clear();
    g_vMapCells.clear();
    g_lpPlayScene = nullptr;
    delete g_Scene;
    g_Scene = nullptr;
    for (auto& s : SurfaceTable) DDReleaseSurfaceData(&s);
    DDEnd();
}

void BM_PlayScaling(benchmark::State& state) {
    const int charas = static_cast<int>(state.range(0));
    const size_t shots = static_cast<size_t>(state.range(1));
    const bool draw = state.range(2) != 0, allActing = state.range(3) != 0;
    static cUnpacedPresent s_unpaced;  // no frame waits
    Service<IPresentPacing>::Install(&s_unpaced);
    if (!Build(charas, allActing)) {
        state.SkipWithError("set-up failed");
        return;
    }
    g_Scene->UpdatePlay();  // the first frame wakes the charas in range
    for (auto _ : state) {
        state.PauseTiming();
        RefillShots(shots);
        g_vPlayers[0].m_nHP = 1000000;
        g_Scene->m_nState = CSCENEPLAY_PLAY;
        state.ResumeTiming();
        if (draw) {
            DDBeginScene();
            g_Scene->UpdatePlay();
            DDEndScene();
        } else {
            g_Scene->StepPlay();  // UpdatePlay's steps before its draw pass
        }
    }
    int acting = 0;
    for (const cCharaComputer& c : g_lstCharas) acting += c.m_bActing;
    state.counters["charas"] = static_cast<double>(g_lstCharas.size());
    state.counters["acting"] = acting;
    state.counters["shots"] = static_cast<double>(g_Scene->m_lstShots.size());
    TearDown();
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int draw : {1, 0})
        for (int charas : {100, 400, 1600, 6400})
            for (int shots : {50, 200, 800, 3200}) b->Args({charas, shots, draw, 0});
    for (int charas : {100, 400, 1600, 6400}) b->Args({charas, 200, 1, 1});
}

BENCHMARK(BM_PlayScaling)
    ->Apply(Sizes)
    ->ArgNames({"charas", "shots", "draw", "all_acting"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
