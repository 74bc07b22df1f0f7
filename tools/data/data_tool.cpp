// tovaro-data: loads, resaves, dumps and checks the data files of a game
// folder the way the player reads them: against the game's database, system
// data, common palette and world map (those of the current folder, or of
// --game DIR; the program's defaults where the folder has none).
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_init.h"
#include "base/files.h"
#include "base/system_report.h"
#include "base/version.h"
#include "records/system_ini.h"
#include "saved/world_map.h"
#include "media/gfx/dd_state.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "platform/message_box.h"
#include "records/common_palette.h"
#include "tools/data/data_kinds.h"
#include "records/database.h"
#include "records/ed_flow_refs.h"
#include "records/system_data.h"
#include "saved/ranking.h"
#include "saved/replay/replay_file.h"
#include "saved/save_slots.h"
#include "records/stage.h"

namespace {

void PrintHelp(FILE* out) {
    std::fprintf(out,
                 "usage:\n"
                 "  tovaro-data [--game DIR] resave KIND IN OUT   load IN as the player does and save it at version %u\n"
                 "  tovaro-data [--game DIR] dump KIND FILE       print FILE with field names\n"
                 "  tovaro-data check GAME_DIR                    load every data and user file of a game folder (save\n"
                 "                                                slots, options, rankings, replays...), report problems\n"
                 "  tovaro-data [--game DIR] widen IN OUT CELLS   copy the replay IN to OUT with its stage CELLS cells\n"
                 "                                                wide (empty cells on the right): a wide stage to time\n"
                 "                                                tovaro --verify-replay on\n"
                 "  tovaro-data --help, -h                        this text\n"
                 "  tovaro-data --version                         the program's name and version\n"
                 "A file is read against the game it belongs to: the database, system data, common palette\n"
                 "and world map of the current folder, or of the game folder DIR (the program's defaults\n"
                 "for those the folder does not have).\n"
                 "kinds:\n",
                 kDataVersion);
    for (const cDataKind& k : DataKinds()) std::fprintf(out, "  %-12s %s\n", k.szName, k.szSummary);
}

int Fail(const std::string& cp932Text) {
    std::fprintf(stderr, "tovaro-data: %s\n", platform::Cp932ToUtf8(cp932Text).c_str());
    return 1;
}

const cDataKind* KindOrFail(const char* name) {
    const cDataKind* kind = FindDataKind(name);
    if (!kind) std::fprintf(stderr, "tovaro-data: unknown kind \"%s\" (see --help)\n", name);
    return kind;
}

// Command-line paths are host (UTF-8) text; data paths are CP932.
std::string ArgPath(const char* arg) { return platform::Utf8ToCp932(arg); }

// Runs a read or a write of the file `path`. A file whose sizes ask for more
// memory than there is fails in the containers (bad_alloc, length_error):
// that is this file's failure, named like any other in LastDataFileError().
bool Guarded(const std::string& path, const std::function<bool()>& io) {
    const char* what = nullptr;
    try {
        return io();
    } catch (const std::bad_alloc&) {
        what = "bad_alloc";
    } catch (const std::length_error&) {
        what = "length_error";
    }
    SetLastDataFileError(path + ": not enough memory to read or write it (" + what + ")");
    return false;
}

bool LoadKind(const cDataKind& kind, cDataRecord& rec, const std::string& path) {
    return Guarded(path, [&] { return LoadDataKind(kind, rec, path); });
}

bool SaveKind(const cDataKind& kind, cDataRecord& rec, const std::string& path) {
    return Guarded(path, [&] { return SaveDataKind(kind, rec, path); });
}

// The tool shows nothing and asks no display: a window place read from a
// file is kept as it is (but for a negative one, which the player never
// keeps either), not clamped to a screen that a display would give.
class cNoDisplayScreen : public IScreen {
public:
    void Size(int& width, int& height) override { width = height = INT32_MAX; }
    void FullScreenClientSize(int& width, int& height) override { width = height = INT32_MAX; }
    int DesktopBitsPerPixel() override { return 32; }
};

// A box that answers at once, for reads whose failures the tool names itself.
platform::IMessageBox& QuietBoxes() {
    static platform::cMessageBoxFn quiet([](const std::string&, const std::string&, int) { return platform::IDOK; });
    return quiet;
}

// The game the files belong to, loaded as the player's start-up loads it:
// the database (the default one when the folder has none) with its checks,
// then the system data, the world map and the common palette where the
// folder has them. A part that cannot be read is named on stderr when
// `warn` is set, and its defaults stay.
void LoadGameContext(bool warn) {
    // Without warnings the records' own failure boxes are quiet as well.
    std::optional<ServiceScope<platform::IMessageBox>> silence;
    if (!warn) silence.emplace(QuietBoxes());
    auto warning = [&](const std::string& cp932Text) {
        if (warn) std::fprintf(stderr, "tovaro-data: warning: %s\n", platform::Cp932ToUtf8(cp932Text).c_str());
    };
    bool bAnyTable = false;
    for (int i = PATH_DB_ANIMESET; i <= PATH_DB_BGM; i += 2) bAnyTable = bAnyTable || FileExists(g_PathTable[i]);
    if (bAnyTable && !Guarded("the database", [] { return LoadDatabase(g_Database); })) {
        warning("the game's database cannot be read; the default database is used");
        g_Database.MakeDefaults();
    }
    g_Database.MakeWorkingCopies();
    InstallDatabaseChecks();
    auto load = [&](cDataRecord& rec, int pathIndex) {
        const std::string& path = g_PathTable[pathIndex];
        if (FileExists(path) && !Guarded(path, [&] { return rec.LoadFile(path); }))
            warning(LastDataFileError() + " (the defaults are used)");
    };
    load(g_SystemData, PATH_SYSTEM);
    // Flows marked for test plays are kept or dropped as the player's
    // start-up decides for this game (the tool is no editor's test play):
    // every palette and stage read from here on, and so what resave writes.
    SetTestPlayFlowPolicy(false, g_SystemData.m_bKeepFlaggedFlows != 0);
    load(g_WorldMap, PATH_WORLDMAP);
    load(g_CommonPalette, PATH_COMMONPALETTE);
}

int Resave(const char* kindName, const std::string& in, const std::string& out) {
    const cDataKind* kind = KindOrFail(kindName);
    if (!kind) return 1;
    auto rec = kind->pfnMake();
    if (!LoadKind(*kind, *rec, in)) return Fail(LastDataFileError());
    if (!SaveKind(*kind, *rec, out)) return Fail(LastDataFileError());
    return 0;
}

int Dump(const char* kindName, const std::string& file) {
    const cDataKind* kind = KindOrFail(kindName);
    if (!kind) return 1;
    auto rec = kind->pfnMake();
    if (!LoadKind(*kind, *rec, file)) return Fail(LastDataFileError());
    std::printf("%s: %s, file version %u\n", platform::Cp932ToUtf8(file).c_str(), kind->szName, g_nFileVersion);
    std::fputs(rec->DumpText().c_str(), stdout);
    return 0;
}

// A copy of a replay whose stage (at the start and as played) is wider.
int Widen(const std::string& in, const std::string& out, const char* cellsArg) {
    char* end = nullptr;
    errno = 0;
    const long long cells = std::strtoll(cellsArg, &end, 10);
    // Cells are 32 dots: the stage's width in dots stays an int32.
    if (end == cellsArg || *end != '\0' || errno != 0 || cells < 1 || cells > INT32_MAX / 32) {
        std::fprintf(stderr, "tovaro-data: the width must be a number of cells from 1 to %d, not %s\n",
                     INT32_MAX / 32, cellsArg);
        return 1;
    }
    const cDataKind* kind = KindOrFail("replay");
    if (!kind) return 1;
    auto rec = kind->pfnMake();
    if (!LoadKind(*kind, *rec, in)) return Fail(LastDataFileError());
    auto& replay = static_cast<cReplayFile&>(*rec);
    for (cStage* stage : {&replay.m_Stage, &replay.m_StageStart}) {
        if (stage->m_nWidth > cells) {
            std::fprintf(stderr, "tovaro-data: the stage is %d cells wide already, more than %lld\n",
                         static_cast<int>(stage->m_nWidth), cells);
            return 1;
        }
        stage->m_nWidth = static_cast<int32_t>(cells);
    }
    if (!SaveKind(*kind, *rec, out)) return Fail(LastDataFileError());
    return 0;
}

std::string LowerKey(const std::string& cp932Path) {
    std::string k = cp932Path;
    for (char& c : k)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
}

// The user's files that no kind above names (save slots, challenge, rankings
// and replays), each read by the player's own reader of it: a file the
// player would not read whole is named. Missing ones are no problem.
void CheckUserFiles(std::set<std::string>& checked, int& nFiles,
                    const std::function<void(const std::string&)>& problem) {
    auto read = [&](const std::string& path, const char* what, const std::function<bool()>& whole) {
        if (!checked.insert(LowerKey(path)).second) return;
        ++nFiles;
        if (!Guarded(path, whole)) problem(std::string(what) + ": " + LastDataFileError());
    };
    for (int n = 0; n < kStorySlotCount; ++n) {
        std::string slot;
        StorySlotFileName(slot, n);
        if (!platform::PathExists(slot)) continue;
        // A story starts only from a slot read whole.
        read(slot, "save slot", [&] { return cGameProgress().LoadFile(slot); });
    }
    const std::string& challenge = g_PathTable.at(PATH_CHALLENGE_FILE);
    if (platform::PathExists(challenge))
        read(challenge, "challenge", [&] {
            return cGameProgress().LoadFileAsFarAsItGoes(challenge) == cDataRecord::FileRead::Whole;
        });
    for (int folder : {PATH_USER_STORY, PATH_USER_CHALLENGE, PATH_USER_FREE}) {
        std::vector<std::string> rankings;
        ListFiles(rankings, g_PathTable.at(folder), g_ExtTable.at(EXT_RKG));
        for (const std::string& path : rankings)
            read(path, "ranking", [&] {
                return cRanking().LoadFileAsFarAsItGoes(path) == cDataRecord::FileRead::Whole;
            });
    }
    std::vector<std::string> replays;
    ListFiles(replays, g_PathTable.at(PATH_USER_RPL4), g_ExtTable.at(EXT_RPL4) + "*");
    // The player's replay reader says a failure in a box too: the line here
    // is enough.
    const ServiceScope<platform::IMessageBox> silence(QuietBoxes());
    for (const std::string& path : replays)
        read(path, "replay", [&] {
            cReplay replay;
            cStage stage, startStage;
            cGameProgress progress;
            return ReadReplayFile(replay, path, stage, startStage, progress) != 0;
        });
}

int Check(const char* gameDir) {
    if (!platform::ChangeDirectory(gameDir)) {
        std::fprintf(stderr, "tovaro-data: cannot enter the game folder %s\n", gameDir);
        return 1;
    }
    // The kinds below report the parts that cannot be read.
    LoadGameContext(false);
    int nFiles = 0, nProblems = 0;
    auto problem = [&](const std::string& cp932Line) {
        ++nProblems;
        std::printf("%s\n", platform::Cp932ToUtf8(cp932Line).c_str());
    };
    std::set<std::string> checked;
    for (const cDataKind& kind : DataKinds()) {
        if (!kind.szGameFiles) continue;
        const std::string pattern = kind.szGameFiles;
        const size_t slash = pattern.find_last_of('\\');
        const std::string folder = slash == std::string::npos ? std::string(".") : pattern.substr(0, slash);
        const std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        int nFound = 0;
        for (const platform::DirEntry& e : platform::ListDir(folder, name)) {
            if (e.isDir) continue;
            ++nFound;
            const std::string path = folder == "." ? e.name : folder + "\\" + e.name;
            if (!checked.insert(LowerKey(path)).second) continue;
            ++nFiles;
            auto rec = kind.pfnMake();
            if (!LoadKind(kind, *rec, path))
                problem(std::string(kind.szName) + ": " + LastDataFileError());
        }
        if (nFound == 0 && kind.bRequired && !checked.count(LowerKey(pattern))) {
            problem(std::string(kind.szName) + ": missing " + pattern);
            checked.insert(LowerKey(pattern));
        }
    }
    CheckUserFiles(checked, nFiles, problem);
    // The start-up's files that no kind reads yet: a data file of a version
    // this program reads.
    for (const std::string& path : StartUpDataFiles()) {
        if (checked.count(LowerKey(path))) continue;
        if (!platform::PathExists(path)) {
            problem(path + ": missing");
            continue;
        }
        ++nFiles;
        cDataFileIn in;
        if (!Guarded(path, [&] { return in.Open(path); })) problem(path + ": " + LastDataFileError());
    }
    // System.ini: over the system data's setting defaults, as the start-up reads it.
    cSystemData systemData;
    Guarded(g_PathTable[PATH_SYSTEM], [&] { return systemData.LoadFile(g_PathTable[PATH_SYSTEM]); });
    SystemIniData ini;
    SetSystemIniDefaults(ini, systemData.m_vecSettings);
    if (platform::PathExists("System.ini")) {
        ++nFiles;
        if (!Guarded("System.ini", [&] { return LoadSystemIni("System.ini", ini, systemData.m_vecSettings); })) {
            problem("System.ini: cannot be read or does not end with a line \"Exit\" (the defaults are used)");
            SetSystemIniDefaults(ini, systemData.m_vecSettings);
        }
    }
    if (!ini.FreeStage.empty()) {
        std::string stage = ini.FreeStage;
        FindLatestNumberedFileStr(stage, ini.FreeStage, g_ExtTable[EXT_STG4].c_str(), 1000);
        if (!FileExists(stage)) problem("System.ini: FreeStage names a missing stage " + stage);
    }
    // Pictures the bitmap table cannot do without.
    std::set<std::string> pictures;
    for (const BMPSLOT& slot : BitmapTable) {
        if (slot.bOptional || slot.strFileName.empty() || IsEmptyName(slot.strFileName)) continue;
        if (!pictures.insert(LowerKey(slot.strFileName)).second) continue;
        if (platform::PathExists(slot.strFileName))
            ++nFiles;
        else
            problem(slot.strFileName + ": missing picture");
    }
    std::printf("%d file(s) read, %d problem(s)\n", nFiles, nProblems);
    return nProblems == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    g_nDataVersion = kDataVersion;
    g_bStripCR = 1;  // as the player's start-up sets it
    // A failure the records would show in a box is a line on stderr here.
    static platform::cMessageBoxFn toStderr([](const std::string& text, const std::string&, int type) {
        std::fprintf(stderr, "tovaro-data: %s\n", platform::Cp932ToUtf8(text).c_str());
        return (type & 0xF) == platform::MB_YESNO ? platform::IDNO : platform::IDOK;
    });
    Service<platform::IMessageBox>::Install(&toStderr);
    static cNoDisplayScreen noDisplay;
    Service<IScreen>::Install(&noDisplay);
    std::vector<const char*> args;
    const char* gameDir = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            PrintHelp(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("tovaro-data (%s) %s, game data version %u\n", kProgramName, kProgramVersion, kDataVersion);
            return 0;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--game") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tovaro-data: --game needs a game folder\n");
                PrintHelp(stderr);
                return 2;
            }
            gameDir = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "tovaro-data: unknown option %s\n", argv[i]);
            PrintHelp(stderr);
            return 2;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (args.empty()) {
        PrintHelp(stderr);
        return 1;
    }
    const std::string_view cmd = args[0];
    if (cmd == "help") {
        PrintHelp(stdout);
        return 0;
    }
    if (cmd == "check" && args.size() == 2 && !gameDir) return Check(args[1]);
    const bool bResave = cmd == "resave" && args.size() == 4;
    const bool bDump = cmd == "dump" && args.size() == 3;
    const bool bWiden = cmd == "widen" && args.size() == 4;
    if (!bResave && !bDump && !bWiden) {
        std::fprintf(stderr, "tovaro-data: bad command line (see --help)\n");
        return 1;
    }
    // The files named are where the user is; the game may be elsewhere.
    std::vector<std::string> files;
    for (size_t i = bWiden ? 1 : 2; i < args.size() - (bWiden ? 1 : 0); ++i) {
        std::string path = args[i];
        if (gameDir) {
            std::error_code ec;
            const std::filesystem::path abs = std::filesystem::absolute(path, ec);
            if (!ec) path = abs.string();
        }
        files.push_back(ArgPath(path.c_str()));
    }
    if (gameDir && !platform::ChangeDirectory(gameDir)) {
        std::fprintf(stderr, "tovaro-data: cannot enter the game folder %s\n", gameDir);
        return 1;
    }
    LoadGameContext(true);
    if (bResave) return Resave(args[1], files[0], files[1]);
    if (bWiden) return Widen(files[0], files[1], args[3]);
    return Dump(args[1], files[0]);
}
