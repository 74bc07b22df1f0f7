// Stage record and stage files: layout by version, upgrades, what old files
// take over, the end code, normalisation, the speed table, the hero and the
// replay header.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "base/quit.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "records/ed_flow_refs.h"
#include "records/stage.h"
#include "tests/records/def_test_util.h"
#include "tests/records/mutation.h"
#include "tests/records/test_util.h"
#include "tests/support/alloc_watch.h"

namespace {

// A stage file written part by part in the order of the file, so that a
// test may put in what the writer would not (one-entry palettes, an old
// version, no end code).
struct StageFile {
    // Defaults to the current version; tests set an older one to get that version's layout from
    // the same record writers, since every SaveAs and SaveBase call below is passed this value.
    uint32_t version = kDataVersion;
    // Only the settings part of this record is written through SaveBase; its palettes and
    // placements are never written, because Bytes writes the vectors of this struct in their
    // place.
    cStage header;  // settings, ranking switches, removal settings, backgrounds, names
    // Each palette starts with one entry, a size the stage's own writer does not produce; loading
    // such a file is expected to give two entries.
    std::vector<cEdBlock> blocks{1};
    std::vector<cEdChara> charas{1};
    std::vector<cEdItem> items{1};
    // Placement lists start empty, so a test adds only the placements it needs.
    std::vector<cEdBlock> placedBlocks;
    std::vector<cEdChara> placedCharas;
    std::vector<cEdItem> placedItems;
    // False leaves the last four bytes out, as in files before version 173; EndCodeByVersion also
    // overwrites those bytes when they are written.
    bool bEndCode = true;
    // Used only when the header has no ranking switches, because a non-zero size always wins; it
    // lets a test write 0 or a negative count.
    int32_t nNoSwitchCount = 0;  // the count written for no ranking switches

    // Writes each part in the order the reader takes them: version, header settings, switch count
    // and values, five removal sets, three palettes, three placement lists, backgrounds, name
    // entries, then the end code.
    std::vector<uint8_t> Bytes() {
        // Definitions check their references as they are written.
        cDefContext ctx = CurrentDefContext();
        // Points the context at this file's palettes, so the placements are checked against what
        // this file holds and not against whatever stage was read before; the scope object keeps
        // ctx in force until Bytes returns.
        ctx.stage = {&blocks, &charas, &items};
        const cDefContextScope scope(ctx);
        cByteWriter w;
        w.Write(version);
        header.SaveBase(w, version);
        // With {1,0,1} this writes 3 and the three values; with an empty list it writes
        // nNoSwitchCount and no values.
        const auto nSwitches = static_cast<int32_t>(header.m_vecRankingSwitch.size());
        w.WriteInt32(nSwitches ? nSwitches : nNoSwitchCount);
        for (int32_t v : header.m_vecRankingSwitch) w.WriteInt32(v);
        // The five removal sets go out in this fixed order, each through its own version-aware
        // writer.
        for (cStageIntSet* s : {&header.m_RemoveChara, &header.m_RemoveBlockChara, &header.m_RemoveItem,
                                &header.m_RemoveHeroShot, &header.m_RemoveEnemyShot})
            s->SaveAs(w, version);
        // Palettes are a count followed by the records; placements below use a separate writer
        // because each entry has an extra leading word.
        SaveRecordVector(w, version, blocks);
        SaveRecordVector(w, version, charas);
        SaveRecordVector(w, version, items);
        Placements(w, placedBlocks);
        Placements(w, placedCharas);
        Placements(w, placedItems);
        SaveRecordVector(w, version, header.m_vecBackground);
        SaveRecordVector(w, version, header.m_vecNameEntry);
        // Only the presence of the four bytes is decided here; a case can replace their value
        // afterwards.
        if (bEndCode) w.WriteInt32(kStageEndCode);
        return w.Take();
    }

    // Writes the count, then for each entry a filler word and the definition at this file's
    // version, the same layout for blocks, charas and items.
    template <class Def>
    void Placements(cByteWriter& w, std::vector<Def>& v) {
        w.WriteInt32(static_cast<int32_t>(v.size()));
        for (Def& d : v) {
            w.WriteInt32(-77);  // ignored by the reader
            d.SaveAs(w, version);
        }
    }
};

// A character that FindHeroIndex counts as the hero: side 0 with a graphic other than 0.
cEdChara Hero() {
    cEdChara c;
    c.m_nGraphic = 3;
    c.m_nSide = 0;
    return c;
}

// Replaces the file's contents with the bytes as they are, with no conversion of line ends.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Each level gives a sub-step count b and values derived from it: b squared, 6b, 8b, a cap step of
// cap / b and a gravity step of gravity / b squared; the level itself is stored unchanged even
// when it is out of range.
TEST(Stage, SpeedTable) {
    struct Case {
        int32_t level;
        int32_t subSteps;
        double cap, capStep;
    };
    // Levels 11 to 20 give level minus 10 sub-steps, so 15 gives 5 and a cap step of 60 / 5 = 12;
    // levels of 1 or less give 1 and a cap of 6; 10 and INT32_MAX give 10.
    const Case cases[] = {
        {10, 10, 60.0, 6.0}, {15, 5, 60.0, 12.0}, {20, 10, 60.0, 6.0}, {1, 1, 6.0, 6.0}, {INT32_MAX, 10, 60.0, 6.0},
        {11, 1, 60.0, 60.0}, {19, 9, 60.0, 60.0 / 9}, {0, 1, 6.0, 6.0},  {-4, 1, 6.0, 6.0},
    };
    for (const Case& c : cases) {
        cStage s;
        s.m_dGravity = 0.5;
        s.ApplySpeedLevel(c.level);
        const int b = c.subSteps;
        EXPECT_EQ(s.m_nSpeedLevel, c.level);
        EXPECT_EQ(s.m_nSubSteps, b) << c.level;
        // The double copy of the sub-step count must match the integer one exactly.
        EXPECT_EQ(s.m_dSubSteps, b) << c.level;
        // For level 19, b is 9, so this must be 81.
        EXPECT_EQ(s.m_dSubSteps2, b * b) << c.level;
        EXPECT_EQ(s.m_nTenthSteps, 6 * b) << c.level;
        EXPECT_EQ(s.m_nAirTimeLimit, 8 * b) << c.level;
        EXPECT_EQ(s.m_dSpeedCap, c.cap) << c.level;
        EXPECT_DOUBLE_EQ(s.m_dSpeedCapStep, c.capStep) << c.level;
        // For level 15 this is 0.5 / 25 = 0.02, taken from the gravity set before the level was
        // applied.
        EXPECT_DOUBLE_EQ(s.m_dGravityStep, 0.5 / (b * b)) << c.level;
    }
}

TEST(Stage, SavedFileRoundTripsAndEndsWithTheEndCode) {
    cStage s;
    s.m_strName = SJ("ステージ");
    s.m_nWidth = 40;
    s.m_nHeight = 30;
    s.m_nSpeedLevel = 15;
    s.m_anBoxSetting[48] = 9;
    s.m_vecPlacedChara.push_back(Hero());
    s.m_vecPlacedBlock.resize(2);
    s.m_vecPlacedBlock[1].m_nGraphic = 4;
    s.m_vecPlacedBlock[1].m_nX = 12;
    s.m_vecBackground.resize(2);
    s.m_vecBackground[1].m_strFile = "bg.bmp";
    s.m_vecNameEntry.resize(3);
    s.m_vecNameEntry[2].m_strName = "ab";
    const auto bytes = s.SaveBytes();
    ASSERT_GE(bytes.size(), 8u);
    // The last four bytes are compared with a fixed golden sequence, so any change to how a saved
    // file closes shows here.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{0x15, 0xCD, 0x5B, 0x07}));
    // The tail check must accept every file the writer produces.
    EXPECT_TRUE(StageFileTailOk(bytes));

    cStage back;
    ASSERT_TRUE(back.LoadStageBytes(bytes, "s")) << LastDataFileError();
    // A byte-identical re-save shows that every field the writer puts out is read back into the
    // same place.
    EXPECT_EQ(back.SaveBytes(), bytes);
    // Not read from the file: the load derives it from speed level 15, which gives 5 as in
    // SpeedTable.
    EXPECT_EQ(back.m_nSubSteps, 5);
    EXPECT_EQ(back.m_vecPlacedBlock[1].m_nX, 12);
    EXPECT_EQ(back.m_vecNameEntry[2].m_strName, "ab");

    auto cut = bytes;
    // One missing byte is enough for the tail check to fail.
    cut.pop_back();
    EXPECT_FALSE(StageFileTailOk(cut));
}

// The check returns 1 for a sound file and for one it cannot read, leaving the read to report the
// latter, and returns 0 with one message box and a quit request for a damaged file.
TEST(Stage, CheckStageFileTailReportsADamagedFile) {
    rec_test::ScratchDir dir;
    cStage s;
    auto bytes = s.SaveBytes();
    const std::string good = dir.File("good.stg4"), bad = dir.File("bad.stg4");
    WriteFile(good, bytes);
    bytes.pop_back();
    WriteFile(bad, bytes);

    platform::CapturedMessageBoxes boxes;
    // Cleared first, so the flag reflects only the checks below.
    g_bQuit = 0;
    EXPECT_EQ(CheckStageFileTail(good), 1);
    EXPECT_EQ(CheckStageFileTail(dir.File("missing")), 1);  // the read reports it
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(g_bQuit.load(), 0);

    EXPECT_EQ(CheckStageFileTail(bad), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The message must name the damaged file's path.
    EXPECT_NE(boxes.Boxes()[0].text.find(bad), std::string::npos);
    EXPECT_NE(boxes.Boxes()[0].text.find(SJ("破損")), std::string::npos);
    // A damaged file also asks the program to quit.
    EXPECT_EQ(g_bQuit.load(), 1);
    // Reset so later tests start without a pending quit.
    g_bQuit = 0;
}

// The end code is absent before 173, read but not checked in 173, and
// required from 174 on.
TEST(Stage, EndCodeByVersion) {
    // Each case gives the version, whether the tail is written, the value put into it, and whether
    // the load and the tail check must succeed.
    struct Case {
        uint32_t version;
        bool bEndCode;
        int32_t code;
        bool loads, tailOk;
    };
    const Case cases[] = {
        {172, false, 0, true, true},
        {173, true, 0, true, true},  // any four bytes
        {173, false, 0, true, true},
        {174, true, kStageEndCode, true, true},
        {174, true, 0, true, false},
        {174, false, 0, false, false},
    };
    for (const Case& c : cases) {
        StageFile f;
        f.version = c.version;
        f.bEndCode = c.bEndCode;
        auto bytes = f.Bytes();
        // Replaces the written end code with the case's value; the 174 case with 0 shows that the
        // load accepts any value there while only the tail check looks at it.
        if (c.bEndCode) std::memcpy(bytes.data() + bytes.size() - 4, &c.code, 4);
        cStage s;
        // At 174 a missing end code makes the load itself fail, since it still expects four more
        // bytes.
        EXPECT_EQ(s.LoadStageBytes(bytes, "v"), c.loads) << c.version << " " << LastDataFileError();
        EXPECT_EQ(StageFileTailOk(bytes), c.tailOk) << c.version;
    }
    // The writer leaves it out only for versions that do not have it.
    cStage s;
    // The only difference between the two versions' files is the four-byte end code.
    EXPECT_EQ(s.SaveBytesAs(172).size() + 4, s.SaveBytesAs(173).size());
}

// A version-150 file typed field by field.
std::vector<uint8_t> HandBuiltVersion150() {
    // Each value is written in the order a version-150 reader takes it, so a shift anywhere moves
    // every later field and the checks in Version150GetsEveryUpgrade fail.
    cByteWriter w;
    w.Write(uint32_t{150});
    w.WriteInt32(71);  // fields registered for 150
    // Rows 2..21: width, two kept values, height, scroll switches and
    // limits, frame rate, time limit, warning, automatic scrolling.
    for (int32_t v : {40, 7, 8, 20, 0, 0, 0, 0, 0, 0, 0, 0, 60, 0, 200, 20, 0, 0, 0, 0}) w.WriteInt32(v);
    w.Write(0.5);                                     // gravity
    for (int32_t v : {10, 0, 2}) w.WriteInt32(v);    // speed level, hit checks, music
    for (int32_t v : {1, 0, 0}) w.WriteInt32(v);     // eight layers, carry in, carry out
    for (int32_t v : {1, 1, 1}) w.WriteInt32(v);     // stage, clear and game-over banners
    // Each slot gets 100 plus its index in this list, so a test can tell where a value lands: 104
    // and 105 are expected in slots 6 and 7, and 148 in slot 48.
    for (int i : {4, 5, 8, 9, 10, 11, 17, 18, 19, 21, 22, 23, 28, 29, 32, 33, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48})
        w.WriteInt32(100 + i);                        // box settings without a gate
    for (int32_t v : {1280, 960, 3}) w.WriteInt32(v);  // pixel size, sub-steps
    for (double v : {3.0, 9.0, 18.0, 0.1, 6.0}) w.Write(v);
    for (int32_t v : {24, 1, 30, 0, 30, 0}) w.WriteInt32(v);
    // A string count of 1, then the stage name the test expects back.
    w.WriteInt32(1);
    w.WriteString("old");
    for (int32_t v : {3, 1, 1, 1}) w.WriteInt32(v);  // three ranking switches
    for (int n = 0; n < 5; ++n) {                      // removal settings
        // Each set is written as a count of 8, eight values and a closing 0.
        w.WriteInt32(8);
        for (int32_t v : {1, 1, 1, 1, 2, 2, 2, 2}) w.WriteInt32(v);
        w.WriteInt32(0);
    }
    for (int n = 0; n < 6; ++n) w.WriteInt32(0);  // no palettes, no placements
    w.WriteInt32(1);                              // one background
    // The background's field count, then its values.
    w.WriteInt32(10);
    for (int32_t v : {1, 0, 16, 0}) w.WriteInt32(v);
    // After the load the test expects 0.5 as the x automatic speed with the x parallax at 1.0, and
    // 0.25 as the y parallax.
    w.Write(0.5);
    w.Write(0.25);
    for (int32_t v : {1, 0}) w.WriteInt32(v);  // automatic in x only
    w.Write(0.0);
    w.Write(0.0);
    w.WriteInt32(1);
    w.WriteString("bg.bmp");
    w.WriteInt32(0);  // no name entries, no end code
    return w.Take();
}

TEST(Stage, Version150GetsEveryUpgrade) {
    cStage s;
    // Values the upgrades must set whatever the record held.
    s.m_bBgmRepeat = 0;
    s.m_bKeepBgm = 1;
    s.m_bAutoAdvance = 1;
    s.m_bSceneFlag = 0;
    s.m_bStartBanner = 1;
    s.m_bReplaySave = 0;
    // Every box slot starts at -1, so a slot the load left unwritten would show as -1.
    s.m_anBoxSetting.fill(-1);
    ASSERT_TRUE(s.LoadStageBytes(HandBuiltVersion150(), "v150")) << LastDataFileError();

    EXPECT_EQ(s.m_strName, "old");
    EXPECT_EQ(s.m_nWidth, 40);
    EXPECT_EQ(s.m_nUnused1, 7);
    EXPECT_EQ(s.m_nBgm, 2);  // no database: not checked
    EXPECT_EQ(s.m_dGravity, 0.5);
    const auto& box = s.m_anBoxSetting;
    // Values written in order are moved into later slots: the first two written, 104 and 105, land
    // in slots 6 and 7.
    EXPECT_EQ(box[6], 104);
    EXPECT_EQ(box[7], 105);
    EXPECT_EQ(box[30], 128);
    EXPECT_EQ(box[31], 129);
    // These slots are expected to be cleared to 0.
    for (int i : {14, 15, 36, 37}) EXPECT_EQ(box[i], 0) << i;
    // Pairs of slot and value that the upgrades must set, whatever the file held for them.
    const std::pair<int, int> v200[] = {{0, 16},  {1, 24},  {2, 16},  {3, 16},  {12, 1}, {13, 0}, {16, 0},
                                        {20, 5},  {24, 16}, {25, 30}, {26, 16}, {27, 30}, {34, 1}, {35, 1}};
    for (auto [i, v] : v200) EXPECT_EQ(box[i], v) << i;
    EXPECT_EQ(box[48], 148);
    EXPECT_EQ(s.m_bBgmRepeat, 1);
    // The three switches from the file are padded to five with zeros.
    EXPECT_EQ(s.m_vecRankingSwitch, (std::vector<int32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(s.m_bSceneFlag, 1);
    EXPECT_EQ(s.m_bAutoAdvance, 0);
    EXPECT_EQ(s.m_bKeepBgm, 0);
    EXPECT_EQ(s.m_bStartBanner, 0);
    EXPECT_EQ(s.m_bReplaySave, 1);
    // The file had no name entries; the upgrade grows the list to 1000 empty ones.
    ASSERT_EQ(s.m_vecNameEntry.size(), 1000u);
    EXPECT_TRUE(s.m_vecNameEntry[999].m_strName.empty());
    ASSERT_EQ(s.m_vecBackground.size(), 1u);
    const cEdBackground& bg = s.m_vecBackground[0];
    EXPECT_EQ(bg.m_dAutoSpeedX, 0.5);
    EXPECT_EQ(bg.m_dParallaxX, 1.0);
    EXPECT_EQ(bg.m_dAutoSpeedY, 0.0);
    EXPECT_EQ(bg.m_dParallaxY, 0.25);
    EXPECT_EQ(bg.m_strFile, "bg.bmp");
    // Derived values come from the level, not from the file.
    EXPECT_EQ(s.m_nSubSteps, 10);
    // The gravity step comes from level 10: 0.5 / (10 × 10) = 0.005, although the file's own
    // sub-step field held 3.
    EXPECT_DOUBLE_EQ(s.m_dGravityStep, 0.005);
    // The file had no palettes, yet two block palette entries are expected.
    EXPECT_EQ(s.m_vecBlockPalette.size(), 2u);
}

// Backgrounds of versions 60 and 61 have their own layouts.
TEST(Stage, OldBackgroundLayouts) {
    // Each case gives a version and the field count a background of that version declares: 5, 9
    // and 10.
    struct Case {
        uint32_t version;
        int32_t nFields;
    };
    for (const Case& c : {Case{60, 5}, Case{61, 9}, Case{62, 10}}) {
        cByteWriter w;
        w.Write(c.version);
        w.WriteInt32(c.nFields);
        if (c.version >= 62) w.WriteInt32(0);  // shown
        for (int32_t v : {1, 33, 1}) w.WriteInt32(v);
        // Version 60 writes two integers where the later versions write two doubles and two
        // switches.
        if (c.version == 60) {
            w.WriteInt32(5);
            w.WriteInt32(6);
        } else {
            w.Write(0.5);
            w.Write(0.75);
            w.WriteInt32(1);
            w.WriteInt32(1);
            if (c.version == 61) {
                w.WriteInt32(8);
                w.WriteInt32(9);
            } else {
                w.Write(2.5);
                w.Write(3.5);
            }
        }
        w.WriteInt32(1);
        w.WriteString("b.bmp");
        auto bytes = w.Take();
        cEdBackground bg;
        ASSERT_TRUE(bg.LoadBytes(bytes, "bg")) << c.version << " " << LastDataFileError();
        // Before 62 there is no shown field, so it must read as 1; from 62 the written 0 is kept.
        EXPECT_EQ(bg.m_bShow, c.version >= 62 ? 0 : 1) << c.version;
        EXPECT_EQ(bg.m_bFill, 1);
        EXPECT_EQ(bg.m_nFillColor, 33);
        EXPECT_EQ(bg.m_nLayer, 1);
        // Version 60 expects 0.1, whatever integers stood where later versions hold the parallax.
        EXPECT_EQ(bg.m_dParallaxX, c.version == 60 ? 0.1 : 0.5) << c.version;
        EXPECT_EQ(bg.m_bAutoY, c.version == 60 ? 0 : 1) << c.version;
        // Only version 62 writes the y offset as a double, so older versions keep 0.
        EXPECT_EQ(bg.m_dOffsetY, c.version >= 62 ? 3.5 : 0.0) << c.version;
        EXPECT_EQ(bg.m_strFile, "b.bmp");
        // The record must declare the same count for each version as the bytes carried.
        EXPECT_EQ(bg.FieldCount(c.version), c.nFields);
    }
}

// What a file does not hold stays as the stage read before left it.
TEST(Stage, OldFilesKeepThePreviousStagesValues) {
    cStage prev;
    // The set the previous stage leaves behind, against which the file's partial set is laid.
    prev.m_RemoveHeroShot = cStageIntSet(1, 0, 1, 0, 5, 5, 5, 5);
    prev.m_vecRankingSwitch = {1, 0, 1, 0, 1};

    StageFile v124;
    v124.version = 124;
    v124.header.m_RemoveHeroShot = cStageIntSet(0, 1, 0, 1, 3, 4, 5, 6);
    cStage s = prev;
    ASSERT_TRUE(s.LoadStageBytes(v124.Bytes(), "v124")) << LastDataFileError();
    const cStageIntSet& r = s.m_RemoveHeroShot;
    // From a version-124 file only the left switch and the four numbers are taken; the right, top
    // and bottom switches keep the previous stage's 0, 1 and 0.
    EXPECT_EQ((std::vector<int32_t>{r.m_bLeft, r.m_bRight, r.m_bTop, r.m_bBottom, r.m_nLeft, r.m_nRight, r.m_nTop,
                                    r.m_nBottom}),
              (std::vector<int32_t>{0, 0, 1, 0, 3, 4, 5, 6}));

    StageFile noSwitches;
    noSwitches.header.m_vecRankingSwitch.clear();  // count 0
    s = prev;
    ASSERT_TRUE(s.LoadStageBytes(noSwitches.Bytes(), "none")) << LastDataFileError();
    // A switch count of 0 reads no switches and keeps the previous stage's five.
    EXPECT_EQ(s.m_vecRankingSwitch, prev.m_vecRankingSwitch);
    // A negative count is read the same way.
    noSwitches.nNoSwitchCount = -5;
    s = prev;
    ASSERT_TRUE(s.LoadStageBytes(noSwitches.Bytes(), "negative")) << LastDataFileError();
    EXPECT_EQ(s.m_vecRankingSwitch, prev.m_vecRankingSwitch);
}

// The load either takes the whole file or changes nothing, checked by comparing the full text dump
// before and after.
TEST(Stage, FailedLoadLeavesTheStageAsItWas) {
    cStage s;
    s.m_strName = "before";
    s.m_vecPlacedChara.push_back(Hero());
    s.m_RemoveItem.m_bLeft = 1;
    const std::string before = s.DumpText();
    StageFile f;
    f.header.m_strName = "after";
    f.placedCharas.resize(3);
    auto bytes = f.Bytes();
    // Cutting 40 bytes off the end makes the load fail after it has already read the header and
    // palettes.
    bytes.resize(bytes.size() - 40);
    EXPECT_FALSE(s.LoadStageBytes(bytes, "cut.stg4"));
    // The error names the file that failed.
    EXPECT_NE(LastDataFileError().find("cut.stg4"), std::string::npos);
    EXPECT_EQ(s.DumpText(), before);
}

TEST(Stage, PalettesLoadAgainstTheStageBeingRead) {
    // The stage read before has other palettes.
    cStage s;
    s.m_vecBlockPalette.resize(6);
    s.m_vecBlockPalette[1].m_nGraphic = 5;

    StageFile f;
    f.blocks.resize(2);
    f.blocks[1].m_nGraphic = 9;
    // Set so the palette entry differs from its defaults in a second field besides the graphic.
    f.blocks[1].m_nHitMode = cEdBlock::HIT_DEADLY;
    f.placedBlocks.resize(2);
    for (cEdBlock& b : f.placedBlocks) {
        b.m_nPaletteSource = PAL_STAGE;
        b.m_vecInherit[2] = 1;  // graphic
    }
    // Index 1 lies inside the file's two-entry palette, so the placement inherits graphic 9 from
    // it and not 5 from the previous stage's palette.
    f.placedBlocks[0].m_nPaletteIndex = 1;
    // Index 4 lies only inside the previous stage's six-entry palette, so the load detaches the
    // placement: source none, index 0.
    f.placedBlocks[1].m_nPaletteIndex = 4;  // inside the old palette only
    ASSERT_TRUE(s.LoadStageBytes(f.Bytes(), "pal")) << LastDataFileError();
    EXPECT_EQ(s.m_vecPlacedBlock[0].m_nGraphic, 9);
    EXPECT_EQ(s.m_vecPlacedBlock[0].m_nPaletteSource, PAL_STAGE);
    EXPECT_EQ(s.m_vecPlacedBlock[1].m_nPaletteSource, PAL_NONE);
    EXPECT_EQ(s.m_vecPlacedBlock[1].m_nPaletteIndex, 0);
}

TEST(Stage, OneEntryPalettesComeBackWithTwoAndEntryZeroAtItsDefaults) {
    StageFile f;
    // Entry zero of each palette is filled with non-default values; the load must replace them
    // all.
    def_test::ScrambleFields(f.blocks[0]);
    def_test::ScrambleFields(f.charas[0]);
    def_test::ScrambleFields(f.items[0]);
    f.blocks[0].m_nX = 3;
    // The inherit flags are scrambled too, so the comparison with a fresh default also covers
    // them.
    f.blocks[0].m_vecInherit.assign(cEdBlock::kGroups, 1);
    f.charas[0].m_vecInherit.assign(cEdChara::kGroups, 1);
    cStage s;
    ASSERT_TRUE(s.LoadStageBytes(f.Bytes(), "one")) << LastDataFileError();
    ASSERT_EQ(s.m_vecBlockPalette.size(), 2u);
    ASSERT_EQ(s.m_vecCharaPalette.size(), 2u);
    ASSERT_EQ(s.m_vecItemPalette.size(), 2u);

    cEdBlock block;
    block.SetDefaults();
    // A block with no graphic is expected to be saved with no hit mode.
    block.m_nHitMode = cEdBlock::HIT_NONE;  // no graphic: it does not hit
    block.m_nX = 3;                         // the cell stays
    EXPECT_EQ(s.m_vecBlockPalette[0].SaveBytes(), block.SaveBytes());
    cEdChara chara;
    chara.Init();
    EXPECT_EQ(s.m_vecCharaPalette[0].DumpText(), chara.DumpText());
    cEdItem item;
    item.Init();
    EXPECT_EQ(s.m_vecItemPalette[0].DumpText(), item.DumpText());

    cStage back;
    // Saving the two-entry palettes and loading them again keeps two, not three.
    ASSERT_TRUE(back.LoadStageBytes(s.SaveBytes(), "two"));
    EXPECT_EQ(back.m_vecCharaPalette.size(), 2u);
}

TEST(Stage, PrepareSaveLimitsScrollAndMusic) {
    cFlowRefCounts db;
    // A music database with three records, so valid music indices are 0 to 2.
    db.Set(FlowRefTable::Bgm, 3);
    SetFlowRefSource(&db);
    struct Case {
        int32_t bgm, expected;
    };
    // 2 is kept; 3, negative values and INT32_MIN are reset to 0.
    for (const Case& c : {Case{2, 2}, Case{3, 0}, Case{-1, 0}, Case{INT32_MIN, 0}, Case{0, 0}}) {
        cStage s;
        s.m_nBgm = c.bgm;
        s.PrepareSave();
        EXPECT_EQ(s.m_nBgm, c.expected) << c.bgm;
    }
    // Cleared so later tests see no database.
    SetFlowRefSource(nullptr);

    cStage s;
    s.m_nWidth = 30;
    s.m_nHeight = 20;
    // All four limits start beyond the stage, 30 by 20.
    s.m_nScrollMinX = s.m_nScrollMaxX = s.m_nScrollMinY = s.m_nScrollMaxY = 100;
    s.PrepareSave();
    // The limits come back as 10 and width − 1 = 29 for x, 5 and height − 1 = 19 for y.
    EXPECT_EQ(s.m_nScrollMinX, 10);
    EXPECT_EQ(s.m_nScrollMaxX, 29);
    EXPECT_EQ(s.m_nScrollMinY, 5);
    EXPECT_EQ(s.m_nScrollMaxY, 19);
    s.m_nWidth = INT32_MIN;  // no overflow
    s.PrepareSave();
    EXPECT_EQ(s.m_nScrollMinX, INT32_MIN);
}

// The first placed character with side 0 and a graphic other than 0 is the hero; with none the
// index is -1, and HasHero agrees.
TEST(Stage, FindHeroIndex) {
    auto chara = [](int16_t graphic, int8_t side) {
        cEdChara c;
        c.m_nGraphic = graphic;
        c.m_nSide = side;
        return c;
    };
    struct Case {
        std::vector<cEdChara> placed;
        int expected;
    };
    const Case cases[] = {
        {{}, -1},
        {{chara(0, 0), chara(3, 1)}, -1},
        {{chara(0, 0), chara(3, 1), chara(3, 0), chara(4, 0)}, 2},
        {{chara(-1, 0)}, 0},
    };
    for (const Case& c : cases) {
        cStage s;
        s.m_vecPlacedChara = c.placed;
        EXPECT_EQ(s.FindHeroIndex(), c.expected);
        EXPECT_EQ(s.HasHero(), c.expected != -1);
    }
}

// The body written is compared with a whole saved stage, minus its four-byte version word, built
// from the start's settings and the play's palettes and placements.
TEST(Stage, SaveWithStartHeaderTakesTheStartsSettings) {
    cStage play;
    play.m_strName = "play";
    play.m_nTimeLimit = 5;
    play.m_vecRankingSwitch = {0, 0, 0, 0, 0};
    play.m_vecCharaPalette.resize(3);
    play.m_vecCharaPalette[2].m_nGraphic = 8;
    play.m_vecPlacedChara.push_back(Hero());
    play.m_vecBackground.clear();
    cStage start;
    start.m_strName = "start";
    start.m_nTimeLimit = 300;
    start.m_RemoveItem.m_bTop = 1;
    start.m_vecBackground.resize(3);
    start.m_vecNameEntry.resize(2);
    start.m_vecNameEntry[1].m_strName = "n";
    // Normalised first, so expected, a copy of start, already holds what the writer would produce.
    start.PrepareSave();

    cByteWriter w;
    play.SaveWithStartHeader(w, start);
    const auto body = w.Take();

    // The same as a stage with the start's settings and the play's
    // palettes and placements.
    cStage expected = start;
    // Only palettes and placements come from the play; everything else in expected is the start's.
    expected.m_vecBlockPalette = play.m_vecBlockPalette;
    expected.m_vecCharaPalette = play.m_vecCharaPalette;
    expected.m_vecItemPalette = play.m_vecItemPalette;
    expected.m_vecPlacedChara = play.m_vecPlacedChara;
    const auto file = expected.SaveBytes();
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 4, file.end()), body);
    // A normalised copy was written; the stage itself (mid-play) is left as it was.
    EXPECT_EQ(play.m_vecBlockPalette.size(), 1u);
}

TEST(Stage, StartCopyHasSettingsButNoPalettesOrPlacements) {
    cStage s;
    s.m_strName = "s";
    s.m_nWarnTime = 7;
    s.m_vecPlacedChara.push_back(Hero());
    s.m_vecBackground.resize(2);
    s.m_vecBackground[1].m_strFile = "x.bmp";
    s.m_vecNameEntry.resize(4);
    s.m_RemoveEnemyShot.m_nTop = 2;
    s.m_vecRankingSwitch = {0, 1};
    cStage copy;
    // A placement the copy held before must not survive the call.
    copy.m_vecPlacedItem.resize(1);
    copy.TakeStartCopyOf(s);
    EXPECT_EQ(copy.m_strName, "s");
    EXPECT_EQ(copy.m_nWarnTime, 7);
    ASSERT_EQ(copy.m_vecBackground.size(), 2u);
    EXPECT_EQ(copy.m_vecBackground[1].m_strFile, "x.bmp");
    EXPECT_EQ(copy.m_vecNameEntry.size(), 4u);
    EXPECT_EQ(copy.m_RemoveEnemyShot.m_nTop, 2);
    EXPECT_EQ(copy.m_vecRankingSwitch, s.m_vecRankingSwitch);
    // Palettes and placements are emptied whatever the copy or the source held.
    EXPECT_TRUE(copy.m_vecBlockPalette.empty() && copy.m_vecCharaPalette.empty() && copy.m_vecItemPalette.empty());
    EXPECT_TRUE(copy.m_vecPlacedBlock.empty() && copy.m_vecPlacedChara.empty() && copy.m_vecPlacedItem.empty());
}

// A count the bytes left could hold as smallest bodies, followed by bodies
// that are not there: the stage makes no more objects than it has read,
// for each palette, placement list and the backgrounds, before it fails.
TEST(Stage, CountsMakeNoObjectsBeforeTheirBodiesAreRead) {
    // The allocation watch works only with the address sanitizer, so without it the test is
    // skipped.
    if (!testsupport::AllocWatch::Available()) GTEST_SKIP() << "needs the address sanitizer";
    StageFile f;
    f.blocks.clear();
    f.charas.clear();
    f.items.clear();
    f.header.m_vecBackground.clear();
    f.header.m_vecNameEntry.clear();
    // A file with every palette, placement, background and name list empty, used as the base for
    // each damaged variant.
    const std::vector<uint8_t> empty = f.Bytes();
    // Seven counts of 0, the names' count of 0 and the end code close the file.
    const size_t firstCount = empty.size() - 9 * 4;
    const char* names[] = {"block palette", "chara palette", "item palette", "placed blocks",
                           "placed charas", "placed items", "backgrounds"};
    const size_t padding = 1 << 20;
    for (size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(names[k]);
        // Keeps everything up to the k-th count and drops that count and the rest.
        std::vector<uint8_t> bytes(empty.begin(), empty.begin() + static_cast<long>(firstCount + 4 * k));
        // 2^20 / 32 = 32768 entries, a count the padding could hold if each body took 32 bytes.
        const int32_t n = static_cast<int32_t>(padding / 32);
        bytes.resize(bytes.size() + 4);
        std::memcpy(bytes.data() + bytes.size() - 4, &n, 4);
        bytes.resize(bytes.size() + padding, 0xFF);  // field count -1: no body
        cStage s;
        testsupport::AllocWatch watch;
        EXPECT_FALSE(s.LoadStageBytes(bytes, "Crafted.stg4_1000"));
        // An object made for every counted entry before reading would exceed twice the file's
        // size, so the largest allocation shows whether the reader makes them only as bodies
        // arrive.
        EXPECT_LT(watch.LargestSoFar(), 2 * bytes.size());
        // The error must name the file, with the name passed to the load.
        EXPECT_NE(LastDataFileError().find("Crafted.stg4_1000"), std::string::npos);
    }
}

TEST(Stage, DamagedFilesAreRefusedOrLoadStably) {
    StageFile f;
    f.header.m_strName = "m";
    f.blocks.resize(2);
    f.placedBlocks.resize(1);
    f.placedCharas.push_back(Hero());
    f.placedItems.resize(1);
    f.header.m_vecNameEntry.resize(1);
    const auto valid = f.Bytes();
    size_t nUnstable = 0;
    // Each damaged variant is either refused or loaded; a loaded one must save, load again and
    // save to the same bytes.
    const mutation::Summary sum = mutation::Run(valid, [&](const std::vector<uint8_t>& bytes) {
        cStage s;
        if (!s.LoadStageBytes(bytes, "mutant")) return false;
        const auto saved = s.SaveBytes();
        cStage again;
        if (!again.LoadStageBytes(saved, "resaved") || again.SaveBytes() != saved) ++nUnstable;
        return true;
    });
    // Some variants must be refused, so the damage reaches checks that matter.
    EXPECT_GT(sum.nRefused, 0u);
    // No variant may take so long that the mutation run counts it as slow.
    EXPECT_EQ(sum.nSlow, 0u) << sum.slowest;
    EXPECT_EQ(nUnstable, 0u);
}

}  // namespace
