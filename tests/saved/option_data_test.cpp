// User option files: layouts, the upgrades of old Option.dat files, the
// "System.ini" replay keys, the labels, and which files start-up and
// program end touch.
#include <gtest/gtest.h>

#include "base/quit.h"
#include "saved/option_data.h"
#include "base/log.h"
#include "records/damaged_files.h"
#include "tests/saved/file_builder.h"
#include "tests/records/test_util.h"
#include "tests/support/temp_dir.h"

using player_test::FileBuilder;
using rec_test::Hex;

namespace {

// The tests read and write g_OptionData, g_FreeData and g_ReplayData through the loaders and
// savers. Both set-up and tear-down reset them and the player globals, so no test sees another's
// values or a leftover g_bQuit.
class OptionDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        player_test::ResetPlayerGlobals();
        ResetFiles();
    }
    void TearDown() override {
        player_test::ResetPlayerGlobals();
        ResetFiles();
    }
    static void ResetFiles() {
        g_OptionData = cOptionData();
        g_FreeData = cFreeData();
        g_ReplayData = cReplayData();
    }
};

TEST_F(OptionDataTest, LayoutsAtVersion1000) {
    // The layout is the version, a field count of 8, eight int32 fields, a string count of 1, and
    // then the name. The name is stored as length plus one (4), the text and a NUL.
    const auto option = Hex(R"(
        e8 03 00 00  08 00 00 00
        01 00 00 00  00 00 00 00  07 00 00 00  07 00 00 00  # rescan, palette, music, sound
        00 00 00 00  00 00 00 00  00 00 00 00  15 00 00 00  # ranking, auto-save, order, message 21
        01 00 00 00  04 00 00 00  61 61 61 00               # "aaa"
    )");
    EXPECT_EQ(cOptionData().SaveBytes(), option);

    // Free.dat holds a count of 2, the list position 12, a second field 0, a string count of 1 and
    // the last file's path. Its save must reproduce the input byte for byte.
    const auto free = FileBuilder(1000).I32(2).I32(12).I32(0).I32(1).Str("data\\stg4\\a.stg4_1000").Bytes();
    cFreeData f;
    ASSERT_TRUE(f.LoadBytes(free, "Free.dat"));
    EXPECT_EQ(f.m_nListPos, 12);
    EXPECT_EQ(f.m_strLastFile, "data\\stg4\\a.stg4_1000");
    EXPECT_EQ(f.SaveBytes(), free);

    // Replay.dat uses the same shape, with the list position 3 and the sort order 2 as its two
    // ints.
    const auto replay = FileBuilder(1000).I32(2).I32(3).I32(2).I32(1).Str("x.rpl4_1000").Bytes();
    cReplayData r;
    ASSERT_TRUE(r.LoadBytes(replay, "Replay.dat"));
    EXPECT_EQ(r.m_nListPos, 3);
    EXPECT_EQ(r.m_nSortOrder, 2);
    EXPECT_EQ(r.m_strLastFile, "x.rpl4_1000");
    EXPECT_EQ(r.SaveBytes(), replay);

    auto changed = option;
    // Offset 8 + 4 * 7 = 36 skips the 4-byte version and the 4-byte count and lands on the eighth
    // field, the message auto-advance. That field's default is 0x15 (21).
    player_test::Set32(changed, 8 + 4 * 7, 4);  // message auto-advance
    cOptionData o;
    ASSERT_TRUE(o.LoadBytes(changed, "Option.dat"));
    EXPECT_EQ(o.m_nMessageAuto, 4);
    EXPECT_EQ(o.SaveBytes(), changed);
}

// In the version-985 rows, music 3 and sound 4 load as 7 and 5, and 0 and 9 load as 0 and 10. At
// 986 the same 3 and 4 are kept. The older rows lack the rescan field, which loads as 1, and their
// sound 7 loads as 8. Version 933 lacks the message field, which loads as 21. Version 931 also
// lacks auto-save and order, which load as 0 and 2.
TEST_F(OptionDataTest, OldOptionFilesAreUpgraded) {
    // Fields of each generation in file order; -1 marks what the version lacks.
    struct Case {
        uint32_t version;
        int rescan, music, sound, autoSave, order, message;
        int wantRescan, wantMusic, wantSound, wantAutoSave, wantOrder, wantMessage;
    };
    const Case cases[] = {
        {985, 0, 3, 4, 1, 1, 5, /**/ 0, 7, 5, 1, 1, 5},
        {985, 0, 0, 9, 1, 1, 5, /**/ 0, 0, 10, 1, 1, 5},
        {985, 0, 2, 3, 1, 1, 5, /**/ 0, 7, 3, 1, 1, 5},
        {985, 0, 6, 10, 1, 1, 5, /**/ 0, 7, 10, 1, 1, 5},
        {986, 0, 3, 4, 1, 1, 5, /**/ 0, 3, 4, 1, 1, 5},
        {951, -1, 7, 7, 2, 1, 6, /**/ 1, 7, 8, 2, 1, 6},
        {933, -1, 7, 7, 2, 1, -1, /**/ 1, 7, 8, 2, 1, 21},
        {931, -1, 7, 7, -1, -1, -1, /**/ 1, 7, 8, 0, 2, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        std::vector<int> fields;
        if (c.rescan >= 0) fields.push_back(c.rescan);
        // Between music and sound come the palette cycle 3 and, after sound, the ranking mode 1;
        // every generation stores them and they load unchanged.
        for (int v : {3, c.music, c.sound, 1}) fields.push_back(v);
        if (c.autoSave >= 0) fields.insert(fields.end(), {c.autoSave, c.order});
        if (c.message >= 0) fields.push_back(c.message);
        FileBuilder b(c.version);
        b.I32(static_cast<int32_t>(fields.size()));
        for (int v : fields) b.I32(v);
        b.I32(1).Str("bob");
        cOptionData o;
        // The 9 set before the load shows that a file without the message field yields 21. It
        // proves the load resets the record rather than leaving earlier values in place.
        o.m_nMessageAuto = 9;  // what a version without the field must not keep
        ASSERT_TRUE(o.LoadBytes(b.Bytes(), "Option.dat")) << LastDataFileError();
        EXPECT_EQ(o.m_bJoyRescan, c.wantRescan);
        EXPECT_EQ(o.m_nPaletteCycle, 3);
        EXPECT_EQ(o.m_nBgmVolume, c.wantMusic);
        EXPECT_EQ(o.m_nSeVolume, c.wantSound);
        EXPECT_EQ(o.m_nRankingMode, 1);
        EXPECT_EQ(o.m_nReplayAutoSave, c.wantAutoSave);
        EXPECT_EQ(o.m_nReplayOrder, c.wantOrder);
        EXPECT_EQ(o.m_nMessageAuto, c.wantMessage);
        EXPECT_EQ(o.m_strName, "bob");
    }
}

TEST_F(OptionDataTest, ReplayKeysOfSystemIni) {
    cOptionData o;
    o.m_nReplayAutoSave = 0;
    o.m_nReplayOrder = 1;
    o.m_nMessageAuto = 3;
    // In these calls a key is passed as {1, value}, and an empty key changes nothing. The result
    // lists one number per applied key, 6, 7 and 8 for the three keys in order, and an untouched
    // field keeps its value.
    EXPECT_TRUE(ApplyReplayIniKeys(o, {}, {}, {}).empty());
    EXPECT_EQ(o.m_nReplayAutoSave, 0);
    EXPECT_EQ(ApplyReplayIniKeys(o, {1, 2}, {}, {}), std::vector<int>{6});
    EXPECT_EQ(o.m_nReplayAutoSave, 2);
    EXPECT_EQ(o.m_nReplayOrder, 1);
    EXPECT_EQ(ApplyReplayIniKeys(o, {1, 0}, {1, 2}, {1, 20}), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(o.m_nReplayAutoSave, 0);
    EXPECT_EQ(o.m_nReplayOrder, 2);
    EXPECT_EQ(o.m_nMessageAuto, 20);
}

TEST_F(OptionDataTest, MessageAutoLabels) {
    // The table has 23 entries. A value v shows as v / 2 seconds with one decimal, 21 and above
    // show "OFF", and -1 shows "0.0". Entry 22 is empty.
    ASSERT_EQ(g_OptionLabels.size(), 23u);
    const std::pair<int, const char*> cases[] = {{0, "0.0"}, {1, "0.5"},  {2, "1.0"}, {19, "9.5"},
                                                 {20, "10.0"}, {21, "OFF"}, {30, "OFF"}, {-1, "0.0"}};
    for (const auto& [v, want] : cases) EXPECT_EQ(MessageAutoLabel(v), want) << v;
    EXPECT_EQ(g_OptionLabels[22], "");
}

// With g_bQuit at 0, the end save writes all three files and a reload gets the changed values
// back. With g_bQuit at 1, nothing is written, so the reload still shows 2, 4 and 3.
TEST_F(OptionDataTest, StartUpAndProgramEndFiles) {
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data");
    LoadUserOptionFiles();  // nothing there: defaults stay
    EXPECT_EQ(g_OptionData.m_nBgmVolume, 7);
    EXPECT_EQ(g_OptionData.m_strName, "aaa");

    // Options changed and the program closed without leaving the options
    // screen: the end saves all three files.
    g_OptionData.m_nSeVolume = 2;
    g_FreeData.m_nListPos = 4;
    g_ReplayData.m_nSortOrder = 3;
    SaveUserFilesAtExit();
    EXPECT_TRUE(dir.Exists("user_data/Free.dat"));
    EXPECT_TRUE(dir.Exists("user_data/Replay.dat"));
    EXPECT_TRUE(dir.Exists("user_data/Option.dat"));

    ResetFiles();
    LoadUserOptionFiles();
    EXPECT_EQ(g_OptionData.m_nSeVolume, 2);
    EXPECT_EQ(g_FreeData.m_nListPos, 4);
    EXPECT_EQ(g_ReplayData.m_nSortOrder, 3);

    // An end on an error saves none of them.
    g_OptionData.m_nSeVolume = 9;
    g_FreeData.m_nListPos = 8;
    g_ReplayData.m_nSortOrder = 1;
    // g_bQuit marks an end on error. It is cleared right after so the following loads and saves
    // run normally.
    g_bQuit = 1;
    SaveUserFilesAtExit();
    g_bQuit = 0;
    ResetFiles();
    LoadUserOptionFiles();
    EXPECT_EQ(g_OptionData.m_nSeVolume, 2);
    EXPECT_EQ(g_FreeData.m_nListPos, 4);
    EXPECT_EQ(g_ReplayData.m_nSortOrder, 3);
}

// A user file that is there but cannot be read (damaged, or of a newer
// version) leaves the defaults in use, and the end saves keep it aside
// with a report line instead of writing over it.
TEST_F(OptionDataTest, UnreadableUserFilesAreKeptBeforeTheEndSaves) {
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data");
    // The report file is created in the temp directory so the line naming the kept file can be
    // searched for afterwards.
    ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
    ForgetDamagedFiles();
    g_OptionData.m_nSeVolume = 3;
    const auto option = g_OptionData.SaveBytes();
    g_FreeData.m_nListPos = 5;
    const auto free = g_FreeData.SaveBytes();
    g_ReplayData.m_nSortOrder = 2;
    const auto replay = g_ReplayData.SaveBytes();
    // newer raises the stored version to 1001, one past 1000. cut drops the last three bytes, so
    // the name string runs short.
    auto newer = [](std::vector<uint8_t> b) {
        player_test::Set32(b, 0, 1001);
        return std::string(b.begin(), b.end());
    };
    auto cut = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end() - 3); };
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"Option.dat", newer(option)}, {"Option.dat", cut(option)}, {"Free.dat", newer(free)},
        {"Free.dat", cut(free)},       {"Replay.dat", newer(replay)}, {"Replay.dat", cut(replay)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.bytes.size()));
        const std::string rel = std::string("user_data/") + c.file;
        // Each case starts without a kept copy from the case before, because all cases share the
        // directory.
        std::filesystem::remove(dir.Path() / (rel + ".damaged"));
        dir.WriteFile(rel, c.bytes);
        ResetFiles();
        LoadUserOptionFiles();
        EXPECT_EQ(g_OptionData.m_nSeVolume, cOptionData().m_nSeVolume);
        EXPECT_EQ(g_FreeData.m_nListPos, cFreeData().m_nListPos);
        EXPECT_EQ(g_ReplayData.m_nSortOrder, cReplayData().m_nSortOrder);
        // A failed load leaves the defaults in use and does not yet move the file aside. Only the
        // end save keeps it, just before writing over it.
        EXPECT_FALSE(dir.Exists(rel + ".damaged"));
        SaveUserFilesAtExit();
        // The kept copy must hold exactly the unreadable bytes, and the report must name the
        // ".damaged" file.
        EXPECT_EQ(dir.ReadFile(rel + ".damaged"), c.bytes);
        const std::string report = dir.ReadFile("Report_Game.txt");
        EXPECT_NE(report.find(std::string(c.file) + ".damaged"), std::string::npos);
        ResetFiles();
        // The end save has just written a valid file, so this load reads it whole. The second end
        // save then finds nothing to keep, and no ".damaged2" copy appears.
        LoadUserOptionFiles();  // the new file reads whole: nothing more is kept
        SaveUserFilesAtExit();
        EXPECT_FALSE(dir.Exists(rel + ".damaged2"));
    }
    ForgetDamagedFiles();
}

}  // namespace
