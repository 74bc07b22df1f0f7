// The replay check's work per frame on a wide stage: a stage 15 cells high
// and 1,000, 20,000 or 1,000,000 cells wide (a floor of solid blocks under
// the first 1,000 cells, the hero and 100 charas there), played a frame at
// a time with its state hash taken as the replay check takes it (batches
// of 32 frames).
// Reports the time per frame and the process's peak memory. Target
// (Release): the 20,000-wide stage within 300 MB. Run each width in a
// process of its own (--benchmark_filter): the peak is the process's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <vector>

#include "app/scene_manager.h"
#include "saved/game_progress.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_init.h"
#include "media/gfx/dd_present.h"
#include "media/gfx/dd_surface.h"
#include "play/chara_computer.h"
#include "play/chara_player.h"
#include "play/map_cell.h"
#include "play/scene_play.h"
#include "play/stage_setup.h"
#include "play/state_hash.h"
#include "records/stage.h"

namespace {

cEdChara Placed(int x, int y, int side) {
    cEdChara c;
    c.m_nX = static_cast<int16_t>(x);
    c.m_nY = static_cast<int16_t>(y);
    c.m_nSide = static_cast<int8_t>(side);
    c.m_nGraphic = 1;
    c.m_nGroup = static_cast<int8_t>(side);
    c.m_nMaxHP = 1000000;
    return c;
}

cScenePlay* Build(int width) {
    DDEnd();
    BuildBitmapTable();
    if (!DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, SurfaceTable, BitmapTable, kSurfaceSlots, 0)) return nullptr;
    for (int s = 1; s < kSurfaceSlots; ++s) {
        const BMPSLOT& b = BitmapTable[s];
        const bool empty = IsEmptyName(b.strFileName);
        if (!DDCreateSurface(&SurfaceTable[s], empty ? b.nWidth : 640, empty ? b.nHeight : 480, 1, 0, 0, 0, 0))
            return nullptr;
    }
    auto* scene = new cScenePlay();
    g_lpPlayScene = scene;
    cStage stage;
    stage.m_nWidth = width;
    stage.m_nHeight = 15;
    stage.m_nPixelWidth = width * 32;
    stage.m_nPixelHeight = 15 * 32;
    stage.m_nSpeedLevel = 4;
    stage.m_vecPlacedChara.clear();
    stage.m_vecPlacedItem.clear();
    stage.m_vecPlacedBlock.clear();
    stage.m_vecPlacedChara.push_back(Placed(3, 10, 0));
    for (int i = 0; i < 100; ++i) stage.m_vecPlacedChara.push_back(Placed(5 + (i * 7) % 50, 2 + (i * 3) % 12, 1));
    for (int x = 0; x < width && x < 1000; ++x) {
        cEdBlock& b = stage.m_vecPlacedBlock.emplace_back();
        b.m_nX = static_cast<int16_t>(x);
        b.m_nY = 14;
        b.m_nGraphic = 1;
        b.m_nHitMode = cEdBlock::HIT_SOLID;
    }
    g_Stage = stage;
    g_Stage.ApplySpeedLevel(4);
    g_StageStart.TakeStartCopyOf(g_Stage);
    g_HeroDef = g_Stage.m_vecPlacedChara[0];
    scene->SetupStage(1, 0);
    scene->m_nState = CSCENEPLAY_PLAY;
    return g_vPlayers.empty() ? nullptr : scene;
}

void BM_WideStageHashedFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    static cUnpacedPresent s_unpaced;  // no frame waits
    Service<IPresentPacing>::Install(&s_unpaced);
    cScenePlay* scene = Build(width);
    if (!scene) {
        state.SkipWithError("set-up failed");
        return;
    }
    cStateHashBatch batch;
    std::vector<uint64_t> hashes;
    for (auto _ : state) {
        g_vPlayers[0].m_nHP = 1000000;
        scene->m_nState = CSCENEPLAY_PLAY;
        DDBeginScene();
        scene->UpdatePlay();
        DDEndScene();
        batch.Add(*scene);
        if (batch.Pending() >= 32) batch.Finish(hashes);
    }
    batch.Finish(hashes);
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    state.counters["peak_MB"] = static_cast<double>(use.ru_maxrss) / 1024.0;
    state.counters["cells"] = static_cast<double>(g_vMapCells.size());
    g_lstCharas.clear();
    g_lstItems.clear();
    g_vPlayers.clear();
    g_vMapCells.clear();
    g_vMapCells.shrink_to_fit();
    g_lpPlayScene = nullptr;
    delete scene;
    for (auto& s : SurfaceTable) DDReleaseSurfaceData(&s);
    DDEnd();
}
BENCHMARK(BM_WideStageHashedFrame)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(64);
BENCHMARK(BM_WideStageHashedFrame)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
