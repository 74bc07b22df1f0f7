// The saved data's global objects; their places in the program's order are
// listed in app/globals.h.
#include "base/checked_vector.h"
#include "base/global_order.h"
#include "saved/boot_data.h"
#include "saved/game_progress.h"
#include "saved/option_data.h"
#include "saved/ranking.h"
#include "saved/save_slots.h"
#include "saved/world_map.h"
#include "saved/replay/replay.h"
#include "saved/replay/replay_file_list.h"

// 10
cCheckedVector<ReplayFileEntry> g_ReplayFiles TOVARO_GLOBAL_PLACE(10, 15);

// 16
cReplay g_Replay TOVARO_GLOBAL_PLACE(16, 1);
// The second entry of place 16, after g_Replay.
cReplay g_ReplayPrev TOVARO_GLOBAL_PLACE(16, 2);

// 21
cWorldMap g_WorldMap TOVARO_GLOBAL_PLACE(21, 1);

// 22
cGameProgress g_Progress TOVARO_GLOBAL_PLACE(22, 1);
// The copy taken when a recorded play starts, second in place 22 after g_Progress.
cGameProgress g_ProgressAtStart TOVARO_GLOBAL_PLACE(22, 2);
// The copy of the play before that one, third in place 22.
cGameProgress g_ProgressPrevStart TOVARO_GLOBAL_PLACE(22, 3);

// 23
cFreeData g_FreeData TOVARO_GLOBAL_PLACE(23, 1);
// Place 23 holds Replay.dat's list place and sort order after Free.dat's g_FreeData.
cReplayData g_ReplayData TOVARO_GLOBAL_PLACE(23, 2);
// The options of Option.dat, third in place 23.
cOptionData g_OptionData TOVARO_GLOBAL_PLACE(23, 3);
cBootData g_BootData TOVARO_GLOBAL_PLACE(23, 4);

// 24
cCheckedVector<cSaveSlotInfo> g_SaveSlots TOVARO_GLOBAL_PLACE(24, 1) = MakeSlotInfoList(kStorySlotCount);

// 25
cRanking g_Ranking TOVARO_GLOBAL_PLACE(25, 1);
