// How a PLAY frame grows with what is on the stage: the play_step stage
// (60 x 20 cells, speed level 4, the hero and computer charas placed as
// there) with 100, 400, 1,600 or 6,400 computer charas and 50, 200, 800 or
// 3,200 shots, timed with and without the draw pass; and the same with every
// chara acting (its activation range set to the whole stage). Targets
// (Release): 6,400 charas and 3,200 shots with the draw pass <= 12 ms;
// 1,600 charas all acting with 200 shots <= 5 ms; 100 charas with 3,200
// shots <= 2 ms.
//
// Arguments: charas, shots, draw pass (0/1), every chara acting (0/1).
//
// Two more shapes of stage: the charas split over two groups that hit each
// other (100 to 6,400 charas, 200 shots, with the draw pass; target 6,400
// <= 16.7 ms), and shots of the hero's group against another group's, all
// cancelling shots (800, 3,200 and 6,400 of each, 1,600 charas; target
// 3,200 of each <= 16.7 ms). And a play of volleys: turrets of the hero's
// group and of another fire large volleys of shots at each other for 900
// frames, with thousands alive at a time; it reports the time a frame, the
// most shots alive and the peak resident memory of the play, also with the
// state hash of every frame taken as the replay check takes it (target
// < 300 MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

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
#include "play/state_hash.h"
#include "records/cmd_kinds.h"
#include "records/ed_flow.h"
#include "records/ed_shot.h"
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

// How the charas are placed: all of group 1, alternately of groups 1 and 2,
// or the volley stage's turrets.
enum class Layout { OneGroup, TwoGroups, Turrets };

// A turret: still, always acting, firing a spread of `count` slow shots
// every `every` frames that cancel the other side's shots.
cEdChara Turret(int x, int y, int side, int group, int count, int every) {
    cEdChara c = Placed(x, y, side, true);
    c.m_nGroup = static_cast<int8_t>(group);
    c.m_nFacing = group == 0 ? 1 : 0;
    cEdFlowCmd shot;
    shot.m_nFamily = cEdFlowCmd::FAMILY_CHARA;
    shot.m_nKind = CMD_SHOT;
    shot.m_nTime = 1;
    cEdShot& s = shot.m_spShot.Create();
    s.m_nCount = static_cast<int8_t>(count);
    s.m_nFormation = FORMATION_SPREAD;
    s.m_nFormationParam[0] = 60;
    s.m_nGraphic = 1;
    s.m_nSize = 1;
    s.m_nDirection = DIR_FORWARD;
    s.m_nAngle = 90;
    s.m_nSpeed = 10;
    s.m_bUseLife = 1;
    s.m_nLife = 50;
    s.m_bCancelShots = 1;
    s.m_bThroughBlocks = 1;
    cEdFlowCmd wait;
    wait.m_nFamily = cEdFlowCmd::FAMILY_CHARA;
    wait.m_nKind = CMD_WAIT;
    wait.m_nTime = static_cast<int16_t>(every);
    cEdFlow fire = cEdFlow::ForReading();
    fire.m_nId = 1;
    fire.m_nTrigger = TRG_ALWAYS;
    fire.m_vecCmd = {shot, wait};
    c.m_vecFlow = {fire};
    return c;
}

bool Build(int charas, bool allActing, Layout layout = Layout::OneGroup) {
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
    for (int i = 0; i < charas && layout != Layout::Turrets; ++i) {
        cEdChara& c = stage.m_vecPlacedChara.emplace_back(Placed(5 + (i * 7) % 50, 2 + (i * 3) % 16, 1, allActing));
        if (layout == Layout::TwoGroups) c.m_nGroup = static_cast<int8_t>(1 + i % 2);
    }
    // Turrets: the hero's group on the left, another group on the right,
    // facing each other, all on the screen (shots far off it are removed).
    for (int i = 0; i < charas && layout == Layout::Turrets; ++i) {
        const bool hers = i % 2 == 0;
        stage.m_vecPlacedChara.push_back(Turret(hers ? 2 : 17, 2 + i / 2 % 7 * 2, 1, hers ? 0 : 2, 25, 10));
    }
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

// Shots of both sides that cancel shots, on two lattices that interleave
// on the screen: each side's shots meet the other side's neighbours' boxes
// only edge to edge apart, so none is cancelled and the pass compares them
// all again in every sub-step. They fly without speed through blocks, so
// they stay on the screen, right of the hero, and pass through charas (a shot that does
// not would vanish on the first it meets).
void RefillShotPairs(size_t count) {
    if (g_Scene->m_lstShots.size() >= 2 * count) return;
    g_Scene->m_lstShots.clear();
    g_Scene->m_vShotGroups.assign(8, {});
    const double sx = std::floor(g_Scene->m_ScrollX.m_dPos), sy = std::floor(g_Scene->m_ScrollY.m_dPos);
    for (size_t i = 0; i < 2 * count; ++i) {
        const bool hers = i % 2 == 0;
        const size_t k = i / 2;
        cShot shot;
        const double x = sx + 144 + 32.0 * static_cast<double>(k % 15) + (hers ? 0 : 16);
        const double y = sy + 64 + 32.0 * static_cast<double>(k / 15 % 11) + (hers ? 0 : 16);
        playtest::PlaceObject(shot, 1000 + static_cast<int>(i), x, y);
        shot.m_nWidth = shot.m_nHeight = 16;
        shot.m_dRight = x + 15;
        shot.m_dBottom = y + 15;
        shot.m_bFlying = 1;  // they stay where they are put
        shot.m_EdShot.m_bThroughBlocks = 1;
        const int group = hers ? 0 : kShotGroup;
        shot.m_nGroup = group;
        shot.m_EdShot.m_nSide = static_cast<int8_t>(group);
        shot.m_EdShot.m_bCancelShots = 1;
        shot.m_EdShot.m_bPassCharas = 1;
        shot.m_adHitBox[0] = shot.m_dX;
        shot.m_adHitBox[1] = shot.m_dY;
        shot.m_adHitBox[2] = shot.m_dX + 15;
        shot.m_adHitBox[3] = shot.m_dY + 15;
        AddShot(*g_Scene, shot);
    }
}

void TearDown() {
    g_Scene->m_lstShots.clear();  // before their owners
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

// The timed frames of a case: the shots refilled and the hero kept alive
// and in play outside the timing, then one frame with or without its draw
// pass.
template <class Refill>
void TimeFrames(benchmark::State& state, bool draw, Refill refill) {
    for (auto _ : state) {
        state.PauseTiming();
        refill();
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
}

void CountCharas(benchmark::State& state) {
    int acting = 0;
    for (const cCharaComputer& c : g_lstCharas) acting += c.m_bActing;
    state.counters["charas"] = static_cast<double>(g_lstCharas.size());
    state.counters["acting"] = acting;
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
    TimeFrames(state, draw, [shots] { RefillShots(shots); });
    CountCharas(state);
    state.counters["shots"] = static_cast<double>(g_Scene->m_lstShots.size());
    TearDown();
}

// Charas of two groups that hit each other, with the draw pass.
void BM_PlayScalingTwoGroups(benchmark::State& state) {
    const int charas = static_cast<int>(state.range(0));
    const size_t shots = static_cast<size_t>(state.range(1));
    static cUnpacedPresent s_unpaced;
    Service<IPresentPacing>::Install(&s_unpaced);
    if (!Build(charas, false, Layout::TwoGroups)) {
        state.SkipWithError("set-up failed");
        return;
    }
    g_Scene->UpdatePlay();
    TimeFrames(state, true, [shots] { RefillShots(shots); });
    CountCharas(state);
    TearDown();
}

// Hero shots against enemy shots (`shots` of each side) with charas, with
// the draw pass.
void BM_PlayScalingShotsOnShots(benchmark::State& state) {
    const int charas = static_cast<int>(state.range(0));
    const size_t shots = static_cast<size_t>(state.range(1));
    static cUnpacedPresent s_unpaced;
    Service<IPresentPacing>::Install(&s_unpaced);
    if (!Build(charas, false)) {
        state.SkipWithError("set-up failed");
        return;
    }
    g_Scene->UpdatePlay();
    TimeFrames(state, true, [shots] { RefillShotPairs(shots); });
    state.counters["shots"] = static_cast<double>(g_Scene->m_lstShots.size());
    TearDown();
}

// The peak resident memory of the process since the last reset, in MB.
double PeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

// Turrets firing volleys at each other for 900 frames: the time a frame,
// the most shots alive and the peak memory of the play (the peak is reset
// before the stage is built, where the kernel allows it). With `hashed`
// every frame's state hash is taken as the replay check takes it.
void BM_ShotVolleyPlay(benchmark::State& state) {
    const int turrets = static_cast<int>(state.range(0));
    const bool hashed = state.range(1) != 0;
    static cUnpacedPresent s_unpaced;
    Service<IPresentPacing>::Install(&s_unpaced);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream("/proc/self/clear_refs") << "5";
        if (!Build(turrets, true, Layout::Turrets)) {
            state.SkipWithError("set-up failed");
            return;
        }
        state.ResumeTiming();
        size_t most = 0, heroShots = 0;
        cStateHashBatch batch;
        std::vector<uint64_t> hashes;
        for (int frame = 0; frame < 900; ++frame) {
            g_vPlayers[0].m_nHP = 1000000;
            g_Scene->m_nState = CSCENEPLAY_PLAY;
            DDBeginScene();
            g_Scene->UpdatePlay();
            DDEndScene();
            if (hashed) {
                batch.Add(*g_Scene);
                if (batch.Pending() >= 32) batch.Finish(hashes);
            }
            if (g_Scene->m_lstShots.size() > most) {
                most = g_Scene->m_lstShots.size();
                heroShots = g_Scene->m_vShotGroups[0].size();
            }
        }
        state.PauseTiming();
        state.counters["most_shots"] = static_cast<double>(most);
        state.counters["hero_shots_then"] = static_cast<double>(heroShots);
        state.counters["peak_mb"] = PeakMb();
        state.counters["shots_fired"] = static_cast<double>(g_Scene->m_nShotSerial);
        TearDown();
        state.ResumeTiming();
    }
    state.counters["s_per_frame"] = benchmark::Counter(900.0 * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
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

BENCHMARK(BM_PlayScalingTwoGroups)
    ->ArgsProduct({{100, 400, 1600, 3200, 6400}, {200}})
    ->ArgNames({"charas", "shots"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_PlayScalingShotsOnShots)
    ->ArgsProduct({{1600}, {800, 3200, 6400}})
    ->ArgNames({"charas", "shots_each"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_ShotVolleyPlay)
    ->ArgsProduct({{16}, {0, 1}})
    ->ArgNames({"turrets", "hashed"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
