// The save keys F1 and F2 and the automatic save at the end of a play.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "base/app_state.h"
#include "base/log.h"
#include "base/main_thread.h"
#include "app/main_window.h"
#include "base/messages.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "records/system_ini.h"
#include "saved/option_data.h"
#include "saved/replay/replay.h"
#include "play/replay_save.h"
#include "saved/replay/replay_file.h"
#include "platform/cp932.h"
#include "platform/input_source.h"
#include "platform/keyboard_state.h"
#include "platform/message_box.h"
#include "platform/service.h"
#include "records/system_data.h"
#include "tests/support/temp_dir.h"

namespace {

// Input source whose held keys are just the contents of held, with no joystick devices; m_source
// makes it the one CheckReplaySaveKeys reads for each test.
class FakeKeys : public platform::cInputSource {
public:
    std::set<int> held;
    bool IsKeyHeld(int vk) override { return held.count(vk) != 0; }
    unsigned JoyGetNumDevs() override { return 0; }
    bool JoyGetPosEx(unsigned, platform::JoyInfoEx&) override { return false; }
    bool JoyGetDevCaps(unsigned, platform::JoyCaps&) override { return false; }
};

// Free storage reported to the save code; SetUp sets it far above need, and AutoSaveNeedsFreeSpace
// puts it one byte under the 123289600 that test finds enough.
int64_t g_freeBytes = 0;
// Answers the free-space query from g_freeBytes; SetUp installs it as the IReplayFreeSpace service
// and TearDown restores the previous one.
class cFreeBytes : public IReplayFreeSpace {
public:
    int64_t FreeBytes() override { return g_freeBytes; }
};
cFreeBytes g_freeSpace;

// Fixture that makes every save condition true, so each test turns off only the one it checks;
// saves land in a temporary folder and main-window messages are collected.
class ReplaySaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test thread is the main thread, which the save-as test serves requests from while
        // the game runs on a second thread.
        SetMainThread();
        // Collects every main-window message under the mutex, since the save-as test sends from
        // its game thread, and sets g_nReplaySaveDone to 1 at once for each UM_SAVEREPLAY.
        SetMainWindowHandler([this](int msg, intptr_t wParam, intptr_t) -> intptr_t {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.emplace_back(msg, static_cast<int>(wParam));
            if (msg == UM_SAVEREPLAY) g_nReplaySaveDone = 1;
            return 0;
        });
        m_savedStage = g_Stage;
        g_SystemData.OptReplayRecord = 1;
        g_SystemData.m_bReplaySaveKeys = 1;
        g_SystemData.OptNoStageList = 0;
        g_Stage.m_bReplaySave = 1;
        // The name's "boss" is what the failed-save box is checked to contain.
        g_Stage.m_strPath = "data\\stg4\\boss.stg4_1000";
        // Mode 2 saves after a death as well as a clear, 1 only after a clear, 0 never, per the
        // AutoSaveConditions table.
        g_OptionData.m_nReplayAutoSave = 2;
        g_freeBytes = 1LL << 40;
        Service<IReplayFreeSpace>::Install(&g_freeSpace);
        m_dir.MakeDirs("user_data/rpl4");
        // One recorded frame gives F1 and the automatic save something to write.
        Play(g_Replay);
    }
    // Undoes every global the tests set, so no recording, key wait or quit flag leaks into the
    // next test.
    void TearDown() override {
        SetMainWindowHandler({});
        Service<IReplayFreeSpace>::Restore();
        g_Stage = m_savedStage;
        g_Replay.Reset();
        g_ReplayPrev.Reset();
        g_SceneState.g_nGameType = 0;
        g_SystemIni.Replay_On = {};
        g_OptionData.m_nReplayAutoSave = 0;
        g_SystemData.OptNoStageList = 0;
        g_bReplaySaved = 0;
        g_nReplayKeyWait = 0;
        g_bSinglePlay = 0;
        g_bEditorTest = 0;
        g_bQuit = 0;
    }
    // One recorded frame is what separates a recorded play from an empty one in the key and
    // auto-save cases.
    static void Play(cReplay& r) {
        r.Reset();
        const int16_t words[2] = {4, 1};
        r.RecordReplayFrame(words);
    }
    // Takes the collected messages and empties the store, so each check sees only what its own
    // call sent.
    std::vector<std::pair<int, int>> Sent() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::pair<int, int>> out;
        out.swap(m_sent);
        return out;
    }
    size_t ReplayFiles() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_dir.Path() / "user_data/rpl4")) ++n;
        return n;
    }

    testsupport::TempWorkDir m_dir;
    FakeKeys m_keys;
    // Declared after m_keys so it binds an existing object; members end in reverse order, so the
    // source is undone before m_keys goes.
    platform::cScopedInputSource m_source{m_keys};
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_sent;
    cStage m_savedStage;
};

// With nothing recorded F1 is refused: sound 3 plays on the first held frame, then once per 60
// frames, so 125 frames give frames 1, 61 and 121.
TEST_F(ReplaySaveTest, RefusedKeySoundsOnceThenWaitsSixtyFrames) {
    g_Replay.Reset();
    m_keys.held = {platform::VK_F1};
    std::vector<int> soundedAt;
    for (int frame = 1; frame <= 125; ++frame) {
        EXPECT_EQ(CheckReplaySaveKeys(), 0);
        for (const auto& [msg, w] : Sent())
            if (msg == UM_PLAYSE && w == 3) soundedAt.push_back(frame);
    }
    EXPECT_EQ(soundedAt, (std::vector<int>{1, 61, 121}));
}

TEST_F(ReplaySaveTest, KeysSaveThisOrThePreviousPlayWhenAllowed) {
    using Sends = std::vector<std::pair<int, int>>;
    // prevRecorded fills g_ReplayPrev for F2; iniReplayOn -1 leaves the System.ini key unset;
    // gameType 4 is the playback case.
    struct Case {
        const char* label;
        std::set<int> keys;
        bool prevRecorded, stageAllows;
        int iniReplayOn, gameType;
        int result;
        Sends sent;
    };
    const int f1 = platform::VK_F1, f2 = platform::VK_F1 + 1;
    const Case cases[] = {
        {"F1", {f1}, false, true, -1, 0, 1, {{UM_PLAYSE, 1}, {UM_SAVEREPLAY, 0}}},
        {"F1 wins over F2", {f1, f2}, true, true, -1, 0, 1, {{UM_PLAYSE, 1}, {UM_SAVEREPLAY, 0}}},
        {"F2", {f2}, true, true, -1, 0, 1, {{UM_PLAYSE, 1}, {UM_SAVEREPLAY, 1}}},
        {"F2 without a previous play", {f2}, false, true, -1, 0, 0, {{UM_PLAYSE, 3}}},
        {"stage refuses", {f1}, false, false, -1, 0, 0, {{UM_PLAYSE, 3}}},
        {"System.ini allows every stage", {f1}, false, false, 2, 0, 1, {{UM_PLAYSE, 1}, {UM_SAVEREPLAY, 0}}},
        {"System.ini 1 does not", {f1}, false, false, 1, 0, 0, {{UM_PLAYSE, 3}}},
        {"playback", {f1}, false, true, -1, 4, 0, {}},
        {"no key", {}, true, true, -1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the wait a refusal starts, so one refused case cannot hold back the next case's
        // key.
        g_nReplayKeyWait = 0;
        g_ReplayPrev.Reset();
        if (c.prevRecorded) Play(g_ReplayPrev);
        g_Stage.m_bReplaySave = c.stageAllows;
        // Value 2 lets a refusing stage save and value 1 does not; unset leaves the stage's own
        // permission in force.
        g_SystemIni.Replay_On = c.iniReplayOn < 0 ? SystemIniReplayKey{} : SystemIniReplayKey{1, c.iniReplayOn};
        g_SceneState.g_nGameType = c.gameType;
        m_keys.held = c.keys;
        EXPECT_EQ(CheckReplaySaveKeys(), c.result);
        EXPECT_EQ(Sent(), c.sent);
    }
    // Keys off in the game: nothing.
    g_SceneState.g_nGameType = 0;
    // With the save keys off even a held F1 is silent: no sound, no request.
    g_SystemData.m_bReplaySaveKeys = 0;
    m_keys.held = {f1};
    EXPECT_EQ(CheckReplaySaveKeys(), 0);
    EXPECT_TRUE(Sent().empty());
}

// With the file-selection window in place of the replay-save window, the
// save-as request goes to the main thread's pump.
TEST_F(ReplaySaveTest, SaveAsRequestWhenTheGameUsesTheFileWindow) {
    // With the stage list off the save goes through the file window.
    g_SystemData.OptNoStageList = 1;
    Play(g_ReplayPrev);
    m_keys.held = {platform::VK_F1 + 1};
    int result = -1;
    // Runs on its own thread because the call waits for the main thread to answer; the loop below
    // is that main thread.
    std::thread game([&] { result = CheckReplaySaveKeys(); });
    int param = -1;
    for (int i = 0; i < 5000 && param < 0; ++i) {
        ServeMainThreadRequests();
        // exchange(0) reads and clears the request in one step so it is taken once;
        // g_nFileDialogDone then lets the game thread go on.
        if (g_nSaveReplayAsRequest.exchange(0)) {
            param = g_nSaveReplayAsParam;
            g_nFileDialogDone = 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    game.join();
    EXPECT_EQ(result, 1);
    // Param 1 names the previous play, as wParam 1 does for F2 in the key table.
    EXPECT_EQ(param, 1);
}

TEST_F(ReplaySaveTest, AutoSaveConditions) {
    struct Case {
        const char* label;
        int mode, cleared, gameType, singlePlay, editor, saved, stageAllows, recorded;
        int result;
        size_t files;
    };
    const Case cases[] = {
        {"always, a death", 2, 0, 0, 0, 0, 0, 1, 1, 1, 1},
        {"cleared only, a death", 1, 0, 0, 0, 0, 0, 1, 1, 0, 0},
        {"cleared only, a clear", 1, 1, 0, 0, 0, 0, 1, 1, 1, 1},
        {"never", 0, 1, 0, 0, 0, 0, 1, 1, 0, 0},
        {"playback", 2, 1, 4, 0, 0, 0, 1, 1, 0, 0},
        {"single stage run", 2, 1, 0, 1, 0, 0, 1, 1, 0, 0},
        {"editor test play", 2, 1, 0, 0, 1, 0, 1, 1, 0, 0},
        {"already saved", 2, 1, 0, 0, 0, 1, 1, 1, 0, 0},
        {"stage refuses", 2, 1, 0, 0, 0, 0, 0, 1, 0, 0},
        {"nothing recorded", 2, 1, 0, 0, 0, 0, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from an empty folder, so files counts only that case's save.
        std::filesystem::remove_all(m_dir.Path() / "user_data/rpl4");
        m_dir.MakeDirs("user_data/rpl4");
        g_OptionData.m_nReplayAutoSave = c.mode;
        Play(g_Replay);
        if (!c.recorded) g_Replay.Reset();
        g_Replay.m_bCleared = c.cleared;
        g_SceneState.g_nGameType = c.gameType;
        g_bSinglePlay = c.singlePlay;
        g_bEditorTest = c.editor;
        g_bReplaySaved = c.saved;
        g_Stage.m_bReplaySave = c.stageAllows;
        EXPECT_EQ(AutoSaveReplay(), c.result);
        EXPECT_EQ(ReplayFiles(), c.files);
    }
    // One automatic save per play.
    g_SceneState.g_nGameType = 0;
    g_bSinglePlay = g_bEditorTest = 0;
    g_bReplaySaved = 0;
    g_Stage.m_bReplaySave = 1;
    g_OptionData.m_nReplayAutoSave = 2;
    Play(g_Replay);
    EXPECT_EQ(AutoSaveReplay(), 1);
    // The first call set g_bReplaySaved, so a second one in the same play saves nothing.
    EXPECT_EQ(AutoSaveReplay(), 0);
}

TEST_F(ReplaySaveTest, AutoSaveNeedsFreeSpace) {
    platform::CapturedMessageBoxes boxes;
    ASSERT_TRUE(CreateReport("Report_Game.txt"));
    g_freeBytes = 123289599;
    EXPECT_EQ(AutoSaveReplay(), 0);
    EXPECT_EQ(ReplayFiles(), 0u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const std::string noSpace = SJ("リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。");
    EXPECT_EQ(boxes.Boxes()[0].text, noSpace);
    EXPECT_EQ(m_dir.ReadFile("Report_Game.txt"), noSpace + "\n");  // one line
    // A refused save still marks the play saved, so it is not tried again; the flag is cleared by
    // hand before the retry.
    EXPECT_EQ(g_bReplaySaved, 1);

    g_bReplaySaved = 0;
    g_freeBytes = 123289600;
    EXPECT_EQ(AutoSaveReplay(), 1);
    EXPECT_EQ(ReplayFiles(), 1u);
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ReplaySaveTest, AFailedAutoSaveLetsPlayGoOn) {
    std::filesystem::remove_all(m_dir.Path() / "user_data/rpl4");
    m_dir.WriteFile("user_data/rpl4");  // a file where the folder should be
    platform::CapturedMessageBoxes boxes;
    // The failed write still returns 1 and leaves g_bQuit at 0: a box names the stage and play
    // goes on.
    EXPECT_EQ(AutoSaveReplay(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("boss"), std::string::npos);
    EXPECT_EQ(g_bQuit.load(), 0);
}

// Saving mid-play writes a normalised copy: the live stage keeps its
// scroll limits and speed values.
TEST_F(ReplaySaveTest, ASaveLeavesTheStageAsItWas) {
    g_Stage.m_nWidth = 30;
    g_Stage.m_nScrollMaxX = 500;  // beyond the map: a save clamps it
    g_Stage.m_nSpeedLevel = 3;
    g_Stage.m_dSpeedCap = 1.25;   // not what level 3 derives
    // The snapshot comes from a copy, so taking it cannot alter g_Stage.
    const std::vector<uint8_t> before = cStage(g_Stage).SaveBytes();
    const int32_t maxX = g_Stage.m_nScrollMaxX;
    ASSERT_EQ(WriteReplayOf(0, "user_data\\rpl4\\mid.rpl4_1000", false), 1);
    EXPECT_EQ(g_Stage.m_nScrollMaxX, maxX);
    EXPECT_EQ(g_Stage.m_dSpeedCap, 1.25);
    EXPECT_EQ(cStage(g_Stage).SaveBytes(), before);
}

}  // namespace
