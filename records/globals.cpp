// The records' global objects; their places in the program's order are
// listed in app/globals.h.
#include "base/checked_vector.h"
#include "base/global_order.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/palette_inherit.h"
#include "records/stage.h"
#include "records/system_data.h"

// 14
cCommonPalette g_CommonPalette TOVARO_GLOBAL_PLACE(14, 1);
cSystemData g_SystemData TOVARO_GLOBAL_PLACE(14, 2);
cDatabase g_Database TOVARO_GLOBAL_PLACE(14, 3);

// 15
cCheckedVector<AnimeTrack> g_vAnimeSteps TOVARO_GLOBAL_PLACE(15, 1);
cCheckedVector<AnimeTrack> g_vEffectSteps TOVARO_GLOBAL_PLACE(15, 2);

// 19
cStage g_Stage TOVARO_GLOBAL_PLACE(19, 1);
cStage g_StageStart TOVARO_GLOBAL_PLACE(19, 2);
namespace {
// Makes g_Stage's palettes the stage palettes of the process-wide context,
// as soon as g_Stage is built.
struct cStagePalettesInstaller {
    cStagePalettesInstaller() {
        const cPaletteSet palettes = g_Stage.Palettes();
        SetStagePalettes(&palettes);
    }
};
const cStagePalettesInstaller g_StagePalettesInstalled TOVARO_GLOBAL_PLACE(19, 3);
}  // namespace
