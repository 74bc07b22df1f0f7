// tovaro-data as people and scripts use it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "platform/fs.h"
#include "records/common_palette.h"
#include "records/cond.h"
#include "records/ed_flow_refs.h"
#include "records/stage.h"
#include "records/system_data.h"
#include "tools/data/data_kinds.h"
#include "records/ed_chara.h"
#include "records/ed_flow.h"
#include "records/ed_move.h"
#include "saved/replay/replay_file.h"
#include "tests/records/test_util.h"
#include "tests/support/run_tool.h"

namespace {

using tool_test::RunResult;
using tool_test::RunTool;
using tool_test::WriteBytes;

std::vector<uint8_t> ReadBytes(const std::string& path) {
    auto b = platform::ReadWholeFile(path);
    return b ? *b : std::vector<uint8_t>{};
}

TEST(DataTool, HelpListsEveryKind) {
    const RunResult r = RunTool("--help");
    EXPECT_EQ(r.status, 0);
    for (const cDataKind& k : DataKinds()) EXPECT_NE(r.output.find(k.szName), std::string::npos) << k.szName;
    EXPECT_NE(r.output.find("resave KIND IN OUT"), std::string::npos);
    // Kinds are told in the user's words, not by the program's class names.
    for (const char* inner : {" cEd", "(cGame", " cCond", " cKeyCond", "version word"})
        EXPECT_EQ(r.output.find(inner), std::string::npos) << inner;
    EXPECT_EQ(RunTool("").status, 1);
    EXPECT_EQ(RunTool("resave cond onlyone").status, 1);
}

TEST(DataTool, ResaveEveryKindAtTheCurrentVersion) {
    rec_test::ScratchDir dir;
    for (const cDataKind& k : DataKinds()) {
        auto rec = k.pfnMake();
        rec->StripCR();  // the tool reads as the player does, without CRs
        const std::string in = dir.File(std::string(k.szName) + ".in");
        const std::string out = dir.File(std::string(k.szName) + ".out");
        WriteBytes(in, rec->SaveBytes());
        const RunResult r = RunTool(std::string("resave ") + k.szName + " " + in + " " + out);
        EXPECT_EQ(r.status, 0) << k.szName << ": " << r.output;
        EXPECT_EQ(ReadBytes(out), ReadBytes(in)) << k.szName;
    }
}

TEST(DataTool, ResaveUpgradesOldFiles) {
    rec_test::ScratchDir dir;
    cEdMove old;
    old.m_nAnime = 1;
    WriteBytes(dir.File("m.in"), old.SaveBytesAs(829));
    ASSERT_EQ(RunTool("resave move " + dir.File("m.in") + " " + dir.File("m.out")).status, 0);
    cEdMove expected;
    ASSERT_TRUE(expected.LoadBytes(old.SaveBytesAs(829), "m"));
    EXPECT_EQ(expected.m_nAnime, 2);
    EXPECT_EQ(ReadBytes(dir.File("m.out")), expected.SaveBytes());
}

TEST(DataTool, RefusedFilesGiveOneLineAndNoOutput) {
    rec_test::ScratchDir dir;
    cCond c;
    const auto valid = c.SaveBytes();
    auto newer = rec_test::FileOf(1001, std::vector<uint8_t>(valid.begin() + 4, valid.end()));
    const std::vector<uint8_t> cut(valid.begin(), valid.end() - 3);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    for (const Case& cs : {Case{"newer", newer}, Case{"truncated", cut}}) {
        const std::string in = dir.File(std::string(cs.what) + ".in");
        const std::string out = dir.File(std::string(cs.what) + ".out");
        WriteBytes(in, cs.bytes);
        const RunResult r = RunTool("resave cond " + in + " " + out);
        EXPECT_EQ(r.status, 1) << cs.what;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_NE(r.output.find(in), std::string::npos) << r.output;
        EXPECT_FALSE(platform::PathExists(out)) << cs.what;
    }
    const RunResult missing = RunTool("resave cond " + dir.File("none") + " " + dir.File("none.out"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(RunTool("resave nosuchkind " + dir.File("none") + " " + dir.File("x")).status, 1);
}

// Flows marked for test plays are read as the player reads them for the
// game named by --game: kept when its system data keeps them, dropped
// otherwise; a resaved stage or common palette holds what was read.
TEST(DataTool, ResaveKeepsTestPlayFlowsWhereTheGameKeepsThem) {
    struct Case {
        int keep;
        size_t flows;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}}) {
        SCOPED_TRACE(c.keep);
        rec_test::ScratchDir dir;
        std::filesystem::create_directories(dir.Path() / "game" / "data");
        cSystemData system;
        system.StripCR();
        system.m_bKeepFlaggedFlows = c.keep;
        WriteBytes(dir.File("game/data/System.dat"), system.SaveBytes());
        cEdFlow flagged, plain;
        flagged.m_bTestPlayOnly = 1;
        flagged.m_nId = 7;
        plain.m_nId = 8;
        SetTestPlayFlowPolicy(false, true);  // the fixtures are written whole
        cCommonPalette palette;
        palette.StripCR();
        palette.m_vecCharaPalette.at(0).m_vecFlow = {flagged, plain};
        WriteBytes(dir.File("palette.in"), palette.SaveBytes());
        cStage stage;
        stage.StripCR();
        stage.m_vecCharaPalette.resize(1);
        stage.m_vecCharaPalette[0].m_vecFlow = {flagged, plain};
        WriteBytes(dir.File("stage.in"), stage.SaveBytes());
        for (const char* kind : {"palette", "stage"}) {
            SCOPED_TRACE(kind);
            const std::string in = dir.File(std::string(kind) + ".in"), out = dir.File(std::string(kind) + ".out");
            const RunResult r = RunTool("--game " + dir.File("game") + " resave " + kind + " " + in + " " + out);
            ASSERT_EQ(r.status, 0) << r.output;
            std::unique_ptr<cDataRecord> back = FindDataKind(kind)->pfnMake();
            ASSERT_TRUE(back->LoadBytes(ReadBytes(out), out)) << LastDataFileError();
            const auto& flows = std::string(kind) == "palette"
                                    ? static_cast<cCommonPalette&>(*back).m_vecCharaPalette.at(0).m_vecFlow
                                    : static_cast<cStage&>(*back).m_vecCharaPalette.at(0).m_vecFlow;
            ASSERT_EQ(flows.size(), c.flows);
            EXPECT_EQ(flows.back().m_nId, 8);
        }
        SetTestPlayFlowPolicy(false, false);
    }
}

TEST(DataTool, DumpPrintsFieldNames) {
    rec_test::ScratchDir dir;
    cCondList l;
    l.m_vecCond.resize(1);
    l.m_vecCond[0].m_nValue = 77;
    WriteBytes(dir.File("l"), l.SaveBytes());
    const RunResult r = RunTool("dump condlist " + dir.File("l"));
    EXPECT_EQ(r.status, 0);
    for (const char* needle : {"file version 1000", "m_nCondMode = 0", "m_vecCond (1):", "m_nValue = 77"})
        EXPECT_NE(r.output.find(needle), std::string::npos) << needle << "\n" << r.output;
}

TEST(DataTool, CheckNeedsAFolder) {
    rec_test::ScratchDir dir;
    // An empty folder is no game: the required system data is named.
    const RunResult empty = RunTool("check " + dir.Path().string());
    EXPECT_EQ(empty.status, 1) << empty.output;
    EXPECT_NE(empty.output.find("System.dat"), std::string::npos) << empty.output;
    EXPECT_EQ(RunTool("check " + dir.File("missing")).status, 1);
}

// A replay made wider for timing the replay check: both stage copies take
// the width; a width that is no number of cells, too large for the stage's
// dots, or narrower than the stage is refused with a line and no file.
TEST(DataTool, WidenGivesTheReplaysStageMoreCells) {
    rec_test::ScratchDir dir;
    cReplayFile replay;
    replay.m_Stage.m_nWidth = replay.m_StageStart.m_nWidth = 20;
    replay.m_Stage.m_nHeight = replay.m_StageStart.m_nHeight = 15;
    replay.StripCR();
    WriteBytes(dir.File("r.in"), replay.SaveBytes());
    const RunResult r = RunTool("widen " + dir.File("r.in") + " " + dir.File("r.out") + " 20000");
    ASSERT_EQ(r.status, 0) << r.output;
    cReplayFile wide;
    ASSERT_TRUE(wide.LoadBytes(ReadBytes(dir.File("r.out")), "r"));
    EXPECT_EQ(wide.m_Stage.m_nWidth, 20000);
    EXPECT_EQ(wide.m_StageStart.m_nWidth, 20000);
    EXPECT_EQ(wide.m_Stage.m_nHeight, 15);
    for (const char* width : {"0", "-5", "abc", "12x", "67108864", "99999999999999999999", "10"}) {
        const RunResult bad = RunTool("widen " + dir.File("r.in") + " " + dir.File("bad.out") + " " + width);
        EXPECT_NE(bad.status, 0) << width;  // "-5" reads as an unknown option
        EXPECT_NE(bad.output.find("tovaro-data: "), std::string::npos) << width << ": " << bad.output;
        EXPECT_FALSE(platform::PathExists(dir.File("bad.out"))) << width;
    }
}

// A common palette whose charas 2..n each take the flows of chara 1 (the
// flows group, 36): a small file whose inherited copies ask for about
// n x flows x the size of a flow in memory.
cCommonPalette PaletteThatGrows(int charas, int flows) {
    cCommonPalette pal;
    pal.m_vecCharaPalette.assign(static_cast<size_t>(charas) + 1, cEdChara());
    pal.m_vecCharaPalette[1].m_vecFlow.assign(static_cast<size_t>(flows), cEdFlow());
    for (cEdFlow& f : pal.m_vecCharaPalette[1].m_vecFlow) f.m_nId = 1;  // an empty flow is dropped
    for (size_t i = 2; i < pal.m_vecCharaPalette.size(); ++i) {
        cEdChara& c = pal.m_vecCharaPalette[i];
        c.m_nPaletteSource = PAL_COMMON;
        c.m_nPaletteIndex = 1;
        c.m_vecInherit.at(36) = 1;
    }
    return pal;
}

// The address space the tool is given where memory is to run out.
constexpr int kToolMemoryKb = 200000;

// An allocation that fails while a file is read is that file's failure:
// dump and resave end naming it, check counts it and goes on. The tool runs
// with its address space limited, where the palette's copies run out of it.
TEST(DataTool, AFileTooLargeForMemoryIsNamed) {
    {
        // The palette grows as it loads: each chara holds chara 1's flows.
        cCommonPalette small;
        ASSERT_TRUE(small.LoadBytes(PaletteThatGrows(3, 5).SaveBytes(), "p"));
        ASSERT_EQ(small.m_vecCharaPalette.size(), 4u);
        EXPECT_EQ(small.m_vecCharaPalette[3].m_vecFlow.size(), 5u);
    }
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer an allocation that fails ends the process before the program sees it";
#else
    rec_test::ScratchDir dir;
    // A megabyte or two on disk, a thousand copies of 2000 flows in memory.
    const std::vector<uint8_t> bytes = PaletteThatGrows(1000, 2000).SaveBytes();
    ASSERT_LT(bytes.size(), 2u << 20);
    WriteBytes(dir.File("big.cplt4"), bytes);
    std::filesystem::create_directories(dir.Path() / "game/data");
    WriteBytes(dir.File("game/data/CommonPalette.cplt4"), bytes);
    const std::string named = "tovaro-data: big.cplt4: not enough memory";
    struct Case {
        const char* args;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"dump palette big.cplt4", {named}},
        {"resave palette big.cplt4 out.cplt4", {named}},
        // check goes on past the palette to its count.
        {"check game", {"palette: data\\CommonPalette.cplt4: not enough memory", " file(s) read, "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult r = tool_test::RunCommand("cd '" + dir.Path().string() + "' && ulimit -v " +
                                                  std::to_string(kToolMemoryKb) + " && " + TOVARO_BINARY_DIR +
                                                  "/tovaro-data " + c.args);
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& line : c.lines) EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out.cplt4"));
#endif
}

// The tool asks no display: with no display, no video driver and no runtime
// folder it says nothing of them, and a window place far off any screen is
// kept as the file has it.
TEST(DataTool, NeedsNoDisplay) {
    rec_test::ScratchDir dir;
    const auto le = [](std::vector<uint8_t>& out, int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    std::vector<uint8_t> window;
    for (int32_t v : {1000, 5, 9000, 7000, 640, 480, 0, 0}) le(window, v);
    std::filesystem::create_directories(dir.Path() / "user_data");
    WriteBytes(dir.File("user_data/Window.dat"), window);
    const std::string bare = "env -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY " +
                             std::string(TOVARO_BINARY_DIR) + "/tovaro-data ";
    // stderr alone (stdout is the check's report).
    const RunResult check = tool_test::RunCommand("(" + bare + "check '" + dir.Path().string() + "' 2>&1 >/dev/null)");
    EXPECT_EQ(check.output, "");
    const RunResult resave = tool_test::RunCommand(bare + "resave window '" + dir.File("user_data/Window.dat") + "' '" +
                                                   dir.File("out.dat") + "'");
    EXPECT_EQ(resave.status, 0);
    EXPECT_EQ(resave.output, "");
    EXPECT_EQ(ReadBytes(dir.File("out.dat")), window);
}

}  // namespace
