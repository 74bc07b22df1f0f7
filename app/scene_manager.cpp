/*
 * Keeps at most one scene object per kind and runs one frame of the current kind on each call of
 * Update. Each frame, ChangeScene deletes every object except the current kind's and creates that
 * one from its factory when it has none, so a scene's object lives as long as its kind stays
 * current. GameLoop calls Update on the game thread until a quit request or a failed frame.
 */
#include "app/scene_manager.h"

#include "base/app_state.h"
#include "base/error_box.h"
#include "base/frame_timing.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "base/quit.h"
#include "base/thread.h"
#include "saved/option_data.h"
#include "frontend/frontend_services.h"
#include "frontend/scenes/scene_map_menu.h"
#include "frontend/scenes/scene_options.h"
#include "frontend/scenes/scene_replay_list.h"
#include "frontend/scenes/scene_stage_list.h"
#include "frontend/scenes/scene_stage_select.h"
#include "frontend/scenes/scene_title.h"
#include "frontend/scenes/scene_world_map.h"
#include "play/frame_input.h"
#include "play/scene_play.h"
#include "media/gfx/dd_palette.h"
#include "media/gfx/dd_palette_fx.h"
#include "media/media_services.h"
#include "media/text/font.h"
#include "platform/cp932.h"
#include "base/checked_vector.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

// g_SceneManager is built with the other global objects (app/globals.cpp).

namespace {

std::mutex g_factoryMutex;
SceneFactory g_factories[8];
// False until the first factory lookup or change fills the table with the defaults; guarded by
// g_factoryMutex.
bool g_bFactoriesSet = false;

// Options lives in slot 6 and play in slot 7; every other kind uses its own number as its slot.
// There is no range check here, so callers check 0..7 first.
int SlotOf(int kind) {
    if (kind == SCENE_OPTIONS) return 6;
    if (kind == SCENE_PLAY) return 7;
    return kind;
}

// The caller holds g_factoryMutex. Every entry is emptied first, so a kind without a default stays
// without an object.
void SetDefaultFactoriesLocked() {
    for (auto& f : g_factories) f = nullptr;
    g_factories[SCENE_TITLE] = [] { return static_cast<cScene*>(new cSceneTitle()); };
    g_factories[SCENE_WORLDMAP] = [] { return static_cast<cScene*>(new cSceneWorldMap()); };
    g_factories[SCENE_MAPMENU] = [] { return static_cast<cScene*>(new cSceneMapMenu()); };
    g_factories[SCENE_STAGESELECT] = [] { return static_cast<cScene*>(new cSceneStageSelect()); };
    g_factories[SCENE_STAGELIST] = [] { return static_cast<cScene*>(new cSceneStageList()); };
    g_factories[SCENE_REPLAYLIST] = [] { return static_cast<cScene*>(new cSceneReplayList()); };
    g_factories[SCENE_OPTIONS] = [] { return static_cast<cScene*>(new cSceneOptions()); };
    g_factories[SCENE_PLAY] = [] { return static_cast<cScene*>(new cScenePlay()); };
    g_bFactoriesSet = true;
}

SceneFactory FactoryOf(int kind) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    if (!g_bFactoriesSet) SetDefaultFactoriesLocked();
    return g_factories[kind];
}

}  // namespace

// The defaults go in first; otherwise the next FactoryOf would find the table unset and overwrite
// this entry with them. Kinds outside 0..7 are ignored.
void SetSceneFactory(int kind, SceneFactory factory) {
    if (kind < 0 || kind > 7) return;
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    if (!g_bFactoriesSet) SetDefaultFactoriesLocked();
    g_factories[kind] = std::move(factory);
}

void ResetSceneFactories() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    SetDefaultFactoriesLocked();
}

cSceneManager::~cSceneManager() { DeleteAllScenes(); }

cScene* cSceneManager::SceneOf(int kind) const {
    if (kind < 0 || kind > 7) return nullptr;
    return m_lpScenes[SlotOf(kind)];
}

void cSceneManager::DeleteAllScenes() {
    for (int slot = 0; slot < 8; ++slot) {
        delete m_lpScenes[slot];
        m_lpScenes[slot] = nullptr;
    }
    g_lpPlayScene = nullptr;
}

void cSceneManager::ChangeScene(int kind) {
    // The other kinds' objects are deleted in this order, with the map menu before the world map.
    // They are all deleted even when `kind` is out of range.
    static const int kOrder[8] = {0, 2, 1, 3, 4, 5, 6, 7};
    for (int k : kOrder) {
        if (k == kind) continue;
        cScene*& slot = m_lpScenes[SlotOf(k)];
        if (!slot) continue;
        // Cleared before the delete so the global never points at a freed play scene.
        if (k == SCENE_PLAY) g_lpPlayScene = nullptr;
        delete slot;
        slot = nullptr;
    }
    if (kind < 0 || kind > 7) return;
    cScene*& slot = m_lpScenes[SlotOf(kind)];
    // An existing object is kept, so a scene keeps its state over all the frames it stays current.
    if (slot) return;
    SceneFactory make = FactoryOf(kind);
    if (!make) return;
    cScene* scene = nullptr;
    try {
        // A factory may return null, which leaves the kind without an object for this frame; the
        // next frame tries again.
        scene = make();
    } catch (const std::bad_alloc&) {
        OutOfMemoryExit();
        return;
    }
    slot = scene;
    if (kind == SCENE_PLAY) g_lpPlayScene = scene;
}

bool cSceneManager::Update() {
    AssertGameToken();
    WaitFrame();
    StartFrameTimer();
    // Lost surfaces that cannot be restored end the game loop, which closes
    // the window; this is no fatal error, so the end saves still run.
    if (DDBackEnd().directDraw && !CheckLostSurfaces()) return false;
    UpdateFrameInput();
    // Read once, so that the change and the Run below both use the same kind even if the state is
    // changed meanwhile.
    int kind = g_SceneState.m_nSceneKind.load();
    try {
        ChangeScene(kind);
    } catch (const char* text) {
        DebugLogFatal("%s", text ? text : "");
    } catch (const std::string& text) {
        DebugLogFatal("%s", text.c_str());
    }
    if (cScene* scene = SceneOf(kind)) {
        try {
            scene->Run();
        } catch (const std::bad_alloc&) {
            static const char* const kNames[8] = {"title",       "world map",   "map menu", "stage select",
                                                  "stage list",  "replay list", "play",     "options"};
            AllocationFailureExit(Format("the %s scene's frame", kind >= 0 && kind < 8 ? kNames[kind] : "?"));
        }
    }
    int fps = GetFramesPerSecond(1);
    int frameTime = GetFrameTime(1);
    if (g_lpPlayScene) PlaySceneSetFps(fps);
    if (m_nShowFps != 0) DrawFps(fps, frameTime);
    PresentFrame();
    return true;
}

std::string cSceneManager::DrawFps(int framesPerSecond, int frameTime) {
    m_nFpsRing[m_nFpsIndex] = frameTime;
    m_nFpsIndex += 1;
    // The average is refreshed only when the ring wraps, on every 16th call, as the sum divided by
    // 16 (>> 4). For example, sixteen frame times of 17 sum to 272, giving 17. Until the first
    // wrap the average stays 0.
    if (m_nFpsIndex >= 16) {
        m_nFpsIndex = 0;
        int sum = 0;
        for (int v : m_nFpsRing) sum += v;
        m_nFpsAverage = sum >> 4;
    }
    std::string text = Format("FPS%2d(%2d)", framesPerSecond, m_nFpsAverage);
    // One line either way: the boxed form draws the same text, which has no line break.
    if (m_nShowFps == 2)
        g_Fonts[0].DrawString(&g_BackBuffer, 549, 469, text);
    else
        g_Fonts[1].DrawMultiLine(&g_BackBuffer, 495, 463, 640 - 495, 480 - 463, text, 0);
    return text;
}

namespace {
std::atomic<int> g_bLoopFailed{0};
}  // namespace

bool GameLoopEndedOnAFailure() { return g_bLoopFailed.load() != 0; }

unsigned GameLoop(void*) {
    g_bLoopFailed = 0;
    for (;;) {
        if (ThreadQuitRequested()) {
            DebugLog("GameLoop WM_QUIT!");
            return 1;
        }
        if (!g_bActive.load()) {
            ThreadSleep(1);
            continue;
        }
        if (!ThreadGate()) continue;
        // Update fails only on lost surfaces. The loop then records the failure, asks the window
        // to close and ends.
        if (!g_SceneManager.Update()) {
            g_bLoopFailed = 1;
            PostCloseRequest();
            return 1;
        }
    }
}
