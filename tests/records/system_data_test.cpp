// System data: defaults, the file layout at the versions where it changes,
// the upgrade chain, list counts, padding, helpers and the data tool.
#include "records/system_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "base/quit.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "records/byte_stream.h"
#include "tests/records/mutation.h"

namespace {

// Data strings are CP932, so UTF-8 literals in the tests go through this before comparison.
std::string J(const char* utf8) { return platform::Utf8ToCp932(utf8); }

// Returns the bytes as upper-case two-digit hex separated by spaces, so "ab" gives "61 62".
std::string Hex(const std::string& s) {
    std::string out;
    // Room for a space, two digits and the terminator.
    char buf[4];
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%s%02X", out.empty() ? "" : " ", c);
        out += buf;
    }
    return out;
}

// "name=value" of every non-zero field of the block, in file order.
std::string NonZeroFields(cSystemData& sd) {
    std::string out;
    for (const SysFieldDef& def : g_SysFieldDefs) {
        // Entries without a name are skipped.
        if (!def.name) continue;
        // Each entry points at either a 32-bit or an 8-bit member; both widen to long long.
        const long long v = def.i32 ? sd.*def.i32 : sd.*def.u8;
        if (v == 0) continue;
        if (!out.empty()) out += ' ';
        out += std::string(def.name) + "=" + std::to_string(v);
    }
    return out;
}

// Only the labels, so a menu can be compared with another without the other command fields.
std::vector<std::string> Labels(const cCheckedVector<cCmd>& menu) {
    std::vector<std::string> out;
    for (const cCmd& c : menu) out.push_back(c.m_strLabel);
    return out;
}

// Only the enabled flags, in menu order.
std::vector<int> Enabled(const cCheckedVector<cCmd>& menu) {
    std::vector<int> out;
    for (const cCmd& c : menu) out.push_back(c.m_nEnabled);
    return out;
}

// Writers of the parts of a hand-built file.
void Str(cByteWriter& w, const std::string& s) { w.WriteString(s); }
// A command record: a leading 1, the enabled flag, another 1 and the label string.
void Cmd(cByteWriter& w, int enabled, const std::string& label) {
    w.WriteInt32(1);
    w.WriteInt32(enabled);
    w.WriteInt32(1);
    Str(w, label);
}

// A value unlikely to occur by chance, put into the last named field so a misaligned read shows as
// a wrong value or a shifted name.
constexpr int32_t kSentinel = 0x13572468;

// Resets the quit flag, the carriage-return switch and the music record source before and after
// each test, so no test sees another's settings.
class SystemDataFile : public ::testing::Test {
protected:
    void SetUp() override {
        g_bQuit = 0;
        g_bStripCR = 0;
        SetBgmRecordCountSource(nullptr);
    }
    void TearDown() override {
        // A test that left the quit flag set fails here even when its own checks passed.
        EXPECT_EQ(g_bQuit.load(), 0) << "a checked access failed";
        g_bQuit = 0;
        g_bStripCR = 0;
        SetBgmRecordCountSource(nullptr);
    }
};

}  // namespace

TEST(SystemDataDefaults, GoldenBytesOfLiterals) {
    EXPECT_EQ(Hex(g_TextDecorationLabels.at(0)), "82 C8 82 B5");  // なし
    // The font list has 123 entries, the last one empty.
    ASSERT_EQ(g_FontNameList.size(), 123u);
    EXPECT_EQ(Hex(g_FontNameList.at(60)), "82 6C 82 72 20 82 6F 83 53 83 56 83 62 83 4E");  // ＭＳ Ｐゴシック
    EXPECT_EQ(Hex(g_FontNameList.at(86)), "48 47 BA DE BC AF B8 45");  // HGｺﾞｼｯｸE, half-width kana
    EXPECT_EQ(g_FontNameList.at(122), "");
    // Texts with characters that differ between the CP932 and Shift_JIS tables.
    EXPECT_EQ(Hex(SystemDataDefaults().m_vecTexts.at(35)),
              "8D 58 90 56 93 FA 8E 9E 8F 87 81 AB 81 69 90 84 8F A7 81 6A");  // 更新日時順↓（推奨）
}

// Indices 0 to 122 give their own face, 122 an empty name; indices outside the list give the
// default face, the one at index 60.
TEST(SystemDataDefaults, FontFaceFallsBackToTheDefaultFace) {
    const struct {
        int face;
        std::string name;
    } cases[] = {
        {60, J("ＭＳ Ｐゴシック")}, {0, "System"},   {121, "Sydnie"}, {122, ""},
        {123, J("ＭＳ Ｐゴシック")}, {-1, J("ＭＳ Ｐゴシック")}, {100, J("メイリオ")},
    };
    cSystemData sd;
    for (const auto& c : cases) {
        sd.m_nFontFace = c.face;
        EXPECT_EQ(sd.FontFaceName(), c.name) << c.face;
    }
}

TEST(SystemDataDefaults, NewGame) {
    const cSystemData& sd = SystemDataDefaults();
    std::vector<int> carried;
    for (int i = 0; i < static_cast<int>(sd.m_vecCarryOver.size()); ++i)
        if (sd.m_vecCarryOver[i]) carried.push_back(i);
    // The carry-over switches a new game starts with.
    EXPECT_EQ(carried, (std::vector<int>{0, 1, 13, 14, 16, 17, 19, 20, 21}));
    EXPECT_EQ(sd.m_vecTexts.size(), 39u);
    EXPECT_EQ(sd.m_vecSettings.size(), 11u);
    EXPECT_EQ(sd.m_vecSettings.at(SYSSET_FREESTAGE).m_bIsString, 1);
    EXPECT_EQ(sd.m_vecSceneBgmRepeat, (cCheckedVector<uint8_t>{1, 1, 1, 1, 1, 1}));
    // Every behaviour switch is off for a new game.
    for (const SysFieldDef& def : g_SysFieldDefs) {
        if (!def.name) continue;
        const std::string name = def.name;
        // Names starting m_bCompat are behaviour switches and must be 0 for a new game.
        if (name.rfind("m_bCompat", 0) == 0) {
            EXPECT_EQ(sd.*def.i32, 0) << name;
        }
    }
    EXPECT_EQ(sd.FontFaceName(), J("ＭＳ Ｐゴシック"));
}

// Hand-built files at the versions where the field block or the switches
// change: every field 0 except a sentinel in the last named field (and a
// marker in the int that 221..259 hold and drop), every list count 0. The
// title after the field block proves the alignment.
TEST_F(SystemDataFile, FieldBlockAndSwitchesByVersion) {
    // Fields that a load of a file older than each group's version turns on; later cases drop the
    // groups their versions already hold.
    const char* const kOld =
        "OptExtraLife=1 OptSpaceMenu=1 m_nFontFace=60 OptPlainCharaOrder=1 OptReplayRecord=1 m_bReplaySaveKeys=1 "
        "OptNoStageList=1 ";
    const char* const kBefore188 =
        "m_bRestoreVars0=1 m_bSelectShowHighScore=1 m_bSelectShowTotal=1 m_bRestoreVars1=1 m_bRestoreVars2=1 "
        "m_bRestoreVarsFree=1 m_byTransG=177 ";
    const char* const kFrom214 =
        "OptScaleByCollisionBox=1 m_nColorCycleStep=16 m_bColorCycle=1 m_bCompat525=1 m_bCompat555=1 ";
    const char* const kFrom637 =
        "m_bCompat669=1 OptLandWhileRising=1 m_bCompat695=1 m_bCompat696=1 OptStartEventAll=1 m_bCompat721=1 "
        "m_bCompat728=1 OptRangeNoFootCase=1 m_bCompat744=1 OptInstantEnemyJump=1 m_bCompat752=1 "
        "OptImmediateKnockback=1 OptHarmlessShotsPass=1 OptNoHomeOffset=1 m_bCompat773=1 OptCeilingKeepsImpact=1 "
        "m_bCompat782=1 m_bCompat783=1 OptSnapAlways=1 m_bCompat805=1 m_bCompat808=1 m_bCompat818=1 "
        "OptNoGraceOnFly=1 m_bCompat819=1 m_bCompat822=1 OptKeepHeroDef=1 OptScaleFromFeet=1 "
        "OptSummonCrushAll=1 m_bCompat839=1 OptImpactYForce=1 OptRepeatJumpLaunch=1 OptEnemyJumpWaitsGrace=1 "
        "OptJumpGravityCorrection=1 m_bCompat861=1 m_bCompat875=1 m_bCompat895=1 OptImpactYKeepPrevious=1 "
        "m_bCompat904=1 OptSimpleWalls=1 OptKeepScreenRect=1 m_bCompat986=1 m_nDepthDirectDraw=2";
    // The sentinel as text, as NonZeroFields prints it.
    const std::string s = std::to_string(kSentinel);
    const struct {
        uint32_t version;
        int fields, bytes;
        // Version 200 has a 1-byte last field, so its sentinel is a single byte, 0x5A, expected
        // back as m_byTransB=90.
        int sentinelAt, sentinelWidth;  // offset in the field block
        // Version 250 holds 111 bytes against 107 at version 260; the marker at 107 must not
        // appear in any loaded field.
        int droppedAt;                  // -1: none
        std::string expect;             // non-zero fields after the load
    } cases[] = {
        {100, 6, 24, 20, 4, -1,
         std::string(kOld) + "m_bAllStages=" + s + " m_bMapShowEntryInfo=1 m_bMapMenuShowTotal=1 " + kBefore188 +
             "OptFlyersFollowScroll=1 " + kFrom214 + "OptSummonKeepsBlocks=1 " + kFrom637},
        {150, 7, 28, 24, 4, -1,
         std::string(kOld) + "m_bAllStages=" + s + " m_bMapShowEntryInfo=1 m_bMapMenuShowTotal=1 " + kBefore188 +
             "OptFlyersFollowScroll=1 " + kFrom214 + "OptSummonKeepsBlocks=1 " + kFrom637},
        {168, 12, 48, 44, 4, -1,
         std::string(kOld) + "m_bRestoreVars0=1 m_bSelectShowTotal=" + s +
             " m_bRestoreVars1=1 m_bRestoreVars2=1 m_bRestoreVarsFree=1 m_byTransG=177 OptFlyersFollowScroll=1 " +
             kFrom214 + "OptSummonKeepsBlocks=1 " + kFrom637},
        {200, 25, 91, 90, 1, -1,
         "OptSpaceMenu=1 m_nFontFace=60 OptPlainCharaOrder=1 OptNoStageList=1 m_byTransB=90 "
         "OptFlyersFollowScroll=1 " +
             std::string(kFrom214) + "OptSummonKeepsBlocks=1 " + kFrom637},
        {250, 30, 111, 103, 4, 107,
         "OptSpaceMenu=1 OptPlainCharaOrder=1 OptNoStageList=1 OptFlyersFollowScroll=" + s + " " + kFrom214 +
             "OptSummonKeepsBlocks=1 " + kFrom637},
        {260, 29, 107, 103, 4, -1,
         "OptSpaceMenu=1 OptPlainCharaOrder=1 OptNoStageList=1 OptFlyersFollowScroll=" + s + " " + kFrom214 +
             "OptSummonKeepsBlocks=1 " + kFrom637},
        {616, 36, 135, 131, 4, -1,
         "OptSpaceMenu=1 OptPlainCharaOrder=1 OptNoStageList=1 m_bCompat555=" + s + " OptSummonKeepsBlocks=1 " +
             kFrom637},
        {637, 37, 139, 135, 4, -1,
         "OptSpaceMenu=1 OptPlainCharaOrder=1 OptNoStageList=1 OptSummonKeepsBlocks=" + s + " " + kFrom637},
        {820, 64, 247, 243, 4, -1,
         "OptSpaceMenu=1 OptPlainCharaOrder=1 OptNoStageList=1 m_bCompat822=1 OptKeepHeroDef=1 "
         "OptScaleFromFeet=1 m_bCompat833=1 OptSummonCrushAll=1 m_bCompat839=1 OptImpactYForce=1 "
         "OptRepeatJumpLaunch=1 OptEnemyJumpWaitsGrace=1 OptJumpGravityCorrection=1 OptRideGroundedNoY=1 "
         "m_bCompat861=1 m_bCompat875=1 m_bCompat895=1 OptImpactYKeepPrevious=1 m_bCompat904=1 OptSimpleWalls=1 "
         "OptKeepScreenRect=1 m_bCompat986=1 m_nDepthDirectDraw=" +
             s},
        {822, 66, 255, 251, 4, -1,
         "OptSpaceMenu=1 OptPlainCharaOrder=1 OptNoStageList=1 OptKeepHeroDef=1 OptScaleFromFeet=1 "
         "m_bCompat833=1 OptSummonCrushAll=1 m_bCompat839=1 OptImpactYForce=1 OptRepeatJumpLaunch=1 "
         "OptEnemyJumpWaitsGrace=1 OptJumpGravityCorrection=1 OptRideGroundedNoY=1 m_bCompat861=1 "
         "m_bCompat875=1 m_bCompat894=1 m_bCompat895=1 OptImpactYKeepPrevious=1 m_bCompat904=1 OptSimpleWalls=1 "
         "OptKeepScreenRect=1 m_bCompat986=1 m_nDepthDirectDraw=" +
             s},
        {894, 82, 319, 315, 4, -1,
         "OptNoStageList=1 m_bCompat895=1 m_bCompat896=1 OptImpactYKeepPrevious=1 m_bCompat904=1 "
         "OptSimpleWalls=1 OptKeepScreenRect=1 m_bCompat986=1 m_bNoFreeStage=" +
             s},
        {979, 94, 367, 363, 4, -1, "m_bCompat986=1 m_bNoFreeStage=" + s},
        {980, 94, 367, 363, 4, -1, "m_bCompat981=1 m_bCompat986=1 m_bNoFreeStage=" + s},
        {981, 95, 371, 367, 4, -1, "m_bCompat986=1 m_bNoFreeStage=" + s},
        {1000, 100, 391, 387, 4, -1, "m_bNoFreeStage=" + s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        cSystemData sd;
        // The declared field count and the byte size of the block must match each case before the
        // hand-built file is read.
        EXPECT_EQ(sd.FieldCount(c.version), c.fields);
        EXPECT_EQ(sd.FieldBytes(c.version), c.bytes);

        cByteWriter w;
        w.Write(c.version);
        w.WriteInt32(c.fields);
        // All zero except the sentinel and the marker, so every other non-zero field in the result
        // comes from upgrades.
        std::vector<uint8_t> block(c.bytes, 0);
        if (c.sentinelWidth == 1) {
            block[c.sentinelAt] = 0x5A;
        } else {
            std::memcpy(block.data() + c.sentinelAt, &kSentinel, 4);
        }
        if (c.droppedAt >= 0) block[c.droppedAt] = 0x77;
        w.WriteBytes(block.data(), block.size());
        // From 932 the file holds two strings, title and note; before that only the title.
        const bool note = c.version >= 932;
        w.WriteInt32(note ? 2 : 1);
        Str(w, "Title");
        if (note) Str(w, "Note");
        int lists = 11;
        // 11 lists, plus one for each gate the version exceeds: 150 adds none, 200 adds two (185
        // and 190), and 1000 adds all seven for 18, with 960 counted twice.
        for (uint32_t gate : {500u, 190u, 185u, 201u, 673u, 960u, 960u}) lists += c.version > gate ? 1 : 0;
        for (int i = 0; i < lists; ++i) w.WriteInt32(0);
        const std::vector<uint8_t> bytes = w.Take();

        ASSERT_TRUE(sd.LoadBytes(bytes, "System.dat")) << LastDataFileError();
        EXPECT_EQ(sd.m_strTitle, "Title");
        // The exact list shows which upgrades ran and that the sentinel landed in the last named
        // field.
        EXPECT_EQ(NonZeroFields(sd), c.expect);
    }
}

// A very old file with lists as an old editor wrote them ends with the
// lists of a current game.
TEST_F(SystemDataFile, VeryOldFileEndsWithTheCurrentLists) {
    const uint32_t v = 150;
    cByteWriter w;
    w.Write(v);
    // Seven fields in 28 zero bytes, the version-150 block of FieldBlockAndSwitchesByVersion.
    w.WriteInt32(7);
    w.WriteZeros(28);
    w.WriteInt32(1);
    Str(w, "Old");
    // Carry-over: 22 bytes 1..22.
    w.WriteInt32(22);
    for (uint8_t b = 1; b <= 22; ++b) w.Write(b);
    // Five status items with the three fields of the time.
    w.WriteInt32(5);
    for (int i = 0; i < 5; ++i) {
        w.WriteInt32(3);
        w.WriteInt32(1);
        w.WriteInt32(0);
        w.WriteInt32(i);
        w.WriteInt32(1);
        Str(w, "L" + std::to_string(i));
    }
    w.WriteInt32(4);
    for (int32_t lives : {3, 3, 3, 9}) w.WriteInt32(lives);
    // The 21 texts of the time.
    const char* const oldTexts[] = {
        "ワールド", "ステージ", "スコア", "ハイスコア", "トータルスコア", "スコア", "残り時間",
        "クリア時間", "ステージに挑む", "やっぱりやめる", "セーブする", "やっぱりやめる", "タイトルへ戻る",
        "やっぱりやめる", "しゅうりょう", "つづける", "リトライ", "Vキーでジャンルの切り替え",
        "スペースキーでタイトルへ戻る", "スペースキーで終了", "F3キーでランキングへ登録",
    };
    // These 21 texts are expected to be replaced by the full default list.
    w.WriteInt32(21);
    for (const char* t : oldTexts) Str(w, J(t));
    // 17 sound files are expected to become 18, with entry 7 repeated at slot 8.
    w.WriteInt32(17);
    for (int i = 0; i < 17; ++i) Str(w, "se" + std::to_string(i));
    // Four scene music entries are expected to become six, the last repeated twice.
    w.WriteInt32(4);
    for (int32_t bgm : {1, 2, 3, 4}) w.WriteInt32(bgm);
    w.WriteInt32(7);
    for (const char* t : {"はじめから", "つづきから", "チャレンジ", "フリー", "リプレイ", "オプション", "しゅうりょう"})
        Cmd(w, 1, J(t));
    // Three map menu commands are expected to become the four default labels, all enabled.
    w.WriteInt32(3);
    for (const char* t : {"セーブ", "もどる", "タイトルへ"}) Cmd(w, 1, J(t));
    // Six option commands are expected to become the ten default labels with entries 6 to 8
    // disabled.
    w.WriteInt32(6);
    for (const char* t : {"カラー", "BGM", "SE", "ランキング登録", "ランキング登録名", "もどる"}) Cmd(w, 1, J(t));
    // Settings of the time: WindowMode, Bpp, VSync, ShowFps, FreeStage.
    const struct {
        const char* key;
        int32_t isString, value;
        const char* text;
    } settings[] = {{"WindowMode", 0, 1, ""}, {"Bpp", 0, 16, ""}, {"VSync", 0, 3, ""}, {"ShowFps", 0, 0, ""},
                    {"FreeStage", 1, 0, "x"}};
    // Five settings are expected to become the new game's eleven, with the keys of the defaults.
    w.WriteInt32(5);
    for (const auto& s : settings) {
        w.WriteInt32(2);
        w.WriteInt32(s.isString);
        w.WriteInt32(s.value);
        w.WriteInt32(2);
        Str(w, s.key);
        Str(w, s.text);
    }
    const std::vector<uint8_t> bytes = w.Take();

    cSystemData sd;
    ASSERT_TRUE(sd.LoadBytes(bytes, "System.dat")) << LastDataFileError();
    const cSystemData& def = SystemDataDefaults();
    EXPECT_EQ(sd.m_strTitle, "Old");
    EXPECT_EQ(sd.m_vecTexts, def.m_vecTexts);
    EXPECT_EQ(sd.m_vecCarryOver, (cCheckedVector<uint8_t>{1,  2,  3,  4,  5,  6,  7,  8,  9,  0,  10, 11, 12,
                                                          13, 14, 0,  15, 16, 1,  17, 18, 19, 20, 21, 22}));
    // The list the old file lacked is 25 zeros.
    EXPECT_EQ(sd.m_vecProgressClear, cCheckedVector<uint8_t>(25, 0));
    EXPECT_EQ(Labels(sd.m_vecMapMenu), Labels(def.m_vecMapMenu));
    EXPECT_EQ(Enabled(sd.m_vecMapMenu), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(Labels(sd.m_vecOptionMenu), Labels(def.m_vecOptionMenu));
    EXPECT_EQ(Enabled(sd.m_vecOptionMenu), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0, 1}));
    ASSERT_EQ(sd.m_vecSettings.size(), 11u);
    // The value each of the eleven settings must hold after the load.
    const int32_t values[] = {1, 1, 16, 2, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(sd.m_vecSettings[i].m_strKey, def.m_vecSettings[i].m_strKey) << i;
        EXPECT_EQ(sd.m_vecSettings[i].m_nValue, values[i]) << i;
        EXPECT_EQ(sd.m_vecSettings[i].m_bIsString, i == SYSSET_FREESTAGE ? 1 : 0) << i;
    }
    EXPECT_EQ(sd.m_vecSettings[SYSSET_FREESTAGE].m_strValue, "x");
    ASSERT_EQ(sd.m_vecSeFiles.size(), 18u);
    EXPECT_EQ(sd.m_vecSeFiles[7], "se7");
    // Slot 8 is a copy of slot 7, and everything after moves up one.
    EXPECT_EQ(sd.m_vecSeFiles[8], "se7");
    EXPECT_EQ(sd.m_vecSeFiles[17], "se16");
    EXPECT_EQ(sd.m_vecSceneBgm, (cCheckedVector<int32_t>{1, 2, 3, 4, 4, 4}));
    EXPECT_EQ(sd.m_vecSceneBgmRepeat, cCheckedVector<uint8_t>(6, 1));
    // The infinite-lives switches are expected on only for the fourth entry, the one whose start
    // lives are 9.
    EXPECT_EQ(sd.m_vecInfiniteLives, (cCheckedVector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(sd.m_vecStartLives, (cCheckedVector<int32_t>{3, 3, 3, 9}));
    ASSERT_EQ(sd.m_vecRankingSets.size(), 4u);
    // The first ranking set is expected with three kinds on, the last with none.
    EXPECT_EQ(sd.m_vecRankingSets[0].m_vecKinds, (cCheckedVector<uint8_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(sd.m_vecRankingSets[3].m_vecKinds, (cCheckedVector<uint8_t>{0, 0, 0, 0, 0}));
    ASSERT_EQ(sd.m_vecStatusItems.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sd.m_vecStatusItems[i].m_nDigits, i);
        EXPECT_EQ(sd.m_vecStatusItems[i].m_bShowValue, 1);
        // Items 2 and 3 get a warning at 33 percent; the others none.
        EXPECT_EQ(sd.m_vecStatusItems[i].m_nWarnLevel, i == 2 || i == 3 ? 33 : 0);
        EXPECT_EQ(sd.m_vecStatusItems[i].m_bWarnPercent, i == 2 || i == 3 ? 1 : 0);
    }
    EXPECT_EQ(sd.m_strOptionNote, def.m_strOptionNote);
    // The note text comes from the defaults but is not shown.
    EXPECT_EQ(sd.m_bShowOptionNote, 0);
    EXPECT_EQ(sd.m_vecReplaySaveLabels, def.m_vecReplaySaveLabels);
}

TEST_F(SystemDataFile, ListCountsOfZeroOrLess) {
    // A game with its own lists, then a file whose lists all have the count 0
    // (and one with -1) loaded over it.
    cSystemData custom;
    // Custom lists, so a kept value is told apart from a default.
    custom.m_vecCarryOver.assign(25, 7);
    custom.m_vecSceneBgm = {1, 1, 1, 1, 1, 1};
    custom.m_vecStartLives = {2, 2, 2, 2};
    custom.m_vecTexts.assign(39, "t");
    custom.m_vecTitleMenu.assign(7, cCmd(0, "c"));
    custom.m_vecRankingSets[0].m_vecKinds = {9, 9, 9, 9, 9};
    for (int32_t count : {0, -1}) {
        SCOPED_TRACE(count);
        cSystemData sd = custom;
        cByteWriter w;
        w.Write(uint32_t{1000});
        cSystemData blank;
        // The field block and strings of a blank record, after which every list count is 0 or -1.
        blank.SaveBase(w, 1000);
        for (int i = 0; i < 17; ++i) w.WriteInt32(count);
        ASSERT_TRUE(sd.LoadBytes(w.Take(), "System.dat")) << LastDataFileError();
        // Byte and int lists keep what they held.
        EXPECT_EQ(sd.m_vecCarryOver, custom.m_vecCarryOver);
        EXPECT_EQ(sd.m_vecSceneBgm, custom.m_vecSceneBgm);
        EXPECT_EQ(sd.m_vecStartLives, custom.m_vecStartLives);
        // String and record lists were emptied; the padding gives the fixed
        // lists entries that turn nothing on.
        EXPECT_EQ(sd.m_vecTexts, cCheckedVector<std::string>(39));
        EXPECT_EQ(Labels(sd.m_vecTitleMenu), std::vector<std::string>(7));
        EXPECT_EQ(Enabled(sd.m_vecTitleMenu), std::vector<int>(7, 0));
        EXPECT_EQ(sd.m_vecRankingSets.size(), 4u);
        EXPECT_EQ(sd.m_vecRankingSets[0].m_bEnabled, 0);
        EXPECT_EQ(sd.m_vecRankingSets[0].m_vecKinds, cCheckedVector<uint8_t>(5, 0));
    }
}

// A list stored shorter than the program indexes is filled up with entries
// that turn nothing on; a longer one is kept.
TEST_F(SystemDataFile, ShortListsArePaddedWithEntriesThatTurnNothingOn) {
    cSystemData src;
    // Every list is cut below the size the program indexes, except the sound files, which are made
    // longer.
    src.m_vecCarryOver.resize(3);
    src.m_vecProgressClear.resize(3);
    src.m_vecStatusItems.resize(2);
    src.m_vecStartLives.resize(1);
    src.m_vecInfiniteLives.resize(1);
    src.m_vecRankingSets.resize(2);
    src.m_vecRankingSets[1].m_vecKinds = {1};
    src.m_vecTexts.resize(3);
    src.m_vecTexts[0] = "first";
    src.m_vecSceneBgm.resize(2);
    src.m_vecSceneBgmRepeat.resize(2);
    src.m_vecTitleMenu.resize(2);
    src.m_vecMapMenu.resize(1);
    src.m_vecOptionMenu.resize(3);
    src.m_vecRankingModeLabels.resize(1);
    src.m_vecReplaySaveLabels.resize(1);
    src.m_vecReplayOrderLabels.resize(1);
    src.m_vecSettings.resize(7);
    src.m_vecSeFiles.assign(20, "s");
    cSystemData sd;
    ASSERT_TRUE(sd.LoadBytes(src.SaveBytes(), "System.dat")) << LastDataFileError();
    const cSystemData& def = SystemDataDefaults();

    // Each list: its length, the entries kept from the file, and whether
    // every padded entry is one that turns nothing on.
    struct Case {
        const char* name;
        size_t size, wantSize, kept;
        // True when entry i is padding that turns nothing on.
        std::function<bool(size_t)> off;
    };
    const Case cases[] = {
        {"carry-over", sd.m_vecCarryOver.size(), 25, 3, [&](size_t i) { return sd.m_vecCarryOver[i] == 0; }},
        {"clear on miss", sd.m_vecProgressClear.size(), 25, 3, [&](size_t i) { return sd.m_vecProgressClear[i] == 0; }},
        {"status items", sd.m_vecStatusItems.size(), 5, 2,
         [&](size_t i) { return sd.m_vecStatusItems[i].m_bShow == 0 && sd.m_vecStatusItems[i].m_strLabel.empty(); }},
        {"unlimited lives", sd.m_vecInfiniteLives.size(), 4, 1, [&](size_t i) { return sd.m_vecInfiniteLives[i] == 0; }},
        {"ranking sets", sd.m_vecRankingSets.size(), 4, 2,
         [&](size_t i) {
             return sd.m_vecRankingSets[i].m_bEnabled == 0 &&
                    sd.m_vecRankingSets[i].m_vecKinds == cCheckedVector<uint8_t>(5, 0);
         }},
        {"texts", sd.m_vecTexts.size(), 39, 3, [&](size_t i) { return sd.m_vecTexts[i].empty(); }},
        {"scene music", sd.m_vecSceneBgm.size(), 6, 2, [&](size_t i) { return sd.m_vecSceneBgm[i] == 0; }},
        {"scene music repeat", sd.m_vecSceneBgmRepeat.size(), 6, 2,
         [&](size_t i) { return sd.m_vecSceneBgmRepeat[i] == 0; }},
        {"title menu", sd.m_vecTitleMenu.size(), 7, 2,
         [&](size_t i) { return sd.m_vecTitleMenu[i].m_nEnabled == 0 && sd.m_vecTitleMenu[i].m_strLabel.empty(); }},
        {"map menu", sd.m_vecMapMenu.size(), 4, 1,
         [&](size_t i) { return sd.m_vecMapMenu[i].m_nEnabled == 0 && sd.m_vecMapMenu[i].m_strLabel.empty(); }},
        {"options menu", sd.m_vecOptionMenu.size(), 10, 3,
         [&](size_t i) { return sd.m_vecOptionMenu[i].m_nEnabled == 0 && sd.m_vecOptionMenu[i].m_strLabel.empty(); }},
        {"ranking mode labels", sd.m_vecRankingModeLabels.size(), 4, 1,
         [&](size_t i) { return sd.m_vecRankingModeLabels[i].empty(); }},
        {"replay save labels", sd.m_vecReplaySaveLabels.size(), 3, 1,
         [&](size_t i) { return sd.m_vecReplaySaveLabels[i].empty(); }},
        {"replay order labels", sd.m_vecReplayOrderLabels.size(), 3, 1,
         [&](size_t i) { return sd.m_vecReplayOrderLabels[i].empty(); }},
        // The settings keep their keys, which System.ini is read against.
        {"settings", sd.m_vecSettings.size(), 11, 7,
         [&](size_t i) {
             const cSysSetting& e = sd.m_vecSettings[i];
             return e.m_strKey == def.m_vecSettings[i].m_strKey && e.m_bIsString == def.m_vecSettings[i].m_bIsString &&
                    e.m_nValue == 0 && e.m_strValue.empty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each list must be padded exactly to the size the program indexes.
        ASSERT_EQ(c.size, c.wantSize);
        for (size_t i = c.kept; i < c.size; ++i) EXPECT_TRUE(c.off(i)) << i;
    }
    // Kept from the file.
    EXPECT_EQ(sd.m_vecTexts[0], "first");
    // A one-entry kind list is expected padded to five, with the kept 1 first.
    EXPECT_EQ(sd.m_vecRankingSets[1].m_vecKinds, (cCheckedVector<uint8_t>{1, 0, 0, 0, 0}));
    // Setting 6 was within the file's seven entries, so its default key survives the save and
    // load.
    EXPECT_EQ(sd.m_vecSettings[6].m_strKey, "DD_VideoStretch");
    // Start lives are counts, not switches: a new game's.
    EXPECT_EQ(sd.m_vecStartLives, def.m_vecStartLives);
    // A longer list is kept at its length, not cut.
    EXPECT_EQ(sd.m_vecSeFiles.size(), 20u);
}

TEST_F(SystemDataFile, BadFilesAreRefusedAndChangeNothing) {
    cSystemData src;
    src.m_strTitle = "Good";
    const std::vector<uint8_t> good = src.SaveBytes();
    // The count of m_vecTexts: 39 followed by the first text.
    std::string pattern("\x27\0\0\0\x09\0\0\0", 8);
    pattern += J("ワールド");
    const std::string all(good.begin(), good.end());
    const size_t textsCount = all.find(pattern);
    ASSERT_NE(textsCount, std::string::npos);
    int32_t count = 0;
    std::memcpy(&count, good.data() + textsCount, 4);
    ASSERT_EQ(count, 39);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Returns a copy of the good file with the text count replaced.
    auto withCount = [&](int32_t n) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + textsCount, &n, 4);
        return b;
    };
    cases.push_back({"huge text count", withCount(0x7FFFFFFF)});
    // A count equal to the number of four-byte words from the count to the end of the file.
    cases.push_back({"text count past the end", withCount(static_cast<int32_t>((good.size() - textsCount) / 4))});
    // Three bytes short of the end.
    cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)});
    // A stage count that would size gigabytes of stage flags at start-up.
    for (const int32_t stages : {cSystemData::kMaxStageCount + 1, INT32_MAX}) {
        cSystemData many;
        many.m_nStageCount = stages;
        cases.push_back({"stage count", many.SaveBytes()});
    }
    std::vector<uint8_t> tooNew = good;
    tooNew[0] = 0xE9;  // 1001
    tooNew[1] = 0x03;
    cases.push_back({"version 1001", tooNew});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSystemData sd;
        sd.m_strTitle = "Before";
        EXPECT_FALSE(sd.LoadBytes(c.bytes, "System.dat"));
        // The title stays as before, so a refused file changes nothing.
        EXPECT_EQ(sd.m_strTitle, "Before");
        EXPECT_FALSE(LastDataFileError().empty());
    }
    // Only the version-1001 case sets this flag.
    EXPECT_EQ(g_bFileTooNew, 1);
    // The refusal names the file; the largest count still loads.
    cSystemData many;
    many.m_nStageCount = INT32_MAX;
    cSystemData sd;
    EXPECT_FALSE(sd.LoadBytes(many.SaveBytes(), "System.dat"));
    EXPECT_NE(LastDataFileError().find("System.dat"), std::string::npos);
    many.m_nStageCount = cSystemData::kMaxStageCount;
    // The limit itself is still accepted.
    EXPECT_TRUE(sd.LoadBytes(many.SaveBytes(), "System.dat")) << LastDataFileError();
}

TEST_F(SystemDataFile, Version1000RoundTripAndLayout) {
    cSystemData src;
    src.m_strTitle = J("テストゲーム");
    src.m_strOptionNote = "Note";  // no CR: the tool strips them as the player does
    src.OptSimpleWalls = 1;
    src.m_byTransG = 200;
    // The last named field, so the layout check below can find it in the last four bytes of the
    // block.
    src.m_bNoFreeStage = kSentinel;
    // A 40th text beyond the 39 defaults, which the round trip must keep.
    src.m_vecTexts.push_back(J("四十番目"));
    // Music entries the default database has (the data tool reads against it).
    src.m_vecSceneBgm = {0, 1, 1, 0, 1, 0};
    // A kind list longer than five entries, which the round trip must keep.
    src.m_vecRankingSets[2].m_vecKinds = {1, 0, 1, 0, 1, 1, 1};
    src.m_vecSettings[SYSSET_FREESTAGE].m_strValue = "data\\stg4\\a.stg4_001";
    const std::vector<uint8_t> bytes = src.SaveBytes();

    // Version word, then the field block: its count and 391 bytes, with the
    // sentinel last, then the string count.
    int32_t word = 0;
    std::memcpy(&word, bytes.data(), 4);
    EXPECT_EQ(word, 1000);
    std::memcpy(&word, bytes.data() + 4, 4);
    EXPECT_EQ(word, 100);
    // The block starts at byte 8 and is 391 bytes long, so its last four bytes start at 395.
    std::memcpy(&word, bytes.data() + 8 + 391 - 4, 4);
    EXPECT_EQ(word, kSentinel);
    // The two strings, title and note, come right after the field block.
    std::memcpy(&word, bytes.data() + 8 + 391, 4);
    EXPECT_EQ(word, 2);

    cSystemData sd;
    ASSERT_TRUE(sd.LoadBytes(bytes, "System.dat")) << LastDataFileError();
    EXPECT_EQ(sd.SaveBytes(), bytes);
    EXPECT_EQ(sd.m_vecTexts.size(), 40u);

    // Through the data tool.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tovaro_system_dat";
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "System.dat").string(), out = (dir / "Resaved.dat").string();
    ASSERT_TRUE(platform::WriteFileAtomic(in, bytes));
    const std::string tool = std::string(TOVARO_BINARY_DIR) + "/tovaro-data";
    // The tool loads and saves the file; its output must be byte-identical.
    ASSERT_EQ(std::system((tool + " resave system " + in + " " + out).c_str()), 0);
    auto resaved = platform::ReadWholeFile(out);
    ASSERT_TRUE(resaved.has_value());
    EXPECT_EQ(*resaved, bytes);

    // The dump names every switch.
    const std::string dumpPath = (dir / "dump.txt").string();
    ASSERT_EQ(std::system((tool + " dump system " + in + " > " + dumpPath).c_str()), 0);
    std::ifstream dumpFile(dumpPath);
    const std::string dump((std::istreambuf_iterator<char>(dumpFile)), std::istreambuf_iterator<char>());
    // Every named field of the block must appear in the tool's dump.
    for (const SysFieldDef& def : g_SysFieldDefs) {
        if (def.name) {
            EXPECT_NE(dump.find(def.name), std::string::npos) << def.name;
        }
    }
    EXPECT_NE(dump.find("OptSimpleWalls"), std::string::npos);
    // Removed so later runs start with an empty directory.
    std::filesystem::remove_all(dir);
}

TEST_F(SystemDataFile, DamagedVariantsNeverCrash) {
    cSystemData src;
    const std::vector<uint8_t> valid = src.SaveBytes();
    mutation::Options opt;
    // 600 random bit flips on top of the run's other changes.
    opt.nRandomFlips = 600;
    const auto summary = mutation::Run(
        valid,
        [](const std::vector<uint8_t>& b) {
            cSystemData sd;
            const bool ok = sd.LoadBytes(b, "mutant");
            // A refused load may set the quit flag, which TearDown would report as a failure.
            g_bQuit = 0;
            return ok;
        },
        opt);
    EXPECT_EQ(summary.nSlow, 0u) << summary.slowest;
    EXPECT_GT(summary.nRefused, 0u);
}

TEST_F(SystemDataFile, SceneMusicIsClampedToTheDatabase) {
    // Static so the lambda, which captures nothing, can read it.
    static int records = 3;
    SetBgmRecordCountSource([] { return records; });
    cSystemData src;
    src.m_vecSceneBgm = {0, 3, 2, -1, 7, 1};
    cSystemData sd;
    ASSERT_TRUE(sd.LoadBytes(src.SaveBytes(), "System.dat"));
    // With three records only 0 to 2 are valid; 3, -1 and 7 become 0.
    EXPECT_EQ(sd.m_vecSceneBgm, (cCheckedVector<int32_t>{0, 0, 2, 0, 0, 1}));
}

TEST_F(SystemDataFile, StripsCarriageReturnsFromListTexts) {
    // With stripping on, each CR LF pair in list texts and menu labels loads as LF.
    g_bStripCR = 1;
    cSystemData src;
    src.m_vecTexts[0] = "a\r\nb";
    src.m_vecTitleMenu[0].m_strLabel = "c\r\nd";
    cSystemData sd;
    ASSERT_TRUE(sd.LoadBytes(src.SaveBytes(), "System.dat"));
    EXPECT_EQ(sd.m_vecTexts[0], "a\nb");
    EXPECT_EQ(sd.m_vecTitleMenu[0].m_strLabel, "c\nd");
}

// Item 2 warns by percent: 33 of 100 and 1 of 4 count, 34 of 100 and 1 of 3 do not; item 4 warns
// by value: 10 or less counts, whatever the maximum.
TEST(SystemDataHelpers, IsAtThreshold) {
    cSystemData sd;
    sd.m_vecStatusItems[2].m_nWarnLevel = 33;
    sd.m_vecStatusItems[2].m_bWarnPercent = 1;
    sd.m_vecStatusItems[4].m_nWarnLevel = 10;
    sd.m_vecStatusItems[4].m_bWarnPercent = 0;
    const struct {
        int item, value, maximum, result;
    } cases[] = {
        {2, 33, 100, 1}, {2, 34, 100, 0}, {2, 0, 100, 1},  {2, 1, 4, 1},   {2, 1, 3, 0},
        {2, 0, 0, 0},    {2, 5, 0, 0},    {2, -1, 0, 1},   {2, 50, -100, 1},
        {4, 10, 0, 1},   {4, 11, 100, 0}, {4, -5, 100, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sd.IsAtThreshold(c.item, c.value, c.maximum), c.result)
            << c.item << " " << c.value << "/" << c.maximum;
    }
}

TEST(SystemDataHelpers, CountEnabled) {
    cSystemData sd;
    // A new game's set 0 has all five kinds on, and set 3 none.
    EXPECT_EQ(sd.CountEnabled(0), 5);
    EXPECT_EQ(sd.CountEnabled(3), 0);
    sd.m_vecRankingSets[1].m_vecKinds = {1, 0, 2, 0, 0};
    // Non-zero kinds count, so the 2 counts as one of the two.
    EXPECT_EQ(sd.CountEnabled(1), 2);
    sd.m_vecRankingSets[1].m_bEnabled = 0;
    // A disabled set counts none, whatever its kinds.
    EXPECT_EQ(sd.CountEnabled(1), 0);
}

// The cases fit center minus 8 × (longest label in characters + cursor): "ab" and the
// five-character text with cursor 1 give 320 − 8 × 6.
TEST(SystemDataHelpers, MenuColumnCenterX) {
    cSystemData sd;
    sd.m_vecTexts[0] = "ab";
    sd.m_vecTexts[1] = J("ワールド") + "!";  // five characters in nine bytes
    sd.m_vecTexts[2] = "abc";
    // A double-byte character counts as one; the lone lead byte at the end counts as one, so this
    // text counts three.
    sd.m_vecTexts[3] = "ab\x82";  // a lead byte at the end counts one
    const struct {
        int first, count, cursor, result;
    } cases[] = {
        {0, 2, 0, 320 - 40}, {0, 2, 1, 320 - 48}, {2, 1, 0, 320 - 24},
        {2, 1, 1, 320 - 32}, {3, 1, 0, 320 - 24}, {0, 0, 1, 320 - 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sd.MenuColumnCenterX(320, c.first, c.count, c.cursor), c.result)
            << c.first << " " << c.count << " " << c.cursor;
    }
}

// SlideUp repeats the entry at the index and moves the rest up, dropping the last: index 1 gives
// {0, 1, 1, 2, 3}; index 4, 9 and -1 leave the list as it was.
TEST(SystemDataHelpers, SlideUp) {
    const struct {
        long long a;
        cCheckedVector<int> result;
    } cases[] = {
        {0, {0, 0, 1, 2, 3}}, {1, {0, 1, 1, 2, 3}}, {3, {0, 1, 2, 3, 3}},
        {4, {0, 1, 2, 3, 4}}, {9, {0, 1, 2, 3, 4}}, {-1, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        cCheckedVector<int> v = {0, 1, 2, 3, 4};
        SlideUp(v, c.a);
        EXPECT_EQ(v, c.result) << c.a;
    }
    cCheckedVector<std::string> texts = {"a", "b", "c"};
    // The strings follow the same rule: index 0 repeats "a" and drops "c".
    SlideUpStrings(texts, 0);
    EXPECT_EQ(texts, (cCheckedVector<std::string>{"a", "a", "b"}));
}
