#include "saved/replay/replay_file.h"

#include <algorithm>
#include <vector>

#include "base/error_box.h"
#include "base/files.h"
#include "base/log.h"
#include "base/quit.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "platform/service.h"
#include "records/palette_inherit.h"
#include "records/system_data.h"

template class cRecord<cReplayFile>;

namespace {

constexpr int kPathReplayFolder = 46;
constexpr int kExtReplay = 3;
constexpr int kLastNumberedCopy = 999;
// Files after this version end with the progress at the start of the play.
constexpr uint32_t kLastVersionWithoutProgress = 172;

// The start latches follow the progress as a tagged block, written only when
// the try started with a latch: int32 tag "LTCH", int32 count, then per cell
// int32 index and int32 value, by ascending index. A file without it (every
// file without latches, and those of earlier writers) ends as before; the
// readers before the block ignored what follows the progress.
constexpr int32_t kLatchTag = 0x4843544C;  // 'L' 'T' 'C' 'H'

// The latches as written: non-zero, inside the map, one per cell, by cell.
std::vector<cCellLatch> LatchesToWrite(const std::vector<cCellLatch>& latches, long long mapCells) {
    std::vector<cCellLatch> out;
    for (const cCellLatch& l : latches)
        if (l.nValue != 0 && l.nCell >= 0 && l.nCell < mapCells) out.push_back(l);
    std::stable_sort(out.begin(), out.end(),
                     [](const cCellLatch& a, const cCellLatch& b) { return a.nCell < b.nCell; });
    out.erase(std::unique(out.begin(), out.end(),
                          [](const cCellLatch& a, const cCellLatch& b) { return a.nCell == b.nCell; }),
              out.end());
    return out;
}

void SaveStartLatches(cByteWriter& w, const std::vector<cCellLatch>& latches, long long mapCells) {
    const std::vector<cCellLatch> out = LatchesToWrite(latches, mapCells);
    if (out.empty()) return;
    w.WriteInt32(kLatchTag);
    w.WriteInt32(static_cast<int32_t>(out.size()));
    for (const cCellLatch& l : out) {
        w.WriteInt32(l.nCell);
        w.WriteInt32(l.nValue);
    }
}

// The block when the bytes after the progress start with its tag (other
// bytes there are left unread, as they always were). Every count and index
// is checked against the bytes left and the map of the replay's stage; a
// block that breaks the rules of the writer is damaged.
bool LoadStartLatches(cByteReader& r, long long mapCells, std::vector<cCellLatch>& latches) {
    latches.clear();
    cByteReader probe = r;
    if (probe.Left() < 4 || probe.ReadInt32("latch tag") != kLatchTag) return true;
    r = probe;
    const int32_t n = r.ReadCount(8, "start latch count");
    if (!r.ok()) return false;
    if (n == 0 || n > mapCells)
        return r.Failf("start latch count %d for a map of %lld cells", n, mapCells);
    latches.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        cCellLatch l;
        l.nCell = r.ReadInt32("start latch cell");
        l.nValue = r.ReadInt32("start latch value");
        if (!r.ok()) return false;
        if (l.nCell < 0 || l.nCell >= mapCells)
            return r.Failf("start latch of cell %d outside a map of %lld cells", l.nCell, mapCells);
        if (!latches.empty() && l.nCell <= latches.back().nCell)
            return r.Failf("start latch of cell %d after cell %d", l.nCell, latches.back().nCell);
        if (l.nValue == 0) return r.Failf("start latch of cell %d with the value 0", l.nCell);
        latches.push_back(l);
    }
    return true;
}

// The stage file's name without its folders and its extension.
std::string StageFileStem(const std::string& stagePath) {
    std::string name = stagePath;
    ExtractFileNameStr(name);
    RemoveFileExtStr(name);
    return name;
}

class cRealReplayNaming : public IReplayNaming {
public:
    SaveTime Now() override { return LocalSaveTime(); }
    int MakeFileName(std::string& out, const std::string& stagePath, int cleared) override;
};

}  // namespace

IReplayNaming& IReplayNaming::Real() {
    static cRealReplayNaming real;
    return real;
}

int MakeReplayFileName(std::string& out, const std::string& stagePath, int cleared) {
    out.clear();
    return Service<IReplayNaming>::Get().MakeFileName(out, stagePath, cleared);
}

int cRealReplayNaming::MakeFileName(std::string& out, const std::string& stagePath, int cleared) {
    if (stagePath.empty()) return 1;
    const SaveTime t = Service<IReplayNaming>::Get().Now();
    std::string name = g_PathTable.at(kPathReplayFolder);
    name += Format("%04d_%02d%02d_%02d%02d%02d_", t[ST_YEAR], t[ST_MONTH], t[ST_DAY], t[ST_HOUR], t[ST_MINUTE],
                   t[ST_SECOND]);
    name += g_SystemData.m_nReplayNameFormat == 1 ? g_Stage.m_strName : StageFileStem(stagePath);
    AppendStageVariation(name, g_Progress.m_bVariation, g_Progress.m_nVariationVar, g_Progress.m_nVariationValue);
    if (cleared) name += "_CLEAR_";
    name += "." + Format("%s_%u", g_ExtTable.at(kExtReplay).c_str(), kDataVersion);

    std::string chosen = name;
    for (int n = 2; FileExists(chosen) && n <= kLastNumberedCopy; ++n) MakeNumberedCopyNameStr(chosen, name, n);
    ToAbsolutePathStr(chosen);
    out = chosen;
    return 1;
}

int MakeReplayFileName(std::string& out, int previousPlay) {
    const cReplay& replay = previousPlay ? g_ReplayPrev : g_Replay;
    return MakeReplayFileName(out, g_Stage.m_strPath, replay.m_bCleared);
}

void SaveReplayBodies(cByteWriter& w, uint32_t nVersion, cReplay& replay, const cStage& stage,
                      const cStage& startStage, const cGameProgress& progress) {
    stage.SaveWithStartHeader(w, startStage, nVersion);
    replay.SaveAs(w, nVersion);
    if (nVersion > kLastVersionWithoutProgress) {
        // Saving normalises a record; the snapshot itself stays as taken.
        cGameProgress copy(progress);
        copy.SaveAs(w, nVersion);
    }
    // The stage part carries the start copy's size: the map the latches are of.
    SaveStartLatches(w, replay.m_vecStartLatches, startStage.MapCellCount());
}

bool LoadReplayBodies(cByteReader& r, const cLoadContext& ctx, cReplay& replay, cStage& stage, cStage& startStage,
                      cGameProgress& progress) {
    cStage loaded(stage);
    if (!loaded.LoadStageBody(r, ctx)) return false;
    cReplay rec;
    if (!rec.Load(r, ctx)) {
        if (r.ok()) r.Fail("bad replay");
        return false;
    }
    // A file without the progress leaves it as it was.
    cGameProgress prog;
    const bool withProgress = ctx.nVersion > kLastVersionWithoutProgress;
    if (withProgress) {
        prog = progress;
        // The saved charas refer to the replay's own stage palette, not to
        // whatever stage was loaded before.
        const cDefContextScope scope(loaded.Context());
        if (!prog.Load(r, ctx)) {
            if (r.ok()) r.Fail("bad progress");
            return false;
        }
    }
    if (!r.ok()) return false;
    if (!LoadStartLatches(r, loaded.MapCellCount(), rec.m_vecStartLatches)) {
        if (r.ok()) r.Fail("bad start latches");
        return false;
    }
    stage = std::move(loaded);
    startStage.TakeStartCopyOf(stage);
    replay.CopyFrom(rec);
    if (withProgress) progress = std::move(prog);
    return true;
}

int WriteReplayFile(cReplay& replay, const std::string& path, const cStage& stage, const cStage& startStage,
                    const cGameProgress& progress, bool mayReplace) {
    cDataFileOut out;
    SaveReplayBodies(out.Writer(), g_nDataVersion, replay, stage, startStage, progress);
    if (g_bQuit) {
        SetLastDataFileError("not saved: the program is closing");
        return 0;
    }
    std::string folder = path;
    ExtractFileDirStr(folder);
    if (!folder.empty()) platform::MakeDirectory(folder);
    const auto& w = out.Writer();
    if (!platform::WriteNewFile(path, w.Data(), w.Size(), mayReplace, true)) {
        SetLastDataFileError(Format("%s: cannot write the file", path.c_str()));
        return 0;
    }
    return 1;
}

int WriteReplayOf(int previousPlay, const std::string& path, bool mayReplace) {
    if (previousPlay) return WriteReplayFile(g_ReplayPrev, path, g_Stage, g_StageStart, g_ProgressPrevStart, mayReplace);
    return WriteReplayFile(g_Replay, path, g_Stage, g_StageStart, g_ProgressAtStart, mayReplace);
}

int ReadReplayFile(cReplay& replay, const std::string& path, cStage& stage, cStage& startStage,
                   cGameProgress& progress) {
    cDataFileIn in;
    bool ok = in.Open(path);
    if (ok) {
        ok = LoadReplayBodies(in.Reader(), in.Context(), replay, stage, startStage, progress);
        if (!ok) in.Check();
    }
    if (!ok) {
        ReportLogf("%s", LastDataFileError().c_str());
        ErrorBoxf(SJ("リプレイファイル %s の読み込みに失敗しました！").c_str(), path.c_str());
        return 0;
    }
    stage.m_strPath = path;
    return 1;
}

bool cReplayFile::Load(cByteReader& r, const cLoadContext& ctx) {
    return LoadReplayBodies(r, ctx, m_Replay, m_Stage, m_StageStart, m_Progress);
}

void cReplayFile::SaveAs(cByteWriter& w, uint32_t nVersion) {
    SaveReplayBodies(w, nVersion, m_Replay, m_Stage, m_StageStart, m_Progress);
}

void cReplayFile::DumpExtra(cDumper& d) {
    d.Open("stage");
    m_Stage.Dump(d);
    d.Close();
    d.Open("replay");
    m_Replay.Dump(d);
    d.Close();
    d.Open("progress");
    m_Progress.Dump(d);
    d.Close();
    if (!m_Replay.m_vecStartLatches.empty()) {
        d.Open("start latches");
        for (const cCellLatch& l : m_Replay.m_vecStartLatches)
            d.Line("cell " + std::to_string(l.nCell), DumpValue(static_cast<int64_t>(l.nValue)));
        d.Close();
    }
}
