/*
 * Lists each kind of data file or record the data tool handles, each with a name, a summary, a
 * factory for an empty record and, where set, a game-folder path pattern, a required flag and load
 * and save hooks. FindDataKind picks an entry by name. LoadDataKind and SaveDataKind run the
 * entry's own hook when it has one, and otherwise the record's own LoadFile or SaveFile. Kinds
 * with no path pattern, such as a lone condition or flow, are skipped when a game file is matched
 * against the patterns.
 */
#include "tools/data/data_kinds.h"

#include "records/common_palette.h"
#include "records/cond.h"
#include "records/database.h"
#include "records/ed_flow.h"
#include "records/ed_move.h"
#include "records/ed_shot.h"
#include "records/stage.h"
#include "records/system_data.h"
#include "app/window_placement.h"
#include "saved/boot_data.h"
#include "saved/game_progress.h"
#include "saved/option_data.h"
#include "saved/ranking.h"
#include "saved/world_map.h"
#include "saved/replay/replay_file.h"

namespace {
// Factory for a kind: a default-built T handed back as its cDataRecord base, so T must derive from
// cDataRecord.
template <class T>
std::unique_ptr<cDataRecord> Make() {
    return std::make_unique<T>();
}

// Load hook of the stage kind only. That kind's factory is Make<cStage>, so the reference cast
// holds; a record of any other type would make it throw std::bad_cast. Stages load through
// LoadStageFileChecked instead of their own LoadFile.
bool LoadStageKind(cDataRecord& rec, std::string_view cp932Path) {
    return LoadStageFileChecked(dynamic_cast<cStage&>(rec), cp932Path);
}
}  // namespace

const std::vector<cDataKind>& DataKinds() {
    // Built once on the first call and kept for the program's life, so pointers returned by
    // FindDataKind stay valid. Order counts: a lookup by name or by path pattern stops at the
    // first match, so a file that matches two patterns takes the earlier kind.
    static const std::vector<cDataKind> kinds = {
        // name, summary, factory[, game files, required, load, save]
        {"cond", "one condition of an object or a flow, on its own", Make<cCond>},
        {"condlist", "a list of conditions, on its own", Make<cCondList>},
        {"keycond", "one key-press condition, on its own", Make<cKeyCond>},
        {"move", "one movement of a character, on its own", Make<cEdMove>},
        {"shot", "one shot a character fires, on its own", Make<cEdShot>},
        {"system", "the system data (data\\System.dat)", Make<cSystemData>, "data\\System.dat", true},
        // The ten database tables (version word, record count, records).
        {"animeset", "database table AnimeSet.dat", MakeDbTableFile<&cDatabase::m_vecAnimeSet>,
         "data\\database\\AnimeSet.dat"},
        {"anime", "database table Anime.dat", MakeDbTableFile<&cDatabase::m_vecAnime>,
         "data\\database\\Anime.dat"},
        {"bmp_charaexc", "database table Bmp_CharaExc.dat", MakeDbTableFile<&cDatabase::m_vecBmpCharaExc>,
         "data\\database\\Bmp_CharaExc.dat"},
        {"swordtype", "database table SwordType.dat", MakeDbTableFile<&cDatabase::m_vecSwordType>,
         "data\\database\\SwordType.dat"},
        {"effect", "database table Effect.dat", MakeDbTableFile<&cDatabase::m_vecEffect>,
         "data\\database\\Effect.dat"},
        {"charaeffect", "database table CharaEffect.dat", MakeDbTableFile<&cDatabase::m_vecCharaEffect>,
         "data\\database\\CharaEffect.dat"},
        {"screffect", "database table ScrEffect.dat", MakeDbTableFile<&cDatabase::m_vecScrEffect>,
         "data\\database\\ScrEffect.dat"},
        {"picture", "database table Picture.dat", MakeDbTableFile<&cDatabase::m_vecPicture>,
         "data\\database\\Picture.dat"},
        {"sound", "database table Sound.dat", MakeDbTableFile<&cDatabase::m_vecSound>,
         "data\\database\\Sound.dat"},
        {"bgm", "database table Bgm.dat", MakeDbTableFile<&cDatabase::m_vecBgm>,
         "data\\database\\Bgm.dat"},
        {"flow", "one flow (event) with its commands, on its own", Make<cEdFlow>},
        {"flowcmd", "one command of a flow, on its own", Make<cEdFlowCmd>},
        {"progress", "the progress of a game: a story save slot or the challenge file", Make<cGameProgress>},
        {"options", "user options (user_data\\Option.dat)", Make<cOptionData>, "user_data\\Option.dat"},
        {"free", "stage list place (user_data\\Free.dat)", Make<cFreeData>, "user_data\\Free.dat"},
        {"replaylist", "replay list place and order (user_data\\Replay.dat)", Make<cReplayData>, "user_data\\Replay.dat"},
        {"worldmap", "world map (data\\WorldMap.dat)", Make<cWorldMap>, "data\\WorldMap.dat"},
        {"ranking", "ranking set of a stage (*.rkg)", Make<cRanking>},
        {"boot", "boot choice (user_data\\Boot.dat)", Make<cBootData>, "user_data\\Boot.dat"},
        {"window", "window place and size (user_data\\Window.dat)", Make<cWindowPlacement>, "user_data\\Window.dat"},
        {"palette", "the common palette (data\\CommonPalette.cplt4)", Make<cCommonPalette>, "data\\CommonPalette.cplt4", true},
        {"stage", "a stage file (data\\stg4\\*.stg4_NNN)", Make<cStage>, "data\\stg4\\*.stg4_*", false, LoadStageKind},
        {"replay", "a replay: the stage at the start of the play, the recorded input and the progress (*.rpl4_NNN)",
         Make<cReplayFile>},
    };
    return kinds;
}

const cDataKind* FindDataKind(std::string_view name) {
    // Linear search with exact, case-sensitive comparison, so "Stage" finds nothing and null comes
    // back.
    for (const cDataKind& k : DataKinds())
        if (name == k.szName) return &k;
    return nullptr;
}

bool LoadDataKind(const cDataKind& kind, cDataRecord& rec, std::string_view cp932Path) {
    // The "stage" kind goes to LoadStageKind; every other kind in the table, "system" for example,
    // reads through the record's own LoadFile.
    return kind.pfnLoad ? kind.pfnLoad(rec, cp932Path) : rec.LoadFile(cp932Path);
}

bool SaveDataKind(const cDataKind& kind, cDataRecord& rec, std::string_view cp932Path) {
    // No entry in the table sets a save hook, so every save goes through the record's own
    // SaveFile.
    return kind.pfnSave ? kind.pfnSave(rec, cp932Path) : rec.SaveFile(cp932Path);
}
