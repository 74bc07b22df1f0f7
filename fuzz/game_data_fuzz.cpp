// Fuzz target over the game folder's data as play uses it: one file of the
// game (by default the demo built beside the executable) is damaged, the
// game is started on one of the five drawing devices, and a stage is
// played from that folder twice, as `tovaro --verify-replay` checks a
// replay, but with the stage's bitmaps loaded and every frame drawn. A
// crash, a sanitizer report, a hang, an allocation over the fuzzer's limit
// or two runs that differ is a finding; a file the player refuses (the
// start-up fails, the stage does not load, a run ends on an error box the
// same way twice) is not.
//
// Input (kHeader bytes, then the replacing bytes):
//   byte 0    the device: Direct3D 16 or 32 bits, DirectDraw 8, 16 or 32
//             bits (modulo 5);
//   byte 1    the stage to play (modulo the number of stages);
//   byte 2    the file to damage, modulo the list: the played stage's file,
//             data\System.dat, the ten database tables, the common palette,
//             the user files (story slot 1, the challenge file, the stage's
//             free-play ranking), then every bitmap that stage loads;
//   byte 3    bits 0-1: the input played (one of four patterns of
//             kPlayFrames frames, 60); bit 7: the bytes replace a cut of the
//             file's bytes (bytes 8-9) instead of as many bytes as they are;
//   bytes 4-7 where in the file (little-endian, modulo its size + 1);
//   bytes 8-9 the cut's length (little-endian);
//   the rest  the replacing bytes (a file may grow past its end).
//
// Each input starts the game as the editor's test play of that stage
// starts it, with "System.ini" asking for the device and no file damaged
// but the chosen one, writes the replay of the input over the stage as it
// loaded, and plays that replay twice from fresh play scenes, as the test
// play would show it (no banner, the condition areas drawn), comparing the
// state hash of every frame of play. The user files are read as the game
// reads them (the slot list and a slot, the challenge file with the
// carry-over of a challenge stage's set-up and clear, the ranking) after the
// start-up, before the runs. The fades take a single step. The work
// is done in a copy of the game folder (the start-up makes the copy the
// working folder, so the fuzzer's corpus folders are given as absolute
// paths); the file damaged by an input is put back before the next.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "app/replay_check.h"
#include "app/scene_manager.h"
#include "base/app_state.h"
#include "base/files.h"
#include "base/main_thread.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "base/thread.h"
#include "records/damaged_files.h"
#include "records/ed_chara.h"
#include "saved/boot_data.h"
#include "saved/carry_over.h"
#include "saved/game_progress.h"
#include "saved/ranking.h"
#include "saved/save_slots.h"
#include "saved/replay/replay.h"
#include "saved/replay/replay_file.h"
#include "fuzz/fuzz_target.h"
#include "media/gfx/dd_state.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "platform/message_box.h"
#include "play/stage_resources.h"
#include "play/stage_setup.h"
#include "records/database.h"
#include "records/stage.h"
#include "records/system_data.h"
#include "records/system_ini.h"

namespace {

constexpr const char* kName = "game_data";
constexpr size_t kHeader = 10;
// Frames of play each run plays (the recorded input's length).
constexpr int kPlayFrames = 60;
// Frames of the scene manager a run may take in all (the fade-in and play):
// a run that has not used up its input by then stops.
constexpr int kSceneFrames = 120;

struct cDevice {
    const char* name;
    int direct3D, bpp;
};
constexpr cDevice kDevices[5] = {
    {"Direct3D 16", 1, 16}, {"Direct3D 32", 1, 32}, {"DirectDraw 8", 0, 8},
    {"DirectDraw 16", 0, 16}, {"DirectDraw 32", 0, 32},
};

// One stretch of input: direction word (1 left, 2 right, 4 up, 8 down),
// button word (bit i is button i) and its frames.
struct cStretch {
    int16_t dir, buttons;
    int32_t frames;
};
const std::vector<cStretch> kPatterns[4] = {
    // Right with jumps and shots.
    {{2, 0, 15}, {2, 1, 5}, {2, 2, 5}, {2, 0, 10}, {2, 3, 5}, {2, 1, 20}},
    // Left, down, up, every button.
    {{1, 0, 10}, {8, 0, 5}, {4, 4, 5}, {0, 0xFF, 10}, {6, 1, 15}, {9, 2, 15}},
    // Nothing held.
    {{0, 0, 60}},
    // Right jumping, then left shooting.
    {{2, 1, 30}, {1, 2, 30}},
};
// A file that an input may damage: its path (CP932, relative to the game
// folder) and its bytes as the game has it.
struct cGameFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

struct cStageEntry {
    std::string path;           // CP932, relative to the game folder
    std::vector<size_t> files;  // into g_Files: the stage's own file first
};

std::vector<cGameFile> g_Files;
std::vector<cStageEntry> g_Stages;
std::vector<size_t> g_SharedFiles;  // System.dat, the tables, the common palette
std::optional<size_t> g_Damaged;    // the file the last input changed
int g_LastIniDevice = -1;
bool g_bVerbose = false;

void ResetStartUp() {
    g_bQuit = 0;
    g_SystemData = cSystemData();
    g_SystemIni = SystemIniData();
    g_BootData = cBootData();
}

// "System.ini" for a device: full screen (8 bits is full screen only),
// unpaced.
void WriteSystemIni(int device) {
    if (device == g_LastIniDevice) return;
    const cDevice& d = kDevices[device];
    const std::string text = "Direct3D=" + std::to_string(d.direct3D) + "\r\nWindowMode=0\r\nBpp=" +
                             std::to_string(d.bpp) + "\r\nVSync=0\r\nExit\r\n";
    if (!platform::WriteFileAtomic("System.ini", text.data(), text.size()))
        FuzzFail(kName, "cannot write System.ini");
    g_LastIniDevice = device;
}

void PutBack() {
    if (!g_Damaged) return;
    const cGameFile& f = g_Files[*g_Damaged];
    if (!platform::WriteFileAtomic(f.path, f.bytes)) FuzzFail(kName, "cannot put back %s", f.path.c_str());
    g_Damaged.reset();
}

size_t AddFile(const std::string& path) {
    for (size_t i = 0; i < g_Files.size(); ++i)
        if (platform::OsPath(g_Files[i].path) == platform::OsPath(path)) return i;
    std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile(path);
    if (!bytes) return SIZE_MAX;
    g_Files.push_back({path, std::move(*bytes)});
    return g_Files.size() - 1;
}

// The bitmap files a stage loads when its play starts (the stage loaded in
// g_Stage): the play's surface table with the stage's backgrounds, the
// dedicated chara, sword and effect bitmaps of the database, and the
// database's pictures.
std::vector<std::string> StageBitmaps() {
    std::vector<std::string> names;
    SetBackgroundFiles(g_Stage.m_vecBackground);
    for (int slot : kPlaySurfaceSlots) names.push_back(BitmapTable[slot].strFileName);
    const cDatabase& db = g_Database;
    for (size_t e = 1; e < db.m_vecBmpCharaExc.size(); ++e) names.push_back(db.m_vecBmpCharaExc[e].m_strFile);
    for (const cDbSwordType& s : db.m_vecSwordType) {
        names.push_back(s.m_strFile);
        names.push_back(s.m_strFile2);
    }
    for (size_t e = 1; e < db.m_vecEffect.size(); ++e) names.push_back(db.m_vecEffect[e].m_strFile);
    for (const auto& p : db.m_vecPicture) names.push_back(p.m_strFile);
    return names;
}

// A game's progress as a story slot and the challenge file hold it: the
// hero's values carried over, with one saved chara.
cGameProgress CarryingProgress() {
    cGameProgress p;
    p.Reset(0);
    p.m_bCarried = 1;
    p.m_vecCarriedItem.assign(kCarryItemCount, 1);
    return p;
}

// The user files as the game reads them: the story slots' list and slot 1,
// the challenge file with the carry-over of a challenge stage's set-up and
// its clear, and the stage's free-play ranking.
void ReadUserFiles() {
    cCheckedVector<cSaveSlotInfo> slots = MakeSlotInfoList(kStorySlotCount);
    ScanStorySlots(slots);
    cGameProgress story;
    story.LoadStorySlot(0);
    cGameProgress challenge;
    if (challenge.LoadChallenge()) {
        cEdChara placed;
        cStage stage;
        ApplyCarryOver(challenge, 0, placed, stage);
        int32_t hp = 0, sp = 0;
        GetCarriedCounters(challenge, 0, hp, sp);
        StoreCarryOver(challenge, 0, placed, hp, sp, 0, 0, 0, stage.m_nTimeLimit, challenge.m_nLives, 1);
    }
    cRanking ranking;
    LoadRanking(ranking, 2, g_Progress.m_strStageBase, 0, 0, 0);
    ForgetDamagedFiles();
}

// Quiet boxes (a damaged file is reported by box on most inputs); shown on
// stderr with TOVARO_FUZZ_VERBOSE set.
int Box(const std::string& text, const std::string&, int type) {
    if (g_bVerbose) std::fprintf(stderr, "tovaro fuzz: game_data: box: %s\n", platform::Cp932ToUtf8(text).c_str());
    return (type & 0xF) == platform::MB_YESNO ? platform::IDNO : platform::IDOK;
}

void Init() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_bVerbose = std::getenv("TOVARO_FUZZ_VERBOSE") != nullptr;
    static platform::cMessageBoxFn box(Box);
    Service<platform::IMessageBox>::Install(&box);
    SetMainThread();
    ClaimGameToken();
    const std::filesystem::path game = FuzzGameDir();
    const std::filesystem::path copy = std::filesystem::path(FuzzWorkDir()) / "game";
    std::error_code ec;
    std::filesystem::remove_all(copy, ec);
    std::filesystem::copy(game, copy, std::filesystem::copy_options::recursive, ec);
    if (ec) FuzzFail(kName, "cannot copy the game folder %s: %s", game.c_str(), ec.message().c_str());
    if (!platform::ChangeDirectory(copy.string())) FuzzFail(kName, "cannot enter %s", copy.c_str());

    std::vector<std::string> stages;
    for (const auto& e : std::filesystem::directory_iterator(copy / "data" / "stg4", ec))
        if (e.is_regular_file() && e.path().extension().string().rfind(".stg4_", 0) == 0)
            stages.push_back(e.path().filename().string());
    std::sort(stages.begin(), stages.end());
    if (stages.empty()) FuzzFail(kName, "no stage in %s", game.c_str());

    for (int index : {int(PATH_SYSTEM), int(PATH_DB_ANIMESET), int(PATH_DB_ANIME), int(PATH_DB_BMP_CHARAEXC),
                      int(PATH_DB_SWORDTYPE), int(PATH_DB_EFFECT), int(PATH_DB_CHARAEFFECT), int(PATH_DB_SCREFFECT),
                      int(PATH_DB_PICTURE), int(PATH_DB_SOUND), int(PATH_DB_BGM), int(PATH_COMMONPALETTE)}) {
        const size_t f = AddFile(g_PathTable[index]);
        if (f == SIZE_MAX) FuzzFail(kName, "the game has no %s", g_PathTable[index].c_str());
        g_SharedFiles.push_back(f);
    }
    // Each stage loaded once, on the game as it is, for its bitmaps.
    WriteSystemIni(1);
    ResetStartUp();
    platform::FakeClock clock;
    if (!AppInit("", 0)) FuzzFail(kName, "the game does not start");
    // The user files, written as the game writes them.
    std::string slot;
    StorySlotFileName(slot, 0);
    cGameProgress carrying = CarryingProgress();
    if (!carrying.SaveFile(slot) || !carrying.SaveFile(g_PathTable[PATH_CHALLENGE_FILE]))
        FuzzFail(kName, "cannot write the user files: %s", LastDataFileError().c_str());
    for (const std::string& path : {slot, g_PathTable[PATH_CHALLENGE_FILE]}) g_SharedFiles.push_back(AddFile(path));
    for (const std::string& s : stages) {
        cStageEntry entry;
        entry.path = "data\\stg4\\" + platform::Utf8ToCp932(s);
        if (!StartStageFile(entry.path, 0)) FuzzFail(kName, "the stage %s does not load", s.c_str());
        entry.files.push_back(AddFile(entry.path));
        entry.files.insert(entry.files.end(), g_SharedFiles.begin(), g_SharedFiles.end());
        std::string ranking;
        cRanking empty;
        if (!MakeRankingFileName(ranking, 2, g_Progress.m_strStageBase, 0, 0, 0) ||
            !SaveRanking(empty, 2, g_Progress.m_strStageBase, 0, 0, 0))
            FuzzFail(kName, "cannot write the ranking of %s", s.c_str());
        entry.files.push_back(AddFile(ranking));
        for (const std::string& name : StageBitmaps()) {
            if (IsEmptyName(name) || !platform::PathExists(name)) continue;
            const size_t f = AddFile(name);
            if (f != SIZE_MAX && std::find(entry.files.begin(), entry.files.end(), f) == entry.files.end())
                entry.files.push_back(f);
        }
        g_Stages.push_back(std::move(entry));
    }
    AppEnd();
    ResetStartUp();
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// The file with the input's bytes in place of part of it.
std::vector<uint8_t> Damage(const std::vector<uint8_t>& file, const uint8_t* data, size_t size) {
    const uint8_t* bytes = data + kHeader;
    const size_t count = size - kHeader;
    const size_t at = Le32(data + 4) % (file.size() + 1);
    const size_t cut = (data[3] & 0x80) ? std::min<size_t>(data[8] | data[9] << 8, file.size() - at) : count;
    std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), bytes, bytes + count);
    if (at + cut < file.size()) out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(at + cut), file.end());
    return out;
}

// The replay of the pattern over the stage in g_Stage.
bool WriteReplay(int pattern, const std::string& path) {
    cReplay replay;
    replay.m_nSeed = 42;
    int frames = 0;
    for (const cStretch& s : kPatterns[pattern]) {
        replay.m_vecDirWords.push_back(s.dir);
        replay.m_vecButtonWords.push_back(s.buttons);
        replay.m_vecDirRuns.push_back(s.frames);
        replay.m_vecButtonRuns.push_back(s.frames);
        frames += s.frames;
    }
    if (frames != kPlayFrames) FuzzFail(kName, "input pattern %d lasts %d frames", pattern, frames);
    return WriteReplayFile(replay, path, g_Stage, g_StageStart, g_Progress, true) != 0;
}

std::string Describe(const ReplayRun& r) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%zu frames of play, %d scene frames, ended by %s%s", r.hashes.size(),
                  r.sceneFrames, ReplayEndingName(r.ending), r.error ? " on an error" : "");
    return buf + (r.error ? ": " + platform::Cp932ToUtf8(r.reason) : std::string());
}

void Run(const uint8_t* data, size_t size) {
    if (size < kHeader || g_Stages.empty()) return;
    const int device = data[0] % 5;
    const cStageEntry& stage = g_Stages[data[1] % g_Stages.size()];
    const cGameFile& file = g_Files[stage.files[data[2] % stage.files.size()]];
    const int pattern = data[3] & 3;

    PutBack();
    WriteSystemIni(device);
    const std::vector<uint8_t> damaged = Damage(file.bytes, data, size);
    if (damaged != file.bytes) {
        g_Damaged = static_cast<size_t>(&file - g_Files.data());
        if (!platform::WriteFileAtomic(file.path, damaged)) FuzzFail(kName, "cannot write %s", file.path.c_str());
    }

    ResetStartUp();
    // The start-up's waits and the stage loader's pass at once.
    platform::FakeClock clock;
    const std::string replayPath = FuzzWorkDir() + "/in.rpl4_1000";
    bool played = false;
    ReplayRun first, second;
    g_bEditorTest = 1;
    if (AppInit(stage.path, 1) && !g_bQuit) {
        ReadUserFiles();
        g_SceneState.m_nFadeSpeed = 255;
        if (!WriteReplay(pattern, replayPath))
            FuzzFail(kName, "%s, %s damaged: the replay of the stage cannot be written (%s)", kDevices[device].name,
                     file.path.c_str(), LastDataFileError().c_str());
        if (!PlayReplayRun(replayPath, first, kSceneFrames, true) ||
            !PlayReplayRun(replayPath, second, kSceneFrames, true))
            FuzzFail(kName, "%s, %s damaged: the replay of a stage that loaded cannot be read", kDevices[device].name,
                     file.path.c_str());
        played = true;
    }
    AppEnd();
    g_bQuit = 0;
    g_bEditorTest = 0;
    g_bFreeStage = 0;
    g_bSinglePlay = 0;
    if (!played) return;  // refused
    const long long d = FirstDifference(first.hashes, second.hashes);
    if (d >= 0 || first.ending != second.ending || first.error != second.error || first.reason != second.reason ||
        first.sceneFrames != second.sceneFrames)
        FuzzFail(kName, "%s, stage %s, %s damaged: the runs differ (first at frame of play %lld)\n  first:  %s\n  second: %s",
                 kDevices[device].name, stage.path.c_str(), file.path.c_str(), d + 1, Describe(first).c_str(),
                 Describe(second).c_str());
    if (g_bVerbose)
        std::fprintf(stderr, "tovaro fuzz: game_data: %s, stage %s, %s: %s\n", kDevices[device].name,
                     stage.path.c_str(), file.path.c_str(), Describe(first).c_str());
}

std::vector<uint8_t> Seed(int device, int stage, int file, int flags, uint32_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> s = {uint8_t(device), uint8_t(stage), uint8_t(file), uint8_t(flags),
                              uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16), uint8_t(at >> 24), 0, 0};
    s.insert(s.end(), bytes.begin(), bytes.end());
    return s;
}

void Seeds(const std::string&, std::vector<FuzzSeed>& out) {
    // One seed a device, each damaging another kind of file a little (the
    // file indexes: 0 the stage, 1 System.dat, 2..11 the tables (7 and 8
    // the chara and screen effects), 12 the common palette, 13 story slot
    // 1, 14 the challenge file, 15 the ranking, 16 on the stage's bitmaps).
    out.emplace_back("d3d16-stage", Seed(0, 0, 0, 0, 0, {}));
    out.emplace_back("d3d32-system", Seed(1, 1, 1, 1, 200, {0x01}));
    out.emplace_back("dd8-bmp-charaexc", Seed(2, 2, 4, 2, 40, {0x02, 0x00}));
    out.emplace_back("dd16-palette", Seed(3, 3, 12, 3, 64, {0x00}));
    out.emplace_back("dd32-bitmap", Seed(4, 4, 17, 0, 1100, {0x11, 0x22, 0x33}));
    // The demo's first chara effect (counted, kind 1) from INT32_MIN to 1
    // (its start and end at bytes 56..63), and its first screen effect made
    // a counted one (kind 4, bytes 48..) from INT32_MIN to 1.
    out.emplace_back("d3d32-charaeffect-ends", Seed(1, 0, 7, 0, 56, {0x00, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00}));
    out.emplace_back("d3d32-screffect-ends", Seed(1, 1, 8, 0, 48, {0x04, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00,
                                                                    0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0x00}));
    // User files: a story slot with a byte changed, the challenge file cut
    // right after its saved-chara count, a ranking cut short.
    out.emplace_back("d3d32-story-slot", Seed(1, 2, 13, 0, 40, {0xFF}));
    cGameProgress carrying = CarryingProgress();
    const std::vector<uint8_t> one = carrying.SaveBytes();
    carrying.m_vecSavedChara.clear();
    const std::vector<uint8_t> none = carrying.SaveBytes();
    const auto count =
        static_cast<uint32_t>(std::mismatch(one.begin(), one.end(), none.begin(), none.end()).first - one.begin());
    std::vector<uint8_t> cut = Seed(1, 3, 14, 0x80, count + 4, {});
    cut[8] = cut[9] = 0xFF;
    out.emplace_back("d3d32-challenge-cut-after-saved-charas", cut);
    std::vector<uint8_t> ranking = Seed(1, 4, 15, 0x80, 20, {});
    ranking[8] = 0xFF;
    out.emplace_back("d3d32-ranking-cut", ranking);
}

const cFuzzTarget kTarget{kName, Init, Run, Seeds};
const cFuzzTargetRegistration kRegistration(kTarget);

}  // namespace
