// Rankings: insertion, the file layout, old and short files, file names,
// loading and saving.
#include <gtest/gtest.h>

#include "base/log.h"
#include "saved/ranking.h"
#include "records/damaged_files.h"
#include "tests/saved/file_builder.h"
#include "tests/records/test_util.h"
#include "tests/support/temp_dir.h"

using player_test::FileBuilder;

namespace {

// Each test starts and ends with ResetPlayerGlobals, so ranking tests share no player state.
class RankingTest : public ::testing::Test {
protected:
    void SetUp() override { player_test::ResetPlayerGlobals(); }
    void TearDown() override { player_test::ResetPlayerGlobals(); }
};

// Fills the first entries in the order given, marking them used and naming them "e0", "e1" and so
// on. The remaining entries up to n are left default-constructed. The two-character names matter
// to the byte counts in the cut-file test.
cRankingTable TableOf(int32_t sortFlag, std::initializer_list<int32_t> used, size_t n = kRankingEntries) {
    cRankingTable t;
    t.m_nSortFlag = sortFlag;
    t.m_vecEntry.resize(n);
    size_t i = 0;
    for (int32_t v : used) {
        t.m_vecEntry[i].m_bUsed = 1;
        t.m_vecEntry[i].m_nScore = v;
        t.m_vecEntry[i].m_strName = "e" + std::to_string(i);
        ++i;
    }
    return t;
}

// Collects the scores of used entries in slot order, skipping unused slots wherever they are.
std::vector<int32_t> Scores(const cRankingTable& t) {
    std::vector<int32_t> v;
    for (const auto& e : t.m_vecEntry)
        if (e.m_bUsed) v.push_back(e.m_nScore);
    return v;
}

// Sort flag 1 ranks high scores first and flag 0 ranks low values (times) first. An equal value
// goes below the entries it ties with. The table never grows: in a full table the last entry drops
// off. A value that would land past the end, including a tie with the last entry (5), gets
// position -1 and changes nothing, as does any value in a table with no slots.
TEST_F(RankingTest, Insert) {
    struct Case {
        const char* what;
        cRankingTable table;
        int32_t value;
        int wantPos;
        std::vector<int32_t> wantScores;
    };
    std::initializer_list<int32_t> full = {100, 95, 90, 85, 80, 75, 70, 65, 60, 55,
                                           50,  45, 40, 35, 30, 25, 20, 15, 10, 5};
    const Case cases[] = {
        {"tie goes below", TableOf(1, {900, 500, 300}), 500, 2, {900, 500, 500, 300}},
        {"times: lower first", TableOf(0, {5900, 6100}), 6000, 1, {5900, 6000, 6100}},
        {"times: tie below", TableOf(0, {6000}), 6000, 1, {6000, 6000}},
        {"empty table", TableOf(1, {}), -7, 0, {-7}},
        {"top of a full table", TableOf(1, full), 101, 0,
         {101, 100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 10}},
        {"below all of a full table", TableOf(1, full), 5, -1, std::vector<int32_t>(full)},
        {"only one entry", TableOf(1, {3}, 1), 4, 0, {4}},
        {"no entries", TableOf(1, {}, 0), 4, -1, {}},
    };
    for (const Case& c : cases) {
        cRankingTable t = c.table;
        const size_t n = t.m_vecEntry.size();
        EXPECT_EQ(t.FindInsertPos(c.value), c.wantPos) << c.what;
        t.Insert("abc", c.value);
        EXPECT_EQ(Scores(t), c.wantScores) << c.what;
        EXPECT_EQ(t.m_vecEntry.size(), n) << c.what;
        if (c.wantPos >= 0) {
            EXPECT_EQ(t.m_vecEntry[c.wantPos].m_strName, "abc") << c.what;
        }
    }
}

// Table 0 gets 7 under the name "ab", and table 2 gets 6000 with an empty name. Every other slot
// is written empty, so each table writes all 20 of its slots.
TEST_F(RankingTest, FileLayout) {
    cRanking r;
    r.m_vecTable.at(2).Insert("", 6000);
    r.m_vecTable.at(0).Insert("ab", 7);
    const auto bytes = r.SaveBytes();
    // version, ranking body, table count, then per table its header and 20
    // entries of 20 bytes (empty name) or more.
    ASSERT_EQ(bytes.size(), 4u + 8 + 4 + 5 * (16 + 20 * 20) + 3);
    // The expected bytes are built by hand: version 1000, two zeros and the table count 5. Each
    // table has a head of 1, its sort flag, 0 and the entry count 20. Each entry is 2, the used
    // flag, the score, 1 and the name.
    FileBuilder b(1000);
    b.I32(0).I32(0).I32(5);
    for (int t = 0; t < 5; ++t) {
        b.I32(1).I32(kRankingSortFlags[t]).I32(0).I32(20);
        for (int i = 0; i < 20; ++i) {
            const bool used = i == 0 && (t == 0 || t == 2);
            b.I32(2).I32(used ? 1 : 0).I32(used ? (t == 0 ? 7 : 6000) : 0).I32(1);
            b.Str(used && t == 0 ? "ab" : "");
        }
    }
    EXPECT_EQ(bytes, b.Bytes());
    // Loading the bytes and saving again must give the same bytes, so nothing is lost or reordered
    // on the way.
    cRanking back;
    ASSERT_TRUE(back.LoadBytes(bytes, "a.rkg"));
    EXPECT_EQ(back.SaveBytes(), bytes);
}

// A file with the given sort flags (one used entry each).
std::vector<uint8_t> RankingFile(uint32_t version, std::vector<int32_t> flags) {
    // Each table has one entry slot, holding used score 42 under the name "x". With the 16-byte
    // head this makes each table 38 bytes, a size the damaged-file test relies on.
    FileBuilder b(version);
    b.I32(0).I32(0).I32(static_cast<int32_t>(flags.size()));
    for (int32_t f : flags) b.I32(1).I32(f).I32(0).I32(1).I32(2).I32(1).I32(42).I32(1).Str("x");
    return b.Bytes();
}

// At version 1000 the stored tables are kept even beyond five, and a shorter list is padded to
// five using the default flags {1, 1, 0, 1, 1} from its own position on. Versions 170 and 180
// always end with five tables: padded tables get 0, and tables 3 and 4 are then set to 1. At 181
// table 3 keeps its stored 0, and only the padded table 4 gets its default 1.
TEST_F(RankingTest, TableCountsOfOldAndShortFiles) {
    struct Case {
        uint32_t version;
        std::vector<int32_t> stored;
        std::vector<int32_t> wantFlags;
    };
    const Case cases[] = {
        {1000, {1, 1, 0, 1, 1, 0, 0}, {1, 1, 0, 1, 1, 0, 0}},  // seven tables stay
        {170, {0, 0, 0}, {0, 0, 0, 1, 1}},                    // old: five tables, 3 and 4 high first
        {170, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}},
        {1000, {0, 0}, {0, 0, 0, 1, 1}},                      // short: padded with the categories' flags
        {1000, {}, {1, 1, 0, 1, 1}},
        {181, {0, 0, 0, 0}, {0, 0, 0, 0, 1}},
        // Tables added to an old file are new tables (sort flag 0) before
        // tables 3 and 4 get theirs.
        {170, {1}, {1, 0, 0, 1, 1}},
        {180, {}, {0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        cRanking r;
        ASSERT_TRUE(r.LoadBytes(RankingFile(c.version, c.stored), "r.rkg")) << LastDataFileError();
        std::vector<int32_t> flags;
        for (const auto& t : r.m_vecTable) flags.push_back(t.m_nSortFlag);
        EXPECT_EQ(flags, c.wantFlags) << c.version << " with " << c.stored.size();
        // Tables read from the file keep the file's slot count (1); only padded tables get the
        // full 20 places.
        if (!c.stored.empty()) {
            EXPECT_EQ(r.m_vecTable.at(0).m_vecEntry.size(), 1u);
        }
        EXPECT_EQ(r.m_vecTable.at(4).m_vecEntry.size(), c.stored.size() >= 5 ? 1u : 20u);
    }
}

// Mode 0 writes to story, 1 to challenge and 2 to free. The folders of the base are dropped and
// "rkg" follows its final dot. The variation is added only in mode 0 and only when it is on. Modes
// 3 and -1 fail and leave the output string as it was.
TEST_F(RankingTest, FileNames) {
    struct Case {
        int mode;
        const char* base;
        int on, var, value;
        const char* want;  // null: no name
    };
    const Case cases[] = {
        {2, "data\\stg4\\s01.", 0, 0, 0, "user_data\\free\\s01.rkg"},
        {0, "data\\stg4\\stage.", 1, 5, 3, "user_data\\story\\stage_c005_3.rkg"},
        {0, "c05.", 0, 5, 3, "user_data\\story\\c05.rkg"},
        {1, "c05.", 1, 5, 3, "user_data\\challenge\\c05.rkg"},  // variation only in story mode
        {3, "c05.", 0, 0, 0, nullptr},
        {-1, "c05.", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string out = "old";
        const bool ok = MakeRankingFileName(out, c.mode, c.base, c.on, c.var, c.value);
        EXPECT_EQ(ok, c.want != nullptr) << c.mode;
        EXPECT_EQ(out, c.want ? c.want : "old");
    }
    std::string out;
    // A 300-character base is refused, even in a valid mode.
    EXPECT_FALSE(MakeRankingFileName(out, 2, std::string(300, 'a') + ".", 0, 0, 0));
}

// With no file, the load fails and resets the ranking. FindInsertPos(0) returning 0 shows that the
// score of 10 in table 1, a high-first table, is gone.
TEST_F(RankingTest, LoadAndSave) {
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data/free");
    cRanking r;
    r.m_vecTable.at(1).Insert("abc", 10);
    EXPECT_FALSE(LoadRanking(r, 2, "s01.", 0, 0, 0));  // no file: reset
    EXPECT_EQ(r.m_vecTable.at(1).FindInsertPos(0), 0);

    r.m_vecTable.at(1).Insert("abc", 10);
    ASSERT_TRUE(SaveRanking(r, 2, "s01.", 0, 0, 0));
    EXPECT_TRUE(dir.Exists("user_data/free/s01.rkg"));
    // Mode 3 has no file name, so saving in it fails.
    EXPECT_FALSE(SaveRanking(r, 3, "s01.", 0, 0, 0));

    cRanking q;
    ASSERT_TRUE(LoadRanking(q, 2, "s01.", 0, 0, 0));
    EXPECT_EQ(q.m_vecTable.at(1).m_vecEntry.at(0).m_strName, "abc");
    // A failed load resets the target as well, clearing the entry just read.
    EXPECT_FALSE(LoadRanking(q, 3, "s01.", 0, 0, 0));
    EXPECT_EQ(q.m_vecTable.at(1).m_vecEntry.at(0).m_bUsed, 0);

    // A newer file resets.
    auto newer = r.SaveBytes();
    // The version word at offset 0 is set to 1001, one above the newest version written here.
    player_test::Set32(newer, 0, 1001);
    dir.WriteFile("user_data/free/s02.rkg", std::string(newer.begin(), newer.end()));
    q.m_vecTable.at(0).Insert("z", 1);
    EXPECT_FALSE(LoadRanking(q, 2, "s02.", 0, 0, 0));
    EXPECT_EQ(q.m_vecTable.at(0).m_vecEntry.at(0).m_bUsed, 0);
}

// A damaged ranking file is read as far as it goes; the first save over it
// keeps the old file beside it and says so in the report. A file of a newer
// version is not read, and is kept the same way.
TEST_F(RankingTest, DamagedFilesAreReadAsFarAsTheyGoAndKept) {
    // ForgetDamagedFiles runs at the start and at the end, so no test starts with, or leaves
    // behind, what it clears.
    testsupport::TempWorkDir dir;
    dir.MakeDirs("user_data/free");
    ASSERT_TRUE(CreateReport((dir.Path() / "Report_Game.txt").string()));
    ForgetDamagedFiles();
    std::vector<uint8_t> whole = RankingFile(1000, {1, 1, 0, 1, 1});
    // The cut keeps the 4-byte version, the 12 bytes of ranking body and table count, two whole
    // 38-byte tables, and 10 bytes of table 2.
    const std::string cut(whole.begin(), whole.begin() + 4 + 12 + 2 * 38 + 10);  // inside table 2
    dir.WriteFile("user_data/free/s01.rkg", cut);

    cRanking r;
    ASSERT_TRUE(LoadRanking(r, 2, "s01.", 0, 0, 0));
    ASSERT_EQ(r.m_vecTable.size(), 5u);
    for (int t : {0, 1}) {
        ASSERT_EQ(r.m_vecTable.at(t).m_vecEntry.size(), 1u);
        EXPECT_EQ(r.m_vecTable.at(t).m_vecEntry.at(0).m_nScore, 42);
        EXPECT_EQ(r.m_vecTable.at(t).m_vecEntry.at(0).m_strName, "x");
    }
    // Table 3 lies past the cut, yet it gets its default sort flag 1.
    EXPECT_EQ(r.m_vecTable.at(3).m_nSortFlag, 1);
    // The loaded table has one slot, so Insert would push 42 out. Widening it to 20 lets 50 go in
    // above 42.
    r.m_vecTable.at(0).m_vecEntry.resize(kRankingEntries);
    r.m_vecTable.at(0).Insert("new", 50);
    ASSERT_TRUE(SaveRanking(r, 2, "s01.", 0, 0, 0));
    // The first save after a damaged load keeps the cut bytes under the ".damaged" suffix and
    // names that path in the report.
    EXPECT_EQ(dir.ReadFile("user_data/free/s01.rkg.damaged"), cut);
    EXPECT_NE(dir.ReadFile("Report_Game.txt").find("user_data\\free\\s01.rkg.damaged"), std::string::npos);
    cRanking q;
    ASSERT_TRUE(LoadRanking(q, 2, "s01.", 0, 0, 0));
    EXPECT_EQ(q.m_vecTable.at(0).m_vecEntry.at(0).m_strName, "new");
    // Later saves replace the mended file only.
    ASSERT_TRUE(SaveRanking(r, 2, "s01.", 0, 0, 0));
    EXPECT_FALSE(dir.Exists("user_data/free/s01.rkg.damaged2"));

    // Damaged again while the first copy is kept: a second copy.
    dir.WriteFile("user_data/free/s01.rkg", "\x01");
    EXPECT_FALSE(LoadRanking(r, 2, "s01.", 0, 0, 0));
    ASSERT_TRUE(SaveRanking(r, 2, "s01.", 0, 0, 0));
    EXPECT_EQ(dir.ReadFile("user_data/free/s01.rkg.damaged2"), "\x01");

    // Version 1001 is newer than any version read here, so the load fails and the next save keeps
    // the file as damaged.
    auto newer = RankingFile(1001, {1, 1, 0, 1, 1});
    dir.WriteFile("user_data/free/s02.rkg", std::string(newer.begin(), newer.end()));
    EXPECT_FALSE(LoadRanking(r, 2, "s02.", 0, 0, 0));
    ASSERT_TRUE(SaveRanking(r, 2, "s02.", 0, 0, 0));
    const std::string kept = dir.ReadFile("user_data/free/s02.rkg.damaged");
    EXPECT_EQ(kept, std::string(newer.begin(), newer.end()));
    ForgetDamagedFiles();
}

// A file that ends inside a table's entries still gives that table its
// twenty places: the entries read whole, then empty ones; a save writes
// them all.
TEST_F(RankingTest, TableCutInsideItsEntriesKeepsTwentyPlaces) {
    // Every table holds five used entries (90 down to 50) and fifteen empty ones, so the byte
    // offsets of every entry can be worked out.
    cRanking full;
    for (int t = 0; t < kRankingTables; ++t)
        full.m_vecTable.at(t) = TableOf(kRankingSortFlags[t], {90, 80, 70, 60, 50});
    const std::vector<uint8_t> whole = full.SaveBytes();
    // Version, ranking body and table count; a table's head and entry count;
    // a used entry ("eN": 23 bytes) and an empty one (20 bytes).
    const size_t table0 = 4 + 8 + 4, head = 16, used = 23, empty = 20;
    // 16 + 5 * 23 + 15 * 20 = 431 bytes per table.
    const size_t tableBytes = head + 5 * used + 15 * empty;
    struct Case {
        const char* name;
        size_t cut;
        int table;  // the table the file ends in
        size_t kept;  // its entries read whole
    };
    // Cutting at table0 + head + 2 * 23 + 9 ends 9 bytes into the third entry of table 0, so two
    // entries are read whole. A cut inside an empty entry still has all five used entries.
    const Case cases[] = {
        {"inside table 0's head", table0 + 6, 0, 0},
        {"inside table 1's head", table0 + tableBytes + 10, 1, 0},
        {"after the entry count", table0 + head, 0, 0},
        {"inside the third entry", table0 + head + 2 * used + 9, 0, 2},
        {"between entries", table0 + head + 4 * used, 0, 4},
        {"inside an empty entry", table0 + head + 5 * used + 3 * empty + 7, 0, 5},
        {"inside table 3", table0 + 3 * tableBytes + head + used + 1, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempWorkDir dir;
        dir.MakeDirs("user_data/free");
        ForgetDamagedFiles();
        ASSERT_LT(c.cut, whole.size());
        dir.WriteFile("user_data/free/s01.rkg", std::string(whole.begin(), whole.begin() + c.cut));
        cRanking r;
        ASSERT_TRUE(LoadRanking(r, 2, "s01.", 0, 0, 0));
        ASSERT_EQ(r.m_vecTable.size(), 5u);
        for (int t = 0; t < kRankingTables; ++t) {
            const cRankingTable& table = r.m_vecTable.at(t);
            ASSERT_EQ(table.m_vecEntry.size(), static_cast<size_t>(kRankingEntries)) << t;
            EXPECT_EQ(table.m_nSortFlag, kRankingSortFlags[t]) << t;
            const std::vector<int32_t> all = {90, 80, 70, 60, 50};
            // Tables before the cut table are complete, the cut table has only its whole entries,
            // and later tables are empty. All of them have 20 places and their default sort flags.
            const size_t n = t < c.table ? 5 : t == c.table ? std::min<size_t>(c.kept, 5) : 0;
            EXPECT_EQ(Scores(table), std::vector<int32_t>(all.begin(), all.begin() + n)) << t;
            for (size_t i = 0; i < n; ++i) EXPECT_EQ(table.m_vecEntry[i].m_strName, "e" + std::to_string(i)) << t;
        }
        // The insert must keep the table at 20 places, and after a save and reload every table
        // still has 20.
        r.m_vecTable.at(c.table).Insert("new", 100);
        EXPECT_EQ(r.m_vecTable.at(c.table).m_vecEntry.size(), static_cast<size_t>(kRankingEntries));
        ASSERT_TRUE(SaveRanking(r, 2, "s01.", 0, 0, 0));
        cRanking q;
        ASSERT_TRUE(LoadRanking(q, 2, "s01.", 0, 0, 0));
        for (int t = 0; t < kRankingTables; ++t)
            EXPECT_EQ(q.m_vecTable.at(t).m_vecEntry.size(), static_cast<size_t>(kRankingEntries)) << t;
        EXPECT_EQ(q.m_vecTable.at(c.table).m_vecEntry.at(0).m_strName, "new");
    }
    ForgetDamagedFiles();
}

}  // namespace
