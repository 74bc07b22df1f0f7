// The common palette file: entry 0 reset, flags cleared after inheriting,
// load order (a later entry is seen at its defaults), references into the
// start-up stage palette, padding, byte-exact resaves, damaged files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "platform/cp932.h"
#include "platform/fs.h"
#include "records/cmd_kinds.h"
#include "records/common_palette.h"
#include "tests/support/alloc_watch.h"
#include "tests/records/def_test_util.h"
#include "tests/records/mutation.h"
#include "tests/records/test_util.h"

namespace {

// A palette file written entry by entry, with whatever the entries hold
// (the file's own palette is the context, so references survive writing).
struct PaletteFile {
    std::vector<cEdBlock> blocks;
    std::vector<cEdChara> charas;
    std::vector<cEdItem> items;

    // Builds the file in memory. A version word of 1000 comes first, then two zero base counts,
    // then the block, chara and item vectors in that order, all written under a context whose
    // common and stage palettes are these same three vectors.
    std::vector<uint8_t> Bytes() {
        cDefContext ctx;
        ctx.common = {&blocks, &charas, &items};
        ctx.stage = ctx.common;
        ctx.bDropTestPlayFlows = false;
        const cDefContextScope scope(ctx);
        cByteWriter w;
        w.Write(uint32_t{1000});
        // The two zero counts are read back as fields and strings in the fresh-palette test.
        // Together with the version they put the block count at byte 12 (4 + 4 + 4), the offset
        // the damage tests overwrite.
        w.WriteInt32(0);
        w.WriteInt32(0);
        SaveRecordVector(w, 1000, blocks);
        SaveRecordVector(w, 1000, charas);
        SaveRecordVector(w, 1000, items);
        return w.Take();
    }
};

// Each failure is reported with the last data-file error as its message, but the palette is still
// returned, so the calling test goes on to check whatever was read.
cCommonPalette Load(const std::vector<uint8_t>& bytes) {
    cCommonPalette p;
    EXPECT_TRUE(p.LoadBytes(bytes, "palette")) << LastDataFileError();
    return p;
}

TEST(CommonPalette, OneEntryPerPaletteReadsAsTwoWithEntryZeroReset) {
    PaletteFile f;
    f.blocks.resize(1);
    cEdBlock& b = f.blocks[0];
    b.m_strName = "b0";
    b.m_nGraphic = 5;
    b.m_nHitMode = 2;
    b.m_nFootValue = 9;
    b.m_nX = 4;
    b.m_nY = 6;
    b.m_vecCond.resize(2);
    b.m_vecInherit.assign(11, 1);
    f.charas.resize(1);
    f.charas[0].m_strName = "c0";
    f.charas[0].m_nMaxHP = 99;
    f.charas[0].m_nCarriedItem = 3;
    f.items.resize(1);
    cEdItem& i = f.items[0];
    i.m_nSize = 3;
    i.m_nGraphic = 2;
    i.m_vecCond.resize(1);
    i.m_vecCmd.resize(2);

    // One entry written per palette comes back as two. Entry 0 is reset to defaults and entry 1 is
    // a padding entry, as the size checks and the hit-mode check on entry 1 show.
    const cCommonPalette p = Load(f.Bytes());
    ASSERT_EQ(p.m_vecBlockPalette.size(), 2u);
    ASSERT_EQ(p.m_vecCharaPalette.size(), 2u);
    ASSERT_EQ(p.m_vecItemPalette.size(), 2u);

    const cEdBlock& b0 = p.m_vecBlockPalette[0];
    EXPECT_EQ(b0.m_strName, "");
    EXPECT_EQ(b0.m_nGraphic, 0);
    EXPECT_EQ(b0.m_nFootValue, 0);
    // An exempt group of -1 is what the reset leaves; it was never set in the written entry.
    EXPECT_EQ(b0.m_nExemptGroup, -1);
    EXPECT_EQ(b0.m_nHitMode, 0);  // no graphic, so it does not hit
    EXPECT_EQ(b0.m_vecInherit, std::vector<uint8_t>(11, 0));
    EXPECT_EQ(b0.m_vecCond.size(), 2u);  // conditions and cell stay
    EXPECT_EQ(b0.m_nX, 4);
    EXPECT_EQ(b0.m_nY, 6);
    EXPECT_EQ(p.m_vecBlockPalette[1].m_nHitMode, 0);  // the padding entry alike

    const cEdChara& c0 = p.m_vecCharaPalette[0];
    EXPECT_EQ(c0.m_strName, "");
    // The written max HP of 99 and carried item of 3 are dropped for the defaults 10 and 0.
    EXPECT_EQ(c0.m_nMaxHP, 10);
    EXPECT_EQ(c0.m_nCarriedItem, 0);

    const cEdItem& i0 = p.m_vecItemPalette[0];
    EXPECT_EQ(i0.m_nSize, 1);
    EXPECT_EQ(i0.m_nGraphic, 0);
    EXPECT_EQ(i0.m_vecCond.size(), 1u);  // conditions and commands stay
    EXPECT_EQ(i0.m_vecCmd.size(), 2u);
}

TEST(CommonPalette, EntriesInheritAsReadThenLoseTheirFlags) {
    PaletteFile f;
    f.charas.resize(3);
    cEdChara& one = f.charas[1];
    one.m_strName = "one";
    one.m_nMaxHP = 50;
    one.m_nPaletteSource = PAL_COMMON;  // a later entry: seen at its defaults
    one.m_nPaletteIndex = 2;
    one.m_vecInherit[0] = 1;
    cEdChara& two = f.charas[2];
    two.m_strName = "two";
    two.m_nAttack = 7;
    two.m_nPaletteSource = PAL_COMMON;  // an earlier entry: seen as read
    two.m_nPaletteIndex = 1;
    two.m_vecInherit[23] = 1;
    two.m_vecInherit[0] = 1;
    f.blocks.resize(3);
    f.blocks[1].m_nGraphic = 8;
    f.blocks[1].m_nLayer = 1;
    f.blocks[2].m_nPaletteSource = PAL_COMMON;
    f.blocks[2].m_nPaletteIndex = 1;
    // Written without a graphic, so with hit mode 0: group 6 brings entry 1's.
    f.blocks[2].m_vecInherit[2] = f.blocks[2].m_vecInherit[3] = f.blocks[2].m_vecInherit[6] = 1;
    f.blocks[2].m_vecInherit.resize(14, 1);  // flags beyond the groups are kept, cleared too

    const cCommonPalette p = Load(f.Bytes());
    const auto& c = p.m_vecCharaPalette;
    // Entry 1 inherits from entry 2 while entry 2 is still at its defaults. Group 0 brings an
    // empty name, yet the 50 max HP entry 1 set for itself stays.
    EXPECT_EQ(c[1].m_strName, "");
    EXPECT_EQ(c[1].m_nMaxHP, 50);
    EXPECT_EQ(c[2].m_strName, "");  // entry 1's name once entry 1 had taken it
    // Max HP 50 is not set on entry 2, so it reaches entry 2 only through an inherited group.
    // Entry 2's own attack of 7 is kept beside it.
    EXPECT_EQ(c[2].m_nMaxHP, 50);
    EXPECT_EQ(c[2].m_nAttack, 7);
    // Every chara entry, including the reset entry 0, ends with all 37 inherit flags at zero.
    for (const auto& e : c) EXPECT_EQ(e.m_vecInherit, std::vector<uint8_t>(37, 0));
    // The reference itself stays.
    EXPECT_EQ(c[2].m_nPaletteSource, PAL_COMMON);
    EXPECT_EQ(c[2].m_nPaletteIndex, 1);

    const auto& b = p.m_vecBlockPalette;
    EXPECT_EQ(b[2].m_nGraphic, 8);
    EXPECT_EQ(b[2].m_nLayer, 1);
    // Hit mode 1 comes only from entry 1, since block 2 was written with hit mode 0.
    EXPECT_EQ(b[2].m_nHitMode, 1);
    EXPECT_EQ(b[2].m_vecInherit, std::vector<uint8_t>(14, 0));
}

TEST(CommonPalette, ReferencesIntoTheStartUpStagePaletteAreReset) {
    // Outside any scope the stage palettes are those of a stage record that
    // has read nothing: one default entry each.
    PaletteFile f;
    f.blocks.resize(2);
    f.blocks[1].m_nGraphic = 1;
    f.blocks[1].m_nItemSource = PAL_STAGE;
    f.blocks[1].m_nItemIndex = 1;
    f.charas.resize(3);
    f.charas[1].m_nPaletteSource = PAL_STAGE;
    f.charas[1].m_nPaletteIndex = 1;
    f.charas[2].m_nPaletteSource = PAL_STAGE;
    f.charas[2].m_nPaletteIndex = 0;
    f.items.resize(2);
    f.items[1].m_nPaletteSource = PAL_STAGE;
    f.items[1].m_nPaletteIndex = 3;
    const cCommonPalette p = Load(f.Bytes());
    // An item reference to stage entry 1 cannot be met by the one-entry start-up stage palette, so
    // both source and index are reset.
    EXPECT_EQ(p.m_vecBlockPalette[1].m_nItemSource, PAL_NONE);
    EXPECT_EQ(p.m_vecBlockPalette[1].m_nItemIndex, 0);
    EXPECT_EQ(p.m_vecCharaPalette[1].m_nPaletteSource, PAL_NONE);
    // Stage entry 0 exists in the start-up stage palette, so this reference stays. The references
    // to indexes 1 and 3 lie beyond it and become PAL_NONE.
    EXPECT_EQ(p.m_vecCharaPalette[2].m_nPaletteSource, PAL_STAGE);
    EXPECT_EQ(p.m_vecItemPalette[1].m_nPaletteSource, PAL_NONE);
}

TEST(CommonPalette, CommandReferencesAreCheckedAgainstThisPalette) {
    PaletteFile f;
    f.charas.resize(2);
    f.charas[1].m_vecFlow.resize(1);
    cEdFlowCmd& cmd = f.charas[1].m_vecFlow[0].m_vecCmd.emplace_back();
    cmd.m_nKind = CMD_SUMMON_CHARA;
    cEdShot& shot = cmd.m_spShot.Create();
    shot.m_nSummonSource = 0;  // common
    shot.m_nSummonEntry = 9;
    f.charas[1].m_vecFlow.push_back(f.charas[1].m_vecFlow[0]);
    f.charas[1].m_vecFlow[1].m_vecCmd[0].m_spShot->m_nSummonEntry = 1;
    const cCommonPalette p = Load(f.Bytes());
    const auto& flows = p.m_vecCharaPalette[1].m_vecFlow;
    ASSERT_EQ(flows.size(), 2u);
    // Summon entry 9 lies outside this two-entry chara palette and reads back as 1, the same value
    // as the copy that already pointed at 1.
    EXPECT_EQ(flows[0].m_vecCmd[0].m_spShot->m_nSummonEntry, 1);
    EXPECT_EQ(flows[1].m_vecCmd[0].m_spShot->m_nSummonEntry, 1);
}

TEST(CommonPalette, FreshPaletteSavesTwoEntriesEach) {
    cCommonPalette p;
    EXPECT_EQ(p.m_vecBlockPalette.size(), 1u);
    const auto bytes = p.SaveBytes();
    // Saving pads the palette object itself: its single default block entry has become two after
    // SaveBytes.
    EXPECT_EQ(p.m_vecBlockPalette.size(), 2u);
    cByteReader r(bytes);
    uint32_t version = 0;
    r.Read(version);
    EXPECT_EQ(version, 1000u);
    EXPECT_EQ(r.ReadInt32(), 0);  // fields
    EXPECT_EQ(r.ReadInt32(), 0);  // strings
    // After the version and the two base counts comes the block count, 2 for a fresh palette.
    EXPECT_EQ(r.ReadInt32(), 2);  // blocks
    const cCommonPalette back = Load(bytes);
    EXPECT_EQ(back.m_vecBlockPalette.size(), 2u);
    EXPECT_EQ(back.m_vecCharaPalette.size(), 2u);
    EXPECT_EQ(back.m_vecItemPalette.size(), 2u);
}

// A palette with content in every part, references between entries and
// entries the repairs change.
std::vector<uint8_t> RichFile() {
    PaletteFile f;
    f.blocks.resize(3);
    f.blocks[1].m_strName = SJ("ブロック");
    f.blocks[1].m_nGraphic = 12;
    f.blocks[1].m_vecCond.resize(1);
    f.blocks[1].m_vecCond[0].m_nKind = COND_COMMON_VAR;
    f.blocks[2].m_nPaletteSource = PAL_COMMON;
    f.blocks[2].m_nPaletteIndex = 1;
    f.blocks[2].m_vecInherit.assign(11, 1);
    f.charas.resize(3);
    f.charas[1].m_nGraphic = 3;
    f.charas[1].m_nSize = 0;
    f.charas[1].m_vecFlow.resize(2);
    f.charas[1].m_vecFlow[0].m_nId = 1;
    f.charas[1].m_vecFlow[0].m_vecCmd.resize(1);
    f.charas[1].m_vecFlow[0].m_vecCmd[0].m_nKind = CMD_SUMMON_ITEM;
    f.charas[1].m_vecFlow[0].m_vecCmd[0].m_spShot.Create().m_nSummonEntry = 1;
    f.charas[2].m_nPaletteSource = PAL_COMMON;
    f.charas[2].m_nPaletteIndex = 1;
    // Flags 36 and 9 are the inherited groups the dump test later lists under "taken while read".
    f.charas[2].m_vecInherit[36] = 1;
    f.charas[2].m_vecInherit[9] = 1;
    f.items.resize(2);
    f.items[1].m_nGraphic = 4;
    f.items[1].m_vecCmd.resize(1);
    f.items[1].m_vecCmd[0].m_nFamily = cEdFlowCmd::FAMILY_ITEM;
    f.items[1].m_vecCmd[0].m_nKind = ICMD_PLAY_SE;
    return f.Bytes();
}

TEST(CommonPalette, ResavesAreByteExactOnceNormalised) {
    const cCommonPalette first = Load(RichFile());
    // The first save normalises what RichFile wrote, for example by dropping an empty flow. Only
    // from that save on must load and save give the same bytes.
    cCommonPalette a = first;
    const auto once = a.SaveBytes();
    cCommonPalette b = Load(once);
    EXPECT_EQ(def_test::HexOf(b.SaveBytes()), def_test::HexOf(once));
    // The inherited values were kept.
    EXPECT_EQ(b.m_vecCharaPalette[2].m_nGraphic, 3);
    EXPECT_EQ(b.m_vecCharaPalette[2].m_vecFlow.size(), 2u - 1u);  // the empty flow went
    EXPECT_EQ(b.m_vecBlockPalette[2].m_strName, SJ("ブロック"));
}

// Runs the built data tool through a shell with stderr merged into stdout and keeps the output
// only when out is given. Returns the exit status, or -1 when the tool could not start or did not
// exit normally.
int RunTool(const std::string& args, std::string* out = nullptr) {
    const std::string cmd = std::string(TOVARO_BINARY_DIR) + "/tovaro-data " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    // The pipe is read to its end even when out is null, so the tool never blocks on a full pipe
    // before pclose.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        if (out) out->append(buf, n);
    const int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(CommonPalette, DataToolResavesAndDumps) {
    rec_test::ScratchDir dir;
    const std::string in = dir.File("in.cplt4"), once = dir.File("once"), twice = dir.File("twice");
    const auto rich = RichFile();
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(rich.data()), static_cast<long>(rich.size()));
    ASSERT_EQ(RunTool("resave palette " + in + " " + once), 0);
    // The resave of the resave must match the first resave byte for byte; the first resave itself
    // may differ from the input.
    ASSERT_EQ(RunTool("resave palette " + once + " " + twice), 0);
    const auto a = platform::ReadWholeFile(once), b = platform::ReadWholeFile(twice);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);

    std::string dump;
    ASSERT_EQ(RunTool("dump palette " + in, &dump), 0);
    // The dump must show the entry counts, the inherit listings of the entries, the flow left
    // after loading and the block's name as text.
    for (const char* needle : {"m_vecBlockPalette (3):", "m_vecCharaPalette (3):", "m_vecItemPalette (2):",
                               "inherited groups = none", "m_vecFlow (1):",
                               "taken while read = 0 m_strName; 1 m_vecCond m_nCondMode m_bCondLatch; 2 m_nGraphicKind",
                               "taken while read = 9 m_nGraphic m_nGraphicKind m_nGraphicCell; 36 m_vecFlow", "m_strName = \"ブロック\""})
        EXPECT_NE(dump.find(needle), std::string::npos) << needle << "\n" << dump.substr(0, 2000);
}

TEST(CommonPalette, DamagedFilesFailCleanly) {
    const auto valid = RichFile();
    size_t nUnstable = 0, nSilent = 0;
    // Each mutant must either be refused with an error that names its source, or load into a
    // palette whose save survives a second load and save unchanged.
    const mutation::Summary s = mutation::Run(valid, [&](const std::vector<uint8_t>& bytes) {
        cCommonPalette p;
        if (!p.LoadBytes(bytes, "mutant")) {
            if (LastDataFileError().find("mutant") == std::string::npos) ++nSilent;
            return false;
        }
        const auto saved = p.SaveBytes();
        cCommonPalette again;
        if (!again.LoadBytes(saved, "resaved") || again.SaveBytes() != saved) ++nUnstable;
        return true;
    });
    // Some mutants must be refused, and none may load slowly; the slowest case is printed on
    // failure.
    EXPECT_GT(s.nRefused, 0u);
    EXPECT_EQ(s.nSlow, 0u) << s.slowest;
    EXPECT_EQ(nSilent, 0u);
    EXPECT_EQ(nUnstable, 0u);

    // A huge count is refused before anything is allocated for it.
    std::vector<uint8_t> huge = valid;
    // The largest int32 is written over the block count at offset 12, which must be refused.
    const int32_t n = 0x7FFFFFFF;
    std::memcpy(huge.data() + 12, &n, 4);
    cCommonPalette p;
    EXPECT_FALSE(p.LoadBytes(huge, "huge"));
    EXPECT_EQ(p.m_vecBlockPalette.size(), 1u);  // the palette is unchanged
}

// A count the bytes left could hold as smallest bodies, followed by bodies
// that are not there: no entries are made before the bodies are read, in
// each of the three palettes.
TEST(CommonPalette, CountsMakeNoEntriesBeforeTheirBodiesAreRead) {
    if (!testsupport::AllocWatch::Available()) GTEST_SKIP() << "needs the address sanitizer";
    const std::vector<uint8_t> empty = PaletteFile().Bytes();  // version, two base counts, three counts of 0
    const size_t padding = 1 << 20;
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Keeps the header and the k counts before the one under test, so the oversized count
        // lands at byte 12, 16 or 20: blocks, charas or items.
        std::vector<uint8_t> bytes(empty.begin(), empty.begin() + static_cast<long>(12 + 4 * k));
        // 2^20 / 32 = 32768 entries are claimed, backed by a megabyte of 0xFF bytes that cannot
        // read as those bodies.
        const int32_t n = static_cast<int32_t>(padding / 32);
        bytes.resize(bytes.size() + 4);
        std::memcpy(bytes.data() + bytes.size() - 4, &n, 4);
        bytes.resize(bytes.size() + padding, 0xFF);
        cCommonPalette p;
        testsupport::AllocWatch watch;
        EXPECT_FALSE(p.LoadBytes(bytes, "CommonPalette.cplt4"));
        // A peak allocation below twice the input size shows that no vector was sized from the
        // claimed count before its bodies were read.
        EXPECT_LT(watch.LargestSoFar(), 2 * bytes.size());
        EXPECT_NE(LastDataFileError().find("CommonPalette.cplt4"), std::string::npos);
    }
}

}  // namespace
