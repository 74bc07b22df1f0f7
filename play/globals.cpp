// The play's global objects; their places in the program's order are listed
// in app/globals.h.
#include "base/checked_vector.h"
#include "base/global_order.h"
#include "engine/arrange.h"
#include "play/chara_computer.h"
#include "play/chara_effect.h"
#include "play/chara_player.h"
#include "play/item.h"
#include "play/map_cell.h"
#include "play/map_cell_log.h"
#include "play/stage_results.h"
#include "play/stage_setup.h"

#include <string>

// 15
cCheckedVector<cCharaEffect> g_vCharaEffectSlots[2] TOVARO_GLOBAL_PLACE(15, 3);
// Comes right after g_vCharaEffectSlots in the program's order of globals, one vector for each of
// the two slots.
cCheckedVector<cScreenEffect> g_vScrEffectSlots[2] TOVARO_GLOBAL_PLACE(15, 4);
// A list of lists of cArrangeParam; third place in group 15.
cCheckedVector<cCheckedVector<cArrangeParam>> ArrangeParamTable TOVARO_GLOBAL_PLACE(15, 5);

// 16
std::string g_strStageListName TOVARO_GLOBAL_PLACE(16, 3);

// 17
cCheckedVector<cCharaPlayer> g_vPlayers TOVARO_GLOBAL_PLACE(17, 1);
// NoteMapCellLatch finds a cell's index from its address within this vector's storage.
cCheckedVector<cMapCell> g_vMapCells TOVARO_GLOBAL_PLACE(17, 2);
// Logs changes to g_vMapCells by index; placed after the cells in group 17.
cMapCellLog g_MapCellLog TOVARO_GLOBAL_PLACE(17, 3);

// 18
cCheckedList<cCharaComputer> g_lstCharas TOVARO_GLOBAL_PLACE(18, 1);
// Items come after the charas in group 18.
cCheckedList<cItem> g_lstItems TOVARO_GLOBAL_PLACE(18, 2);

// 20
cEdChara g_HeroDef TOVARO_GLOBAL_PLACE(20, 1);
