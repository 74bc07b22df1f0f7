// The start-up state a test sets before it runs the demo in its own process:
// no quit request, default system data, System.ini and boot choice, and this
// thread as the main thread holding the game token; and the guard that puts
// back the game's globals such a run loads or changes.
#pragma once
#include "base/main_thread.h"
#include "base/quit.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/ed_flow_refs.h"
#include "records/stage.h"
#include "records/system_ini.h"
#include "base/thread.h"
#include "saved/boot_data.h"
#include "saved/game_progress.h"
#include "saved/option_data.h"
#include "saved/player_settings.h"
#include "saved/world_map.h"
#include "records/system_data.h"

namespace testsupport {

inline void ResetForDemoRun() {
    g_bQuit = 0;
    g_SystemData = cSystemData();
    g_SystemIni = SystemIniData();
    g_BootData = cBootData();
    SetMainThread();
    ClaimGameToken();
}

// The start-up (AppInit) fills these from the demo's files and a play
// changes them; AppEnd leaves them as they are. A test that runs the demo
// holds one of these for its whole run, so that the tests after it in the
// same process see what they saw before it (the stage counts of the player
// data, the progress's music repeat, the system data, ...).
class ScopedDemoGlobals {
public:
    ScopedDemoGlobals()
        : m_systemData(g_SystemData),
          m_systemIni(g_SystemIni),
          m_bootData(g_BootData),
          m_database(g_Database),
          m_settings(g_PlayerDataSettings),
          m_worldMap(g_WorldMap),
          m_progress(g_Progress),
          m_options(g_OptionData),
          m_stage(g_Stage),
          m_stageStart(g_StageStart),
          m_commonPalette(g_CommonPalette),
          m_pFlowRefs(FlowRefSource()),
          m_bDropTestPlayFlows(DropTestPlayFlows()) {}
    ~ScopedDemoGlobals() {
        g_SystemData = m_systemData;
        g_SystemIni = m_systemIni;
        g_BootData = m_bootData;
        g_Database = m_database;
        g_PlayerDataSettings = m_settings;
        g_WorldMap = m_worldMap;
        g_Progress = m_progress;
        g_OptionData = m_options;
        g_Stage = m_stage;
        g_StageStart = m_stageStart;
        g_CommonPalette = m_commonPalette;
        SetFlowRefSource(m_pFlowRefs);
        // Kept or dropped as before (the editor's test play keeps them).
        SetTestPlayFlowPolicy(!m_bDropTestPlayFlows, false);
    }
    ScopedDemoGlobals(const ScopedDemoGlobals&) = delete;
    ScopedDemoGlobals& operator=(const ScopedDemoGlobals&) = delete;

private:
    cSystemData m_systemData;
    SystemIniData m_systemIni;
    cBootData m_bootData;
    cDatabase m_database;
    cPlayerDataSettings m_settings;
    cWorldMap m_worldMap;
    cGameProgress m_progress;
    cOptionData m_options;
    cStage m_stage;
    cStage m_stageStart;
    cCommonPalette m_commonPalette;
    const cFlowRefSource* m_pFlowRefs;
    bool m_bDropTestPlayFlows;
};

}  // namespace testsupport
