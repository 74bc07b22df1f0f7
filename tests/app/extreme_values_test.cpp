// The demo with one value of its files set to an end of the int32 range (or
// 0, or -1): the start-up and a free play of a stage through the scene
// manager's frames. Each run plays its frames, or (a map that cannot be
// made) ends on one message box; none stops the program (a sanitizer
// finding or an escaping exception ends the test process).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "app/scene_manager.h"
#include "base/app_state.h"
#include "base/files.h"
#include "base/log.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "platform/clock.h"
#include "platform/input_source.h"
#include "platform/keyboard_state.h"
#include "platform/message_box.h"
#include "play/scene_play.h"
#include "play/stage_setup.h"
#include "records/database.h"
#include "records/system_data.h"
#include "tests/media/input/fake_input_source.h"
#include "tests/support/demo_run.h"
#include "tests/support/demo_template.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr const char* kStage = "data\\stg4\\Castle.stg4_001";
constexpr const char* kStageFile = "data/stg4/Castle.stg4_001";
constexpr int kPlayFrames = 120;

// Every record of one database table, changed and written back.
template <class T>
void EditTable(int pathIndex, const std::function<void(T&)>& edit) {
    cDbTableFile<T> table;
    ASSERT_TRUE(table.LoadFile(g_PathTable[pathIndex])) << LastDataFileError();
    for (T& record : table.m_vecRecords) edit(record);
    ASSERT_TRUE(table.SaveFile(g_PathTable[pathIndex])) << LastDataFileError();
}

void EditSystem(const std::function<void(cSystemData&)>& edit) {
    cSystemData system;
    ASSERT_TRUE(system.LoadFile(g_PathTable[PATH_SYSTEM])) << LastDataFileError();
    edit(system);
    ASSERT_TRUE(system.SaveFile(g_PathTable[PATH_SYSTEM])) << LastDataFileError();
}

// A setting of the stage file's fixed block, by its place: the int32 at
// 4 x index (the version word is index 0; width 2, height 5, frame rate 14,
// music entry 26).
void PatchStage(const testsupport::TempWorkDir& dir, int index, int32_t value) {
    std::string bytes = dir.ReadFile(kStageFile);
    ASSERT_GE(bytes.size(), size_t(4 * index + 4));
    std::memcpy(bytes.data() + 4 * index, &value, 4);
    dir.WriteFile(kStageFile, bytes);
}

bool Never(int32_t) { return false; }
// A map of no rows or columns is refused; one of more cells than an int32
// counts cannot be made (the width's cells per row wrap to 1 at INT32_MAX).
bool NoColumns(int32_t v) { return v <= 0; }
bool NoRows(int32_t v) { return v <= 0 || v == INT32_MAX; }

struct Field {
    const char* name;
    std::function<void(const testsupport::TempWorkDir&, int32_t)> damage;
    bool (*refused)(int32_t);
};

const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = {
        {"CharaEffect.dat parameters",
         [](const testsupport::TempWorkDir&, int32_t v) {
             EditTable<cDbCharaEffect>(PATH_DB_CHARAEFFECT, [v](cDbCharaEffect& e) {
                 e.m_nKind = 1;
                 e.m_nParam[0] = v;
                 e.m_nParam[1] = v;
                 e.m_nParam[2] = 1;
                 e.m_nParam[3] = e.m_nParam[4] = v;
             });
         },
         Never},
        {"ScrEffect.dat parameters",
         [](const testsupport::TempWorkDir&, int32_t v) {
             EditTable<cDbScrEffect>(PATH_DB_SCREFFECT, [v](cDbScrEffect& e) {
                 e.m_nParam[0] = v;
                 e.m_nParam[1] = v;
                 e.m_nParam[2] = 1;
                 e.m_nParam[3] = e.m_nParam[4] = v;
             });
         },
         Never},
        {"Effect.dat cell sizes",
         [](const testsupport::TempWorkDir&, int32_t v) {
             EditTable<cDbEffect>(PATH_DB_EFFECT, [v](cDbEffect& e) { e.m_nCellWidth = e.m_nCellHeight = v; });
         },
         Never},
        {"Bgm.dat volumes, the stage playing the MIDI piece",
         [](const testsupport::TempWorkDir& d, int32_t v) {
             EditTable<cDbBgm>(PATH_DB_BGM, [v](cDbBgm& b) { b.m_nVolume = v; });
             PatchStage(d, 26, 2);
         },
         Never},
        {"System.dat status digit counts",
         [](const testsupport::TempWorkDir&, int32_t v) {
             EditSystem([v](cSystemData& s) {
                 for (cSysStatusItem& it : s.m_vecStatusItems) {
                     it.m_bShow = 1;
                     it.m_nDigits = v;
                 }
             });
         },
         Never},
        {"System.dat start lives",
         [](const testsupport::TempWorkDir&, int32_t v) {
             EditSystem([v](cSystemData& s) {
                 for (int32_t& on : s.m_vecInfiniteLives) on = 0;
                 for (int32_t& lives : s.m_vecStartLives) lives = v;
             });
         },
         Never},
        {"stage frame rate", [](const testsupport::TempWorkDir& d, int32_t v) { PatchStage(d, 14, v); }, Never},
        {"stage width", [](const testsupport::TempWorkDir& d, int32_t v) { PatchStage(d, 2, v); }, NoColumns},
        {"stage height", [](const testsupport::TempWorkDir& d, int32_t v) { PatchStage(d, 5, v); }, NoRows},
    };
    return fields;
}

TEST(ExtremeValues, StartUpAndAStageRunOrEndOnAMessage) {
    const int32_t values[] = {0, -1, INT32_MIN, INT32_MAX};
    for (const Field& field : Fields())
        for (int32_t v : values) {
            SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(v));
            testsupport::ScopedDemoGlobals globals;
            testsupport::ResetForDemoRun();
            platform::FakeClock clock;  // unpaced: the frame waits pass at once
            testsupport::TempWorkDir dir;
            testsupport::CopyDemo(dir.Path());
            field.damage(dir, v);
            ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
            platform::CapturedMessageBoxes boxes;
            const int kind = g_SceneState.m_nSceneKind, prev = g_SceneState.m_nPrevSceneKind;
            const int gameKind = g_SceneState.g_nGameKind, gameType = g_SceneState.g_nGameType;
            int playFrames = 0;
            if (AppInit("", 0)) {
                g_bActive = 1;
                // Free play of a stage chosen from the list (lives as System.dat says).
                g_bFreeStage = 0;
                if (StartStageFile(kStage, 0)) {
                    g_SceneState.g_nGameKind = 2;
                    g_SceneState.g_nGameType = 3;
                    g_SceneState.m_nSceneKind = SCENE_PLAY;
                    g_SceneState.m_nPrevSceneKind = SCENE_TITLE;
                    cFakeInputSource keys;
                    platform::cScopedInputSource source(keys);
                    for (int frame = 0; frame < 600 && playFrames < kPlayFrames && !g_bQuit; ++frame) {
                        keys.keys.clear();
                        keys.keys.insert(platform::VK_RIGHT);
                        if (frame % 40 < 10) keys.keys.insert('Z');
                        if (frame % 30 < 3) keys.keys.insert('X');
                        if (!g_SceneManager.Update()) break;
                        const cScenePlay* scene = PlayScene();
                        if (scene && scene->m_nState == CSCENEPLAY_PLAY) ++playFrames;
                    }
                }
            }
            const bool quit = g_bQuit != 0;
            AppEnd();
            if (field.refused(v)) {
                EXPECT_TRUE(quit);
                EXPECT_EQ(boxes.Boxes().size(), 1u);
            } else {
                EXPECT_EQ(playFrames, kPlayFrames);
                EXPECT_FALSE(quit);
                EXPECT_TRUE(boxes.Boxes().empty());
            }
            g_bQuit = 0;
            g_bActive = 0;
            g_SceneState.m_nSceneKind = kind;
            g_SceneState.m_nPrevSceneKind = prev;
            g_SceneState.g_nGameKind = gameKind;
            g_SceneState.g_nGameType = gameType;
        }
}

}  // namespace
