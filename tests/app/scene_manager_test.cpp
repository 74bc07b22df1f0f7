/*
 * Checks the scene manager and its per-frame helpers: a factory builds the scene for each kind,
 * numbered state handlers run one per frame, a chosen kind takes over on the frame after, and a
 * failed build, Init or frame leaves the slot empty or sets quit. FakeScene logs each life step
 * into g_events so orders can be compared whole; FadingScene drives the shared fades against a
 * real 32-bit picture. The fixture resets scene state, factories, the media call log and a
 * per-process debug log, so tests run in any order. Free tests cover FPS text, music requests,
 * joystick scans, bouncing values, colour and palette cycles and the game loop thread.
 */
#include "play/frame_input.h"
#include "base/app_state.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "base/quit.h"
#include "app/scene_manager.h"
#include "base/thread.h"
#include "media/gfx/dd_blit.h"
#include "media/gfx/dd_frame.h"
#include "media/gfx/dd_init.h"
#include "media/gfx/dd_palette.h"
#include "media/gfx/dd_state.h"
#include "media/gfx/dd_surface.h"
#include "media/media_services.h"
#include "media/text/dd_fade.h"
#include "saved/option_data.h"
#include "records/system_data.h"
#include "platform/cp932.h"
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// SetUp clears it and tests compare it whole, so any extra or missing step fails them.
std::vector<std::string> g_events;
// Atomic because the game-loop test reads it while the game thread builds scenes.
std::atomic<int> g_nScenesBuilt{0};

// A scene that logs its life; its one own state leaves for `next`.
class FakeScene : public cScene {
public:
    // Handlers 0, 1 and 2 are Fade, Own and Out; from state -1 the first Run calls Init and then
    // state 0 in the same frame, as SwitchTakesEffectOnTheNextFrame traces.
    FakeScene(int kind, int next, const char* throwInInit = nullptr)
        : m_nKind(kind), m_nNext(next), m_pThrow(throwInInit) {
        g_events.push_back("new " + std::to_string(kind));
        g_nScenesBuilt += 1;
        SetHandlers<FakeScene>({&FakeScene::Fade, &FakeScene::Own, &FakeScene::Out});
        m_nState = -1;
    }
    ~FakeScene() override { g_events.push_back("delete " + std::to_string(m_nKind)); }
    // Logs before RunStates, so a "run" entry appears even on frames where RunStates does nothing.
    void Run() override {
        g_events.push_back("run " + std::to_string(m_nKind));
        RunStates();
    }
    // A non-null text is thrown as a plain const char*.
    void Init() override {
        g_events.push_back("init " + std::to_string(m_nKind));
        if (m_pThrow) throw m_pThrow;
    }
    void Fade() {
        g_events.push_back("state0 " + std::to_string(m_nKind));
        m_nState = 1;
    }
    // A negative next kind keeps the scene in state 1 for good; otherwise it names the kind and
    // moves to state 2.
    void Own() {
        g_events.push_back("state1 " + std::to_string(m_nKind));
        if (m_nNext >= 0) {
            g_SceneState.m_nNextSceneKind = m_nNext;
            m_nState = 2;
        }
    }
    // Makes the chosen kind current; the manager frees this scene and builds the next only on the
    // following Update.
    void Out() {
        g_SceneState.m_nPrevSceneKind = m_nKind;
        g_SceneState.m_nSceneKind = g_SceneState.m_nNextSceneKind;
    }

private:
    int m_nKind, m_nNext;
    const char* m_pThrow;
};

// A scene that uses the shared fade steps.
class FadingScene : public cScene {
public:
    FadingScene() { SetHandlers<FadingScene>({&FadingScene::In, &FadingScene::Leave, &FadingScene::Out}); }
    void Run() override { RunStates(); }
    // Refilling white each frame keeps the picture fixed, so only the fade changes what is
    // presented.
    void In() {
        DDFillSurfaceRGB(&g_BackBuffer, 0xFFFFFFFF);
        StepFadeIn();
    }
    void Leave() {
        g_SceneState.m_nNextSceneKind = SCENE_OPTIONS;
        m_nState = 2;
    }
    // Afterwards the test finds SCENE_OPTIONS current and SCENE_WORLDMAP as the previous kind.
    void Out() {
        DDFillSurfaceRGB(&g_BackBuffer, 0xFFFFFFFF);
        StepFadeOut(SCENE_WORLDMAP);
    }
};

// Gives an empty string when the file cannot be opened.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game-loop test checks the test thread holds this token again once the loop ends.
        SetMainThread();
        ClaimGameToken();
        g_events.clear();
        g_bQuit = 0;
        g_SceneManager.DeleteAllScenes();
        g_SceneState.m_nSceneKind = 0;
        g_SceneState.m_nNextSceneKind = 0;
        // Speed 10 gives the ten-frame fades checked below.
        g_SceneState.m_nFadeSpeed = 10;
        g_SceneManager.m_nShowFps = 0;
        g_SceneState.m_bJoystickSetupDone = false;
        g_OptionData.m_bJoyRescan = 0;
        g_SceneState.m_nBgmEntry = 0;
        g_SceneState.m_bBgmRepeat = 0;
        DDBackEnd() = DDBACKEND{};
        SetMediaCallLog(true);
        ClearMediaCallLog();
        ResetSceneFactories();
        // Baseline, since the close-request counter is not reset between tests.
        m_nClosesBefore = CloseRequestCount();
        // The process id keeps parallel test processes from sharing a log; the file is removed
        // before and after.
        m_strLog = ::testing::TempDir() + "scene_debug_" + std::to_string(getpid()) + ".txt";
        std::remove(m_strLog.c_str());
        SetDebugLog(1, m_strLog);
    }
    void TearDown() override {
        SetMediaCallLog(false);
        g_SceneManager.DeleteAllScenes();
        ResetSceneFactories();
        SetMainWindowHandler({});
        SetDebugLog(0, "");
        std::remove(m_strLog.c_str());
        g_bQuit = 0;
    }
    int m_nClosesBefore = 0;
    std::string m_strLog;
};

}  // namespace

TEST_F(SceneManagerTest, SwitchTakesEffectOnTheNextFrame) {
    SetSceneFactory(1, [] { return new FakeScene(1, 2); });
    SetSceneFactory(2, [] { return new FakeScene(2, -1); });
    g_SceneState.m_nSceneKind = 1;
    ASSERT_TRUE(g_SceneManager.Update());  // new, init, fade
    ASSERT_TRUE(g_SceneManager.Update());  // own state chooses kind 2
    ASSERT_TRUE(g_SceneManager.Update());  // fade-out sets the current kind
    EXPECT_EQ(g_SceneState.m_nSceneKind.load(), 2);
    EXPECT_NE(g_SceneManager.SceneOf(1), nullptr);  // still alive this frame
    // This frame frees scene 1 before building scene 2.
    ASSERT_TRUE(g_SceneManager.Update());
    std::vector<std::string> want = {"new 1",   "run 1",    "init 1", "state0 1", "run 1", "state1 1",
                                     "run 1",   "delete 1", "new 2",  "run 2",    "init 2", "state0 2"};
    EXPECT_EQ(g_events, want);
    EXPECT_EQ(g_SceneManager.SceneOf(1), nullptr);
    EXPECT_EQ(g_SceneState.m_nPrevSceneKind, 1);
}

TEST_F(SceneManagerTest, TextThrownByInitIsLoggedSetsQuitAndSkipsTheHandler) {
    SetSceneFactory(3, [] { return new FakeScene(3, -1, "broken scene"); });
    g_SceneState.m_nSceneKind = 3;
    g_SceneManager.Update();
    std::vector<std::string> want = {"new 3", "run 3", "init 3"};
    EXPECT_EQ(g_events, want);
    EXPECT_EQ(g_bQuit.load(), 1);
    // The failed Init asks for the window to close exactly once.
    EXPECT_EQ(CloseRequestCount(), m_nClosesBefore + 1);
    // The state is 0 although its handler never ran: "state0 3" is absent from the events.
    EXPECT_EQ(g_SceneManager.SceneOf(3)->m_nState, 0);
    EXPECT_NE(ReadFile(m_strLog).find("broken scene"), std::string::npos);
    // With the quit flag set, Run does nothing at all.
    g_events.clear();
    g_SceneManager.Update();
    EXPECT_EQ(g_events, std::vector<std::string>{"run 3"});
}

TEST_F(SceneManagerTest, SceneThatCannotBeCreatedLeavesItsSlotEmpty) {
    struct Case {
        const char* name;
        SceneFactory make;
        bool expectBox;
    };
    Case cases[] = {
        {"thrown text", [] () -> cScene* { throw "cannot build"; }, false},
        {"no memory", [] () -> cScene* { throw std::bad_alloc(); }, true},
    };
    // Each case has its own box capture and cleared quit flag, so a box or quit comes only from
    // that case's build.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::CapturedMessageBoxes boxes;
        g_bQuit = 0;
        SetSceneFactory(4, c.make);
        g_SceneState.m_nSceneKind = 4;
        EXPECT_TRUE(g_SceneManager.Update());
        EXPECT_EQ(g_SceneManager.SceneOf(4), nullptr);
        EXPECT_EQ(g_bQuit.load(), 1);
        // Only the out-of-memory failure shows a box; thrown text shows none.
        EXPECT_EQ(boxes.Boxes().size(), c.expectBox ? 1u : 0u);
    }
}

// A scene whose frame cannot allocate: an error box naming the scene's
// frame, the quit, and the end saves still run (no std::terminate).
TEST_F(SceneManagerTest, AllocationFailureInAFrameEndsWithABoxAndKeepsTheEndSaves) {
    class Hungry : public cScene {
    public:
        void Run() override { throw std::bad_alloc(); }
    };
    platform::CapturedMessageBoxes boxes;
    SetSceneFactory(4, [] () -> cScene* { return new Hungry(); });
    g_SceneState.m_nSceneKind = 4;
    EXPECT_TRUE(g_SceneManager.Update());
    EXPECT_EQ(g_bQuit.load(), 1);
    EXPECT_TRUE(QuitKeepsEndSaves());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // Kind 4's frame is named "stage list" in the box.
    EXPECT_NE(boxes.Boxes()[0].text.find("stage list"), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].text.find(SJ("メモリが不足しています！")), std::string::npos);
    g_bQuit = 0;
    SetQuitAndClose();  // a plain fatal quit keeps no saves
    EXPECT_FALSE(QuitKeepsEndSaves());
}

TEST_F(SceneManagerTest, OwnKindAsNextKeepsTheObjectAndKindsAbove7DeleteAll) {
    SetSceneFactory(5, [] { return new FakeScene(5, 5); });
    g_SceneState.m_nSceneKind = 5;
    // Built, faded, chose itself, then Out made kind 5 current again: one object throughout.
    for (int i = 0; i < 4; ++i) g_SceneManager.Update();
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "new 5"), 1);
    EXPECT_EQ(g_SceneManager.SceneOf(5)->m_nState, 2);
    g_events.clear();
    // A kind above 7 deletes every scene and builds none, so the deletion is the only event.
    g_SceneState.m_nSceneKind = 8;
    g_SceneManager.Update();
    EXPECT_EQ(g_events, std::vector<std::string>{"delete 5"});
    EXPECT_EQ(g_SceneManager.SceneOf(5), nullptr);
}

TEST_F(SceneManagerTest, PlaySceneIsReachableWhileItExists) {
    SetSceneFactory(SCENE_PLAY, [] { return new FakeScene(6, -1); });
    g_SceneState.m_nSceneKind = SCENE_PLAY;
    g_SceneManager.Update();
    // The pointer is set only while the play scene exists; leaving for the title clears it.
    EXPECT_EQ(g_lpPlayScene, g_SceneManager.SceneOf(SCENE_PLAY));
    EXPECT_NE(g_lpPlayScene, nullptr);
    g_SceneState.m_nSceneKind = SCENE_TITLE;
    g_SceneManager.Update();
    EXPECT_EQ(g_lpPlayScene, nullptr);
    EXPECT_NE(g_SceneManager.SceneOf(SCENE_TITLE), nullptr);  // the stand-in title
}

// The shared fade steps are the graphics layer's fades: at Direct3D 32 bits
// the presented picture comes up from black over 10 frames (angles 0 to 90
// in steps of 10) and goes back to black over 10 more.
TEST_F(SceneManagerTest, SceneFadesChangeThePresentedPictureOverTenFrames) {
    SetSceneFactory(SCENE_WORLDMAP, [] { return new FadingScene(); });
    g_SceneState.m_nSceneKind = SCENE_WORLDMAP;
    g_SceneState.m_nFadeSpeed = 10;
    g_SceneState.m_nFrameRate = 0;  // no frame pacing
    // Starts the fade angles at zero, so an earlier fade cannot begin these mid-way.
    text::ResetFadeAngles();
    BuildBitmapTable();
    ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, SurfaceTable, BitmapTable, kSurfaceSlots, 0));
    DDBackEndFromDevice();
    // A non-black colour 16 tells the last fade-out frame's fill apart from black.
    g_Palette[16][0] = 0x12, g_Palette[16][1] = 0x34, g_Palette[16][2] = 0x56;
    // Reads the centre pixel at 320 by 240 as RGB, or 0xDEAD, which no check expects, when no
    // frame was presented.
    auto shown = [] {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(DDShownFrameToXrgb8888(px, w, h));
        return px.empty() ? 0xDEADu : px[size_t(240) * w + 320] & 0xFFFFFFu;
    };
    std::vector<uint32_t> in, out;
    // One pixel per frame until the scene leaves state 0, capped at 100 so a fade that never ends
    // fails instead of hanging.
    do {
        g_SceneManager.Update();
        in.push_back(shown());
        ASSERT_LT(in.size(), 100u);
    } while (g_SceneManager.SceneOf(SCENE_WORLDMAP)->m_nState == 0);
    ASSERT_EQ(in.size(), 10u);
    EXPECT_EQ(in.front(), 0x000000u);
    EXPECT_EQ(in.back(), 0xFFFFFFu);
    for (size_t i = 1; i < in.size(); ++i) EXPECT_GT(in[i] & 0xFF, in[i - 1] & 0xFF) << i;
    g_SceneManager.Update();  // chooses the next kind
    while (g_SceneState.m_nSceneKind.load() == SCENE_WORLDMAP) {
        g_SceneManager.Update();
        out.push_back(shown());
        ASSERT_LT(out.size(), 100u);
    }
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out.front(), 0xFFFFFFu);
    // The last frame is left out: it is filled with colour 16, not faded.
    for (size_t i = 1; i + 1 < out.size(); ++i) EXPECT_LT(out[i] & 0xFF, out[i - 1] & 0xFF) << i;
    EXPECT_EQ(out.back(), PalNumToRGB(16) & 0xFFFFFFu);  // the last frame ends filled with colour 16
    EXPECT_EQ(g_SceneState.m_nSceneKind.load(), SCENE_OPTIONS);
    EXPECT_EQ(g_SceneState.m_nPrevSceneKind, SCENE_WORLDMAP);
    DDEnd();
    DDBackEnd() = DDBACKEND{};
    g_SceneState.m_nFrameRate = 60;
    std::memset(g_Palette, 0, sizeof g_Palette);
}

// DrawFps averages its second argument over 16 calls: the first 15 show the previous average and
// the 16th publishes sum >> 4.
TEST_F(SceneManagerTest, FramesPerSecondRingAndText) {
    cSceneManager m;
    m.m_nShowFps = 1;
    // 15 frames show the previous average; the 16th publishes sum >> 4.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(m.DrawFps(60, 16), "FPS60( 0)");
    EXPECT_EQ(m.DrawFps(59, 32), "FPS59(17)");  // (15*16+32)>>4
    for (int i = 0; i < 15; ++i) EXPECT_EQ(m.DrawFps(7, 100), "FPS 7(17)");
    // Sixteen samples of 100 give 1600 >> 4 = 100; the rate field pads 7 to two places and widens
    // for 123.
    EXPECT_EQ(m.DrawFps(123, 100), "FPS123(100)");
    m.m_nShowFps = 2;
    // This call opens a new ring, so it still shows the 100 published before.
    EXPECT_EQ(m.DrawFps(60, 16), "FPS60(100)");
}

TEST_F(SceneManagerTest, RequestSceneBgmSkipsOnlyARepeatingPieceAlreadyPlaying) {
    std::vector<std::pair<intptr_t, intptr_t>> sent;
    // Keeps only messages with this id; the wParam is checked to be the requested slot.
    SetMainWindowHandler([&](int msg, intptr_t w, intptr_t l) -> intptr_t {
        if (msg == 0x406) sent.push_back({w, l});
        return 0;
    });
    struct Step {
        int entry, repeat, slot, force;
        bool sends;
    };
    const Step steps[] = {
        {3, 1, 0, 0, true},   // title music
        {3, 1, 1, 0, false},  // same repeating entry from another slot goes on
        {3, 1, 1, 1, true},   // forced
        {4, 1, 1, 0, true},   // another entry
        {4, 0, 1, 0, true},   // not repeating: always again
        {4, 1, 1, 0, true},   // the last request was not repeating
        {0, 1, 2, 0, true},   // entry 0 always sends
        {0, 1, 2, 0, true},
    };
    // A request is skipped only when it repeats the last entry, both are repeating, it is not
    // forced and the entry is not 0; the steps vary each condition.
    for (const Step& s : steps) {
        size_t before = sent.size();
        g_SceneState.RequestSceneBgm(s.entry, s.repeat, s.slot, s.force);
        EXPECT_EQ(sent.size() - before, s.sends ? 1u : 0u) << s.entry << " " << s.repeat << " " << s.force;
        if (s.sends) {
            EXPECT_EQ(sent.back().first, s.slot);
        }
    }
    // After a stage set-up clears the entry, the same menu music plays again.
    g_SceneState.RequestSceneBgm(5, 1, 1, 0);
    // Clearing the entry forgets the last piece, so the same repeating request is sent again.
    g_SceneState.m_nBgmEntry = 0;
    size_t before = sent.size();
    g_SceneState.RequestSceneBgm(5, 1, 1, 0);
    EXPECT_EQ(sent.size(), before + 1);
}

TEST_F(SceneManagerTest, InputUpdateDetectsJoysticksOnceThenPolls) {
    g_SceneState.m_nFrameRate = 60;
    UpdateFrameInput();
    UpdateFrameInput();
    auto log = MediaCallLog();
    std::vector<std::string> polls(log.begin(), log.end());
    std::vector<std::string> want = {"PollInput 0 3 60", "PollInput 0 3 60"};
    // Keeps only the lines starting with "PollInput".
    polls.erase(std::remove_if(polls.begin(), polls.end(),
                               [](const std::string& l) { return l.rfind("PollInput", 0) != 0; }),
                polls.end());
    EXPECT_EQ(polls, want);
    auto detections = [] {
        auto log = MediaCallLog();
        return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("Detect", 0) == 0; });
    };
    EXPECT_EQ(detections(), 1);
    // The user's option to set the joysticks up again runs it every frame.
    g_OptionData.m_bJoyRescan = 1;
    // Clears the log so the count covers only these two frames.
    ClearMediaCallLog();
    UpdateFrameInput();
    UpdateFrameInput();
    EXPECT_EQ(detections(), 2);
    // The idle countdown between scans counts seconds at the scene's rate;
    // an unpaced stage (rate 0, or a negative one) counts at 60 instead of
    // scanning on every frame.
    for (auto [rate, passed] : std::vector<std::pair<int, int>>{{60, 60}, {30, 30}, {120, 120}, {0, 60}, {-5, 60}}) {
        g_SceneState.m_nFrameRate = rate;
        ClearMediaCallLog();
        UpdateFrameInput();
        const std::vector<std::string> log = MediaCallLog();
        // The count logged equals the rate when positive and 60 for 0 or -5.
        EXPECT_NE(std::find(log.begin(), log.end(), "DetectJoysticks " + std::to_string(passed)), log.end())
            << "rate " << rate;
    }
    g_SceneState.m_nFrameRate = 60;
}

// Past a bound the value returns to its last position and the direction flips; only the turn at
// the low bound returns true.
TEST(PingPongStep, BouncesBetweenTheBoundsAndReportsTheLowTurn) {
    int v = 250, dir = 0;
    EXPECT_FALSE(PingPongStep(v, dir, 4, 0, 255));
    EXPECT_EQ(v, 254);
    EXPECT_FALSE(PingPongStep(v, dir, 4, 0, 255));  // 258 >= 255: back to 254, falling
    EXPECT_EQ(v, 254);
    EXPECT_EQ(dir, 1);
    v = 3;
    EXPECT_TRUE(PingPongStep(v, dir, 4, 0, 255));  // -1 <= 0: back to 3, rising
    EXPECT_EQ(v, 3);
    EXPECT_EQ(dir, 0);
}

// A negative step of a damaged System.dat: the value rests on a bound and
// never runs off, however many frames pass, in either direction.
TEST(PingPongStep, NegativeStepsStayBetweenTheBounds) {
    for (const int step : {-1, -200, INT32_MIN, INT32_MIN + 1}) {
        for (int start : {0, 1}) {
            int v = 128, dir = start;
            for (int frame = 0; frame < 8; ++frame) {
                PingPongStep(v, dir, step, 0, 255);
                EXPECT_GE(v, 0) << step << " " << start << " " << frame;
                EXPECT_LE(v, 255) << step << " " << start << " " << frame;
            }
        }
    }
}

TEST(CycleColors, BlinkTableFollowsTheChannelsAndPhase) {
    DDBackEnd() = DDBACKEND{};
    DDBackEnd().direct3D = true;
    // The system step is restored at the end, since other tests read it.
    const int savedStep = g_SystemData.m_nColorCycleStep;
    g_SystemData.m_nColorCycleStep = 4;  // the system data's step
    ResetColorCycle();
    CycleColors();  // values read before their first step: all 0
    EXPECT_EQ(g_BlinkColors[0].argb, 0xFF000000u);
    EXPECT_EQ(g_BlinkColors[1].kind, 10);
    CycleColors();
    uint32_t c = 4;  // one step of 4
    EXPECT_EQ(g_BlinkColors[0].argb, 0xFF000000u | c << 16 | c << 8 | c);
    // Channel 6 holds red c with blue c / 4, here 4 and 1.
    EXPECT_EQ(g_BlinkColors[6].argb, 0xFF000000u | c << 16 | (c / 4));
    EXPECT_EQ(g_BlinkColors[8].argb, 0xFF000000u | c << 16);  // phase 0: red
    // Run channel 8 up and down once: the phase turns to green.
    for (int i = 0; i < 200; ++i) CycleColors();
    // Masking out green leaves red and blue, both 0 once the phase is green.
    EXPECT_EQ(g_BlinkColors[8].argb & 0x00FF00FFu, 0u);
    g_SystemData.m_nColorCycleStep = savedStep;
    DDBackEnd() = DDBACKEND{};
}

TEST_F(SceneManagerTest, GameLoopRunsNoFrameWhileInactiveAndEndsOnQuit) {
    SetSceneFactory(1, [] { return new FakeScene(1, -1); });
    g_SceneState.m_nSceneKind = 1;
    g_bActive = 0;
    // Started while inactive: 30 ms later no scene step has been logged.
    ASSERT_TRUE(thGame.Start(GameLoop, nullptr));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(g_events.empty());
    g_bActive = 1;
    // Waits up to about 2000 ms on the atomic count instead of reading g_events while the game
    // thread may write it.
    int built = g_nScenesBuilt.load();
    for (int i = 0; i < 2000 && g_nScenesBuilt.load() == built; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Stops the loop before g_events is read.
    thGame.Exit();
    g_bActive = 0;
    EXPECT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.front(), "new 1");
    EXPECT_NE(ReadFile(m_strLog).find("GameLoop WM_QUIT!"), std::string::npos);
    EXPECT_TRUE(HoldsGameToken());
}

TEST(PaletteCycle, RotatesByRowsOrRepeatsOneRow) {
    // Palette cycling runs in 8-bit mode.
    const int savedBpp = g_DD.nBpp;
    g_DD.nBpp = 8;
    // Puts each entry's own index in its first byte, so a moved entry shows where it came from.
    auto fresh = [](uint8_t p[256][4]) {
        for (int i = 0; i < 256; ++i) p[i][0] = static_cast<uint8_t>(i);
    };
    uint8_t pal[256][4] = {};
    fresh(pal);
    ApplyPaletteCycle(pal, 0);
    EXPECT_EQ(pal[16][0], 16);
    ApplyPaletteCycle(pal, 2);  // each row shows the row two after it, wrapping inside 16..207
    EXPECT_EQ(pal[16][0], 48);
    // Rows are 16 entries from 16 to 207: entry 175 in the tenth row shows 207, and the eleventh
    // row wraps to the first.
    EXPECT_EQ(pal[175][0], 207);
    EXPECT_EQ(pal[176][0], 16);
    EXPECT_EQ(pal[207][0], 47);
    // Entries outside 16..207 never move.
    EXPECT_EQ(pal[15][0], 15);
    EXPECT_EQ(pal[208][0], 208);
    fresh(pal);
    ApplyPaletteCycle(pal, 13);  // every row is row 2 (entries 32..47)
    for (int first = 16; first < 208; first += 16) EXPECT_EQ(pal[first + 5][0], 37) << first;
    EXPECT_EQ(pal[208][0], 208);
    fresh(pal);
    g_bQuit = 0;
    ApplyPaletteCycle(pal, 40);  // row 29 does not exist
    // An out-of-range row sets quit and leaves the palette unchanged.
    EXPECT_EQ(g_bQuit.load(), 1);
    EXPECT_EQ(pal[16][0], 16);
    g_bQuit = 0;
    g_DD.nBpp = savedBpp;
}
