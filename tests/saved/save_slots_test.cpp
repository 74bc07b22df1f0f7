// Story slots and the challenge file: names, the lives fix-up, saving,
// loading and scanning against real files in a scratch game folder.
#include <gtest/gtest.h>

#include "base/log.h"
#include "saved/save_slots.h"
#include "records/damaged_files.h"
#include "tests/saved/file_builder.h"
#include "tests/support/temp_dir.h"

namespace {

class SaveSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        player_test::ResetPlayerGlobals();
        m_dir.MakeDirs("user_data/story");
        m_dir.MakeDirs("user_data/challenge");
        g_SaveSlots = MakeSlotInfoList(kStorySlotCount);
    }
    void TearDown() override {
        player_test::ResetPlayerGlobals();
        g_SaveSlots = MakeSlotInfoList(kStorySlotCount);
    }
    testsupport::TempWorkDir m_dir;
};

TEST_F(SaveSlotsTest, SlotFileNames) {
    const std::pair<int, const char*> cases[] = {
        {0, "user_data\\story\\Story01.dat"},
        {8, "user_data\\story\\Story09.dat"},
        {9, "user_data\\story\\Story10.dat"},
        {98, "user_data\\story\\Story99.dat"},
    };
    for (const auto& [n, want] : cases) {
        std::string name;
        StorySlotFileName(name, n);
        EXPECT_EQ(name, want);
    }
    EXPECT_EQ(g_SaveSlots.size(), 99u);
}

TEST_F(SaveSlotsTest, LivesFixUp) {
    struct Case {
        int unlimited, modeLives, lives, startLives;
        int wantLives, wantStart;
    };
    const Case cases[] = {
        {1, 5, 3, 5, 999999, 999999},  // unlimited switched on after the save
        {0, 5, 999999, 999999, 5, 999999},  // saved unlimited, now limited
        {0, 5, 3, 4, 3, 4},
        {1, 5, 999999, 999999, 999999, 999999},
    };
    for (const Case& c : cases) {
        cGameProgress p;
        p.m_nLives = c.lives;
        p.m_nStartLives = c.startLives;
        p.FixLives(c.unlimited, c.modeLives);
        EXPECT_EQ(p.m_nLives, c.wantLives);
        EXPECT_EQ(p.m_nStartLives, c.wantStart);
    }
}

TEST_F(SaveSlotsTest, SaveAndLoadAStorySlot) {
    g_PlayerDataSettings.abInfiniteLives = {0, 1, 1, 1};
    g_PlayerDataSettings.anStartLives = {4, 6, 5, 99};
    cGameProgress p;
    p.Reset(40);
    p.m_nScore = 1234;
    p.m_nLives = 999999;
    p.m_nStartLives = 999999;
    p.m_vecSavedChara.clear();
    ASSERT_TRUE(p.SaveStorySlot(2));
    EXPECT_TRUE(m_dir.Exists("user_data/story/Story03.dat"));
    EXPECT_GE(p.m_stSaveTime[ST_YEAR], 2000);
    EXPECT_EQ(g_SaveSlots.at(2).m_bUsed, 1);
    EXPECT_EQ(g_SaveSlots.at(2).m_stTime, p.m_stSaveTime);

    cGameProgress q;
    ASSERT_EQ(q.LoadStorySlot(2), 1);
    EXPECT_EQ(q.m_nScore, 1234);
    EXPECT_EQ(q.m_nLives, 4);  // the story lives setting
    EXPECT_EQ(q.m_nStartLives, 999999);
    EXPECT_EQ(q.m_stSaveTime, p.m_stSaveTime);

    // A slot that cannot be read leaves the progress as it was.
    m_dir.WriteFile("user_data/story/Story05.dat", std::string("\xe8\x03\x00\x00\x28\x00", 6));
    q.m_nScore = 55;
    EXPECT_EQ(q.LoadStorySlot(4), 0);
    EXPECT_EQ(q.LoadStorySlot(6), 0);
    EXPECT_EQ(q.m_nScore, 55);
}

TEST_F(SaveSlotsTest, FailedSaveLeavesTheSlotList) {
    cGameProgress p;
    p.m_vecSavedChara.clear();
    g_bQuit = 1;
    EXPECT_FALSE(p.SaveStorySlot(0));
    g_bQuit = 0;
    EXPECT_EQ(g_SaveSlots.at(0).m_bUsed, 0);
    std::filesystem::remove_all(m_dir.Path() / "user_data/story");
    platform::InvalidateDirCache();
    EXPECT_FALSE(p.SaveStorySlot(1));
    EXPECT_EQ(g_SaveSlots.at(1).m_bUsed, 0);
}

TEST_F(SaveSlotsTest, ScanMarksReadableSlots) {
    cGameProgress p;
    p.m_vecSavedChara.clear();
    ASSERT_TRUE(p.SaveStorySlot(0));
    const auto good = p.SaveBytes();
    // Slot 2: a newer format; slot 3: a damaged body whose save time is
    // still readable (cut inside the vectors that follow it). Neither can be
    // continued, so both are free.
    auto newer = good;
    player_test::Set32(newer, 0, 1001);
    m_dir.WriteFile("user_data/story/Story03.dat", std::string(newer.begin(), newer.end()));
    // Version, 40 fields, four strings (three empty and "aaa"), the time.
    const size_t timeEnd = 4 + (4 + 40 * 4) + (4 + 4 + 4 + 4 + 8) + 16;
    ASSERT_EQ(std::vector<uint8_t>(good.begin() + timeEnd - 16, good.begin() + timeEnd),
              std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(p.m_stSaveTime.data()),
                                   reinterpret_cast<const uint8_t*>(p.m_stSaveTime.data()) + 16));
    m_dir.WriteFile("user_data/story/Story04.dat", std::string(good.begin(), good.begin() + timeEnd + 6));

    auto list = MakeSlotInfoList(5);
    list[1].m_bUsed = 1;  // no file: becomes unused
    ScanStorySlots(list);
    EXPECT_EQ(list[0].m_bUsed, 1);
    EXPECT_EQ(list[0].m_stTime, p.m_stSaveTime);
    EXPECT_EQ(list[1].m_bUsed, 0);
    EXPECT_EQ(list[2].m_bUsed, 0);
    EXPECT_EQ(list[3].m_bUsed, 0);
    EXPECT_EQ(list[4].m_bUsed, 0);
    cGameProgress q;
    EXPECT_EQ(q.LoadStorySlot(3), 0);  // refused when loaded, as the list says
}

// A slot written by a newer version or whose body breaks off shows as
// unused; neither is lost to the next save into that slot.
TEST_F(SaveSlotsTest, UnreadableSlotIsKeptBeforeTheFirstSaveOverIt) {
    ASSERT_TRUE(CreateReport((m_dir.Path() / "Report_Game.txt").string()));
    ForgetDamagedFiles();
    cGameProgress p;
    p.m_vecSavedChara.clear();
    const auto good = p.SaveBytes();
    auto newer = good;
    player_test::Set32(newer, 0, 1001);
    struct Case {
        const char* name;
        int slot;
        std::string bytes;
    };
    const Case cases[] = {
        {"newer version", 2, std::string(newer.begin(), newer.end())},
        {"body breaks off", 3, std::string(good.begin(), good.end() - 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file;
        StorySlotFileName(file, c.slot);
        const std::string rel = "user_data/story/Story0" + std::to_string(c.slot + 1) + ".dat";
        m_dir.WriteFile(rel, c.bytes);
        ScanStorySlots(g_SaveSlots);
        ScanStorySlots(g_SaveSlots);  // scanned again before every slot list
        EXPECT_EQ(g_SaveSlots.at(c.slot).m_bUsed, 0);
        cGameProgress q;
        EXPECT_EQ(q.LoadStorySlot(c.slot), 0);
        EXPECT_FALSE(m_dir.Exists(rel + ".damaged"));
        ASSERT_TRUE(p.SaveStorySlot(c.slot));  // "new game" or "save" into it
        EXPECT_EQ(m_dir.ReadFile(rel + ".damaged"), c.bytes);
        const std::string report = m_dir.ReadFile("Report_Game.txt");
        EXPECT_NE(report.find(file + ".damaged"), std::string::npos);
        EXPECT_EQ(q.LoadStorySlot(c.slot), 1);
        ASSERT_TRUE(p.SaveStorySlot(c.slot));  // kept once only
        EXPECT_FALSE(m_dir.Exists(rel + ".damaged2"));
    }
    ForgetDamagedFiles();
}

TEST_F(SaveSlotsTest, ChallengeFile) {
    g_PlayerDataSettings.abInfiniteLives = {0, 1, 0, 0};
    cGameProgress p;
    p.m_nScore = 9;
    EXPECT_EQ(p.LoadChallenge(), 0);  // no file yet: untouched
    EXPECT_EQ(p.m_nScore, 9);
    p.m_nLives = 2;
    p.m_vecSavedChara.clear();
    ASSERT_TRUE(p.SaveChallenge());
    EXPECT_TRUE(m_dir.Exists("user_data/challenge/Challenge.dat"));
    cGameProgress q;
    ASSERT_EQ(q.LoadChallenge(), 1);
    EXPECT_EQ(q.m_nScore, 9);
    EXPECT_EQ(q.m_nLives, 999999);  // the challenge mode's unlimited lives
    EXPECT_EQ(q.m_nStartLives, 999999);
}

// A damaged challenge file is read as far as it goes (the title does not
// start over), and the first save over it keeps it beside the new one.
TEST_F(SaveSlotsTest, DamagedChallengeFileIsReadAsFarAsItGoesAndKept) {
    ASSERT_TRUE(CreateReport((m_dir.Path() / "Report_Game.txt").string()));
    ForgetDamagedFiles();
    cGameProgress p;
    p.m_nScore = 1234;
    p.m_nMapX = 1;
    const std::vector<uint8_t> whole = p.SaveBytes();
    const std::string cut(whole.begin(), whole.end() - 40);  // the start variables break off
    m_dir.WriteFile("user_data/challenge/Challenge.dat", cut);

    cGameProgress q;
    ASSERT_EQ(q.LoadChallenge(), 1);
    EXPECT_EQ(q.m_nScore, 1234);
    EXPECT_EQ(q.m_vecCommonVar.size(), p.m_vecCommonVar.size());
    EXPECT_NE(m_dir.ReadFile("Report_Game.txt").find("Challenge.dat"), std::string::npos);
    EXPECT_FALSE(m_dir.Exists("user_data/challenge/Challenge.dat.damaged"));
    q.m_nScore = 2000;
    ASSERT_TRUE(q.SaveChallenge());
    EXPECT_EQ(m_dir.ReadFile("user_data/challenge/Challenge.dat.damaged"), cut);
    EXPECT_NE(m_dir.ReadFile("Report_Game.txt").find("Challenge.dat.damaged"), std::string::npos);
    cGameProgress r;
    ASSERT_EQ(r.LoadChallenge(), 1);
    EXPECT_EQ(r.m_nScore, 2000);
    ForgetDamagedFiles();
}

// A challenge file that ends inside one of its int lists keeps the values
// read before the end; the rest of that list is as a new game has it.
TEST_F(SaveSlotsTest, ChallengeCutInsideAnIntListKeepsWhatWasRead) {
    ForgetDamagedFiles();
    cGameProgress p;
    p.m_vecSavedChara.clear();
    for (size_t i = 0; i < p.m_vecOpened.size(); ++i) p.m_vecOpened[i] = static_cast<int32_t>(i % 2);
    for (size_t i = 0; i < p.m_vecCommonVar.size(); ++i) p.m_vecCommonVar[i] = static_cast<int32_t>(i + 100);
    p.m_vecStartVar.assign(1001, 0);
    for (size_t i = 0; i < p.m_vecStartVar.size(); ++i) p.m_vecStartVar[i] = static_cast<int32_t>(i + 5000);
    const std::vector<uint8_t> whole = p.SaveBytes();
    // The three lists close the file: count and values each.
    const size_t startVar = whole.size() - 4 * (1 + p.m_vecStartVar.size());
    const size_t commonVar = startVar - 4 * (1 + p.m_vecCommonVar.size());
    const size_t opened = commonVar - 4 * (1 + p.m_vecOpened.size());
    const cGameProgress fresh;
    struct Case {
        const char* name;
        size_t listAt;
        cCheckedVector<int32_t> cGameProgress::*list;
    };
    const Case cases[] = {
        {"m_vecOpened", opened, &cGameProgress::m_vecOpened},
        {"m_vecCommonVar", commonVar, &cGameProgress::m_vecCommonVar},
        {"m_vecStartVar", startVar, &cGameProgress::m_vecStartVar},
    };
    for (const Case& c : cases) {
        for (size_t read : {size_t{0}, size_t{1}, size_t{37}}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(read));
            const size_t cut = c.listAt + 4 + 4 * read + 2;  // inside the next value
            m_dir.WriteFile("user_data/challenge/Challenge.dat", std::string(whole.begin(), whole.begin() + cut));
            cGameProgress q;
            ASSERT_EQ(q.LoadChallenge(), 1);
            const auto& got = q.*c.list;
            const auto& stored = p.*c.list;
            const auto& reset = fresh.*c.list;
            ASSERT_EQ(got.size(), std::max(read, reset.size()));
            for (size_t i = 0; i < got.size(); ++i)
                ASSERT_EQ(got[i], i < read ? stored[i] : reset[i]) << i;
            // The lists before it were read whole.
            if (c.listAt > opened) EXPECT_EQ(q.m_vecOpened, p.m_vecOpened);
            if (c.listAt > commonVar) EXPECT_EQ(q.m_vecCommonVar, p.m_vecCommonVar);
        }
    }
    ForgetDamagedFiles();
}

// A challenge file that ends inside one of its record lists keeps the
// records read before the end (and the one it ends in, as far as it was
// read) rather than none of them; the lists after it are as a new game has
// them.
TEST_F(SaveSlotsTest, ChallengeCutInsideARecordListKeepsTheRecordsRead) {
    ForgetDamagedFiles();
    constexpr size_t kCount = 64;  // far more than the bytes left when cut early
    g_PlayerDataSettings.nStageCount = static_cast<int32_t>(kCount);
    cGameProgress p;
    p.m_vecSavedChara.assign(kCount, cSavedChara());
    p.m_vecStageBest.assign(kCount, cStageBest());
    p.m_vecStageFlag.assign(kCount, StageFlagRecord());
    for (size_t i = 0; i < kCount; ++i) {
        const int n = static_cast<int>(i);
        p.m_vecSavedChara[i].m_nItem11 = n + 1;
        p.m_vecSavedChara[i].m_nItem24 = 1;
        p.m_vecStageBest[i].m_nBest = 100 + n;
        p.m_vecStageBest[i].m_strStageBase = Format("s%02d", n);  // every body the same size
        p.m_vecStageBest[i].m_strStageKey = Format("k%02d", n);
        p.m_vecStageFlag[i].m_bCleared = 1;
        p.m_vecStageFlag[i].m_nBest = 200 + n;
    }
    const std::vector<uint8_t> whole = p.SaveBytes();
    auto bodySize = [](auto record) { return record.SaveBytes().size() - 4; };
    // The record lists come just before the three int lists that close the file.
    const size_t opened =
        whole.size() - 4 * (3 + p.m_vecStartVar.size() + p.m_vecCommonVar.size() + p.m_vecOpened.size());
    const size_t flags = opened - (4 + kCount * bodySize(p.m_vecStageFlag[0]));
    const size_t bests = flags - (4 + kCount * bodySize(p.m_vecStageBest[0]));
    const size_t charas = bests - (4 + kCount * bodySize(p.m_vecSavedChara[0]));
    const cGameProgress fresh;
    struct Case {
        const char* name;
        size_t listAt;
        size_t body;
    };
    const Case cases[] = {
        {"m_vecSavedChara", charas, bodySize(p.m_vecSavedChara[0])},
        {"m_vecStageBest", bests, bodySize(p.m_vecStageBest[0])},
        {"m_vecStageFlag", flags, bodySize(p.m_vecStageFlag[0])},
    };
    for (const Case& c : cases) {
        for (size_t read : {size_t{0}, size_t{1}, size_t{2}}) {
            for (size_t into : {size_t{0}, size_t{6}}) {  // at a record's start, inside it
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(read) + " +" + std::to_string(into));
                const size_t cut = c.listAt + 4 + c.body * read + into;
                m_dir.WriteFile("user_data/challenge/Challenge.dat",
                                std::string(whole.begin(), whole.begin() + cut));
                cGameProgress q;
                ASSERT_EQ(q.LoadChallenge(), 1);
                const size_t n = read + (into > 0 ? 1 : 0);  // the record it ends in, in part
                // The stage flags are sized to the stage count after every load.
                auto check = [&](auto& got, auto& stored, size_t listAt, bool sized) {
                    using Record = typename std::decay_t<decltype(stored)>::value_type;
                    const size_t kept = listAt < c.listAt ? kCount : listAt > c.listAt ? 0 : read;
                    const size_t size = sized ? kCount : listAt < c.listAt ? kCount : listAt > c.listAt ? 0 : n;
                    ASSERT_EQ(got.size(), size);
                    for (size_t i = 0; i < kept; ++i) EXPECT_EQ(got[i].SaveBytes(), stored[i].SaveBytes()) << i;
                    for (size_t i = std::max(kept, listAt == c.listAt ? n : 0); i < size; ++i)
                        EXPECT_EQ(got[i].SaveBytes(), Record().SaveBytes()) << i;
                };
                check(q.m_vecSavedChara, p.m_vecSavedChara, charas, false);
                check(q.m_vecStageBest, p.m_vecStageBest, bests, false);
                check(q.m_vecStageFlag, p.m_vecStageFlag, flags, true);
                EXPECT_EQ(q.m_vecOpened, fresh.m_vecOpened);
                EXPECT_EQ(q.m_vecCommonVar, fresh.m_vecCommonVar);
            }
        }
    }
    ForgetDamagedFiles();
}

}  // namespace
