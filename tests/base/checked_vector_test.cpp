/*
 * Tests cCheckedVector and cCheckedList: an out-of-range at() writes one line to both the report
 * and the debug log, sets g_bQuit, asks for one close and returns a fallback element instead of
 * failing. Each line reads "err", V or L, the index, then the container's size and the element
 * size. CheckedTest opens both logs in a temporary directory and records the close count so each
 * test counts only its own requests. The list tests also cover InsertAt's handling of any index
 * and the Stamp value that marks every change.
 */
#include "base/checked_vector.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "base/log.h"
#include "base/quit.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

using testsupport::TempWorkDir;

namespace {

// Three ints, so the logged element size reads 12.
struct Twelve {
    int a = 0, b = 0, c = 0;
};

class CheckedTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_bQuit = 0;
        ASSERT_TRUE(CreateReport("Report_Game.txt"));
        SetDebugLog(1, "ZI_Vare.txt");
        // Closes are counted from here, since earlier tests in the same process may already have
        // asked for some.
        m_nCloses = CloseRequestCount();
    }
    void TearDown() override {
        SetDebugLog(0, "ZI_Vare.txt");
        g_bQuit = 0;
    }
    // The report and the debug log hold the same lines.
    std::string Logged() {
        std::string report = dir.ReadFile("Report_Game.txt");
        std::string debug = dir.Exists("ZI_Vare.txt") ? dir.ReadFile("ZI_Vare.txt") : "";
        EXPECT_EQ(report, debug);
        return report;
    }
    void ExpectFatal(int closes) {
        EXPECT_EQ(g_bQuit.load(), 1);
        EXPECT_EQ(CloseRequestCount(), m_nCloses + closes);
    }
    TempWorkDir dir;
    int m_nCloses = 0;
};

}  // namespace

TEST_F(CheckedTest, BadIndexReportsQuitsAndGivesElementZero) {
    cCheckedVector<int> v = {10, 20, 30};
    // With a non-empty vector the fallback is element 0 itself, so a write through r lands in v.
    int& r = v.at(-1);
    EXPECT_EQ(&r, &v[0]);
    EXPECT_EQ(Logged(), "err V[-1] ( 3 , 4 )\n");
    ExpectFatal(1);

    cCheckedVector<Twelve> w(2);
    w[0].a = 5;
    // Index 2 of a two-element vector is one past the end; the result is w[0], which is why 5
    // comes back.
    EXPECT_EQ(w.at(2).a, 5);
    EXPECT_EQ(Logged(), "err V[-1] ( 3 , 4 )\nerr V[2] ( 2 , 12 )\n");
    ExpectFatal(2);
}

TEST_F(CheckedTest, GoodIndexIsSilent) {
    cCheckedVector<int> v = {1, 2, 3};
    v.at(2) = 9;
    const cCheckedVector<int>& cv = v;
    EXPECT_EQ(cv.at(2), 9);
    v.Fill(4);
    EXPECT_EQ(v, (cCheckedVector<int>{4, 4, 4}));
    EXPECT_EQ(Logged(), "");
    EXPECT_EQ(g_bQuit.load(), 0);
    EXPECT_EQ(CloseRequestCount(), m_nCloses);
}

TEST_F(CheckedTest, EmptyVectorGivesAFreshDefaultElement) {
    cCheckedVector<std::string> v;
    // An empty vector has no element 0, so a separate default object is handed out and reset on
    // each failure.
    std::string& s = v.at(0);
    EXPECT_EQ(s, "");
    s = "scribbled by the caller";
    EXPECT_EQ(v.at(0), "");  // the next failure starts from a default again
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(Logged(), "err V[0] ( 0 , 32 )\nerr V[0] ( 0 , 32 )\n");
    ExpectFatal(2);
}

TEST_F(CheckedTest, ListAccessAndFallback) {
    cCheckedList<int> l = {7, 8};
    EXPECT_EQ(l.at(1), 8);
    EXPECT_EQ(g_bQuit.load(), 0);
    int& f = l.at(2);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(Logged(), "err L[2] ( 2 , 4 )\n");
    ExpectFatal(1);
    // A list's fallback is one shared element per type, not its first element, so index -3 yields
    // the same address as index 2.
    EXPECT_EQ(&l.at(-3), &f);  // one fallback element per element type
}

// Indexes past the end append; every negative index also appends, so -1, -2 and -7 all give {1, 2,
// 9}.
TEST(CheckedList, InsertAtPositions) {
    struct Case {
        long long index;
        std::list<int> want;
    } cases[] = {
        {0, {9, 1, 2}}, {1, {1, 9, 2}}, {2, {1, 2, 9}}, {5, {1, 2, 9}}, {-1, {1, 2, 9}}, {-2, {1, 2, 9}}, {-7, {1, 2, 9}},
    };
    for (const auto& c : cases) {
        cCheckedList<int> l = {1, 2};
        l.InsertAt(c.index, 9);
        EXPECT_EQ(static_cast<const std::list<int>&>(l), c.want) << c.index;
    }
}

// Every change of the list's elements or their order gives it a stamp it
// never had; reading leaves it; a copy has a stamp of its own.
TEST(CheckedList, StampChangesWithEveryInsertionRemovalAndReorder) {
    cCheckedList<int> l = {3, 1, 2};
    cCheckedList<int> other = {5};
    std::vector<uint64_t> seen = {l.Stamp()};
    const std::function<void()> changes[] = {
        [&] { l.push_back(4); },
        [&] { l.emplace_back(6); },
        [&] { l.push_front(0); },
        [&] { l.insert(std::next(l.begin()), 9); },
        [&] { l.erase(l.begin()); },
        [&] { l.pop_back(); },
        [&] { l.sort(); },
        [&] { l.reverse(); },
        [&] { l.remove(9); },
        [&] { l.remove_if([](int v) { return v == 1; }); },
        [&] { l.splice(l.end(), other); },
        [&] { l.InsertAt(1, 7); },
        [&] { l = cCheckedList<int>{1, 2}; },
        [&] { l.clear(); },
    };
    for (size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        // Each new stamp must differ from every earlier one, not just the previous.
        EXPECT_EQ(std::find(seen.begin(), seen.end(), l.Stamp()), seen.end()) << "change " << i;
        seen.push_back(l.Stamp());
    }
    const uint64_t now = l.Stamp();
    (void)l.size();
    (void)l.begin();
    EXPECT_EQ(l.Stamp(), now);
    const cCheckedList<int> copy = l;
    // A copy has equal contents but a stamp of its own.
    EXPECT_NE(copy.Stamp(), l.Stamp());
}
