// The replay list on the demo: the listing with its filter and four sort
// orders over files with set times, the keys (sort, refresh, folder), the
// playback hand-over to the play kind, the remembered replay, and the files
// that vanish or are refused.
#include "app/scene_manager.h"
#include "tests/app/scenes/stage_menu_harness.h"

#include <cstdlib>
#include <ctime>

#include "base/files.h"
#include "saved/option_data.h"
#include "frontend/frontend_services.h"
#include "tests/support/replay_io.h"

namespace {

using namespace scenetest;

// The dynamic_cast yields null whenever the scene held for SCENE_REPLAYLIST is not a
// cSceneReplayList, which is why the play hand-over test asserts non-null before reading the
// cursor.
cSceneReplayList* List() { return dynamic_cast<cSceneReplayList*>(g_SceneManager.SceneOf(SCENE_REPLAYLIST)); }

// Local time is Japan's while a test runs (UTC + 9, no summer time).
class ScopedTz {
public:
    ScopedTz() {
        // m_had tells an unset TZ apart from one that was set, so the destructor can unset it
        // rather than leave a value behind.
        if (const char* tz = std::getenv("TZ")) m_old = tz, m_had = true;
        ::setenv("TZ", "JST-9", 1);
        ::tzset();
    }
    // tzset runs after each change so the C library rereads TZ; without it the listing's
    // local-time conversion would keep using the old zone.
    ~ScopedTz() {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

constexpr time_t kJan1Noon = 1230778800;  // 2009-01-01 12:00:00 in Japan

// The modification time given here is what the list's date and time fields and its date sort
// orders are expected to come from.
void WriteReplay(const DemoRun& run, const std::string& name, time_t modified) {
    WriteFileAt(run, "user_data/rpl4/" + name, modified);
}

// Removing and recreating the folder gives each test an empty list; the cache is invalidated so
// the next listing rereads the folder instead of a cached view.
void ClearReplayFolder(const DemoRun& run) {
    std::filesystem::remove_all(run.Dir().Path() / "user_data/rpl4");
    run.Dir().MakeDirs("user_data/rpl4");
    platform::InvalidateDirCache();
}

// Four replays: b an hour before a and c (equal times), and d a folder whose
// times cannot be read.
void WriteSortFixture(const DemoRun& run) {
    ClearReplayFolder(run);
    WriteReplay(run, "a_CLEAR_.rpl4_1000", kJan1Noon);
    WriteReplay(run, "b.rpl4_1000", kJan1Noon - 3600);
    WriteReplay(run, "c.rpl4_1000", kJan1Noon);
    // d is a folder named like a replay: it is still listed, but with date and time 0, which puts
    // it first in order 0 and last in order 1.
    run.Dir().MakeDirs("user_data/rpl4/d.rpl4_1000");
    platform::InvalidateDirCache();
}

std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (const ReplayFileEntry& e : g_ReplayFiles) names.push_back(e.m_strFileName);
    return names;
}

TEST(ReplayList, SortOrdersOverDatesAndNames) {
    // Under JST-9, a's stored time must read as date 20090101 and time 120000.
    ScopedTz tz;
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    WriteSortFixture(run);
    const std::string a = "a_CLEAR_.rpl4_1000", b = "b.rpl4_1000", c = "c.rpl4_1000", d = "d.rpl4_1000";
    // Orders 0 and 1 sort by time, oldest first and newest first; orders 2 and 3 sort by name,
    // ascending and descending.
    const struct {
        int order;
        std::vector<std::string> names;
    } cases[] = {
        {0, {d, b, a, c}},  // times 0 first; equal times keep the folder's order
        {1, {a, c, b, d}},  // times 0 last
        {2, {a, b, c, d}},
        {3, {d, c, b, a}},
        {7, {d, b, a, c}},  // an order outside 0..3 sorts as 0
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.order);
        g_ReplayData.m_nSortOrder = k.order;
        BuildReplayList();
        EXPECT_EQ(ListedNames(), k.names);
    }
    // In name order, row 1 is b, an hour earlier (110000), and row 3 is the folder d with both
    // fields 0.
    g_ReplayData.m_nSortOrder = 2;
    BuildReplayList();
    EXPECT_EQ(g_ReplayFiles.at(0).m_strPath, "user_data\\rpl4\\" + a);
    EXPECT_EQ(g_ReplayFiles.at(0).m_nDate, 20090101);
    EXPECT_EQ(g_ReplayFiles.at(0).m_nTime, 120000);
    EXPECT_EQ(g_ReplayFiles.at(1).m_nTime, 110000);
    EXPECT_EQ(g_ReplayFiles.at(3).m_nDate, 0);
    EXPECT_EQ(g_ReplayFiles.at(3).m_nTime, 0);
}

TEST(ReplayList, ClearedOnlyWithPlaybackOrderOne) {
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    ClearReplayFolder(run);
    WriteReplay(run, "2009_0101_120000_stage_CLEAR_.rpl4_1000", kJan1Noon);
    WriteReplay(run, "2009_0101_120000_stage.rpl4_1000", kJan1Noon);
    run.Dir().WriteFile("user_data/rpl4/notes.txt", "x");
    platform::InvalidateDirCache();
    g_ReplayData.m_nSortOrder = 2;
    // Orders 0 and 2 list both replays; notes.txt is missing in every order, since the size stays
    // 2 even without the filter.
    for (int order : {0, 1, 2}) {
        SCOPED_TRACE(order);
        g_OptionData.m_nReplayOrder = order;
        BuildReplayList();
        if (order == 1)
            EXPECT_EQ(ListedNames(), (std::vector<std::string>{"2009_0101_120000_stage_CLEAR_.rpl4_1000"}));
        else
            EXPECT_EQ(g_ReplayFiles.size(), 2u);
    }
    // Restored so later tests in the process start from playback order 0.
    g_OptionData.m_nReplayOrder = 0;
}

TEST(ReplayList, SortKeyStepsTheOrderAndRefreshFindsNewFiles) {
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    WriteSortFixture(run);
    g_ReplayData.m_nSortOrder = 3;
    ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
    run.Tap(platform::VK_DOWN);
    run.Tap(platform::VK_DOWN);
    // Two downs put the cursor on row 2, so the sort key's effect on the cursor can be seen.
    ASSERT_EQ(Cursor().m_nY, 2);
    run.Sounds();
    // From order 3 the key wraps to 0 and sends the cursor back to the top row, whose pixel row is
    // 160.
    run.Tap(kKeyButton4);
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 1"}));
    EXPECT_EQ(g_ReplayData.m_nSortOrder, 0);
    EXPECT_EQ(Cursor().m_nY, 0);
    EXPECT_EQ(Cursor().m_nPixelY, 160);
    EXPECT_EQ(ListedNames().front(), "d.rpl4_1000");

    // An order from a hand-edited Replay.dat reads as 0: the page shows, and
    // the key steps to 1.
    g_ReplayData.m_nSortOrder = 41;
    ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
    run.Tap(kKeyButton4);
    EXPECT_EQ(g_ReplayData.m_nSortOrder, 1);
    EXPECT_EQ(ListedNames().front(), "a_CLEAR_.rpl4_1000");
    run.Sounds();

    // The new file e, a minute newer than a and c, is listed only after the refresh key; in order
    // 1 (newest first) it leads the list.
    WriteReplay(run, "e.rpl4_1000", kJan1Noon + 60);
    platform::InvalidateDirCache();
    run.Tap(kKeyButton16);
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 1"}));
    EXPECT_EQ(List()->m_nFileCount, 5);
    EXPECT_EQ(ListedNames().front(), "e.rpl4_1000");
    EXPECT_EQ(g_bQuit.load(), 0);
}

TEST(ReplayList, EmptyListRefusesPlaySortAndFolder) {
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    ClearReplayFolder(run);
    ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
    EXPECT_EQ(List()->m_nFileCount, 0);
    // With no files, decide, sort and folder each answer sound 3; the sort order stays 0 and the
    // scene stays in state 1.
    for (int key : {kKeyDecide, kKeyButton4, kKeyButton8}) {
        run.Tap(key);
        EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 3"}));
    }
    EXPECT_EQ(g_ReplayData.m_nSortOrder, 0);
    EXPECT_EQ(run.State(), 1);
    run.Tap(kKeyCancel);
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 2"}));
    EXPECT_EQ(g_SceneState.m_nNextSceneKind, SCENE_TITLE);
}

// A file manager on PATH that writes the folder it was given.
class FakeFileManager {
public:
    // The script writes its first argument to a .part file and then renames it, so Opened never
    // reads a half-written answer.
    explicit FakeFileManager(const DemoRun& run) : m_out(run.Dir().Path() / "opened.txt") {
        const auto bin = run.Dir().Path() / "bin";
        std::filesystem::create_directories(bin);
        const auto script = bin / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << m_out.string() << ".part\" && mv \""
                              << m_out.string() << ".part\" \"" << m_out.string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // The old PATH is kept for the destructor; an unset PATH is restored as an empty one.
        if (const char* p = std::getenv("PATH")) m_oldPath = p;
        ::setenv("PATH", (bin.string() + ":" + m_oldPath).c_str(), 1);
    }
    ~FakeFileManager() { ::setenv("PATH", m_oldPath.c_str(), 1); }
    // The folder opened (waits up to 5 s for the child).
    std::string Opened(int waitMs = 5000) const {
        // Polls every 10 ms up to waitMs; returns an empty string if the file never appears, which
        // is what the full-screen case expects within 200 ms.
        for (int i = 0; i < waitMs / 10 && !std::filesystem::exists(m_out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(m_out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path m_out;
    std::string m_oldPath;
};

TEST(ReplayList, FolderKeyOnlyInAWindow) {
    // In a window, the folder key sounds 1 and opens user_data/rpl4; in full screen it plays
    // nothing and opens nothing.
    for (int windowed : {1, 0}) {
        SCOPED_TRACE(windowed);
        StartOptions o;
        o.windowMode = windowed;
        StageMenuRun run(o);
        ASSERT_TRUE(run.Started());
        WriteSortFixture(run);
        FakeFileManager files(run);
        ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
        run.Tap(kKeyButton8);
        if (windowed) {
            EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 1"}));
            EXPECT_EQ(files.Opened(), (run.Dir().Path() / "user_data/rpl4").string());
        } else {
            EXPECT_TRUE(run.Sounds().empty());
            EXPECT_EQ(files.Opened(200), "");
        }
    }
}

// Replays the fake reader was given; it loads nothing.
std::vector<std::string>& ReadPaths() {
    // A function-local static lets the captureless reader lambda record into it across calls.
    static std::vector<std::string> paths;
    return paths;
}

TEST(ReplayList, PlayHandsTheReplayToThePlayKindAndReopensOnIt) {
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    WriteSortFixture(run);
    ReadPaths().clear();
    // The reader records each path and reports success without loading anything, so the hand-over
    // proceeds with no replay data.
    testsupport::ReplayIo().read = [](const std::string& path) {
        ReadPaths().push_back(path);
        return true;
    };
    ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
    run.Tap(platform::VK_DOWN);
    const ReplayFileEntry chosen = g_ReplayFiles.at(1);
    run.Sounds();
    run.Tap(kKeyDecide);
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 1"}));
    EXPECT_EQ(ReadPaths(), (std::vector<std::string>{chosen.m_strPath}));
    EXPECT_EQ(g_Stage.m_strPath, chosen.m_strPath);
    EXPECT_EQ(g_ReplayData.m_nListPos, 1);
    EXPECT_EQ(g_ReplayData.m_strLastFile, chosen.m_strFileName);
    // After playback, the scene returns to the list (state 1) with the cursor back on row 1, the
    // remembered file.
    const PlayVisit* v = run.StepUntilPlay();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->prevKind, SCENE_REPLAYLIST);
    ASSERT_TRUE(run.StepUntilState(1));
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(Cursor().m_nY, 1);
    // Another order puts another file on that row: the list opens on row 0.
    g_ReplayData.m_nSortOrder = 3;
    ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
    EXPECT_EQ(Cursor().m_nY, 0);
    // The remembered file name is dropped once the list opens on another row.
    EXPECT_EQ(g_ReplayData.m_strLastFile, "");
    // Resetting the hook keeps later tests on the normal reader.
    testsupport::ReplayIo().read = nullptr;
}

TEST(ReplayList, VanishedAndRefusedReplaysKeepTheList) {
    StageMenuRun run;
    ASSERT_TRUE(run.Started());
    WriteSortFixture(run);  // order 0: d (a folder), b, a, c
    ASSERT_TRUE(run.Enter(SCENE_REPLAYLIST));
    run.Tap(platform::VK_DOWN);
    // b leaves the folder after the list was built, so its row is stale; decide then refuses it
    // with sound 3 and shows no box.
    std::filesystem::remove(run.Dir().Path() / "user_data/rpl4/b.rpl4_1000");
    platform::InvalidateDirCache();
    run.Sounds();
    run.Tap(kKeyDecide);
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"PlaySe 3"}));
    EXPECT_TRUE(run.Boxes().empty());
    // a is no replay: the reader's box names it and the list stays.
    run.Tap(platform::VK_DOWN);
    run.Tap(kKeyDecide);
    EXPECT_EQ(run.Sounds(), (std::vector<std::string>{"DS_PlayCursorSE 8 3", "PlaySe 1"}));
    ASSERT_EQ(run.Boxes().size(), 1u);
    EXPECT_NE(run.Boxes()[0].text.find("a_CLEAR_.rpl4_1000"), std::string::npos);
    // A few frames later, the scene is still the replay list in state 1, no play has begun, and no
    // quit was requested.
    run.Step(3);
    EXPECT_EQ(run.State(), 1);
    EXPECT_EQ(g_SceneState.m_nSceneKind.load(), SCENE_REPLAYLIST);
    EXPECT_TRUE(run.m_plays.empty());
    EXPECT_EQ(g_bQuit.load(), 0);
}

}  // namespace
