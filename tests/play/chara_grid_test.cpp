// The grid of the hit pass: for any box, the charas it gives are in list
// order and hold every chara whose shot box meets the box, also for boxes
// that are huge, inverted, on negative coordinates or not numbers; and it
// knows when a change of the list or of a box leaves it stale.
#include "play/chara_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <list>
#include <vector>

#include "play/chara_computer.h"
#include "play/object.h"

namespace {

struct Lcg {
    uint64_t s = 12345;
    double Next(double lo, double hi) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(s >> 11) / 9007199254740992.0;
    }
};

void SetBox(double* b, double l, double t, double r, double bt) {
    b[0] = l;
    b[1] = t;
    b[2] = r;
    b[3] = bt;
}

TEST(CharaGrid, GivesEveryMeetingCharaInListOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    std::deque<cCharaComputer> charas(400);
    cCheckedList<cChara*> group;
    Lcg rng;
    for (size_t i = 0; i < charas.size(); ++i) {
        double* b = charas[i].m_HitBox2.box;
        const double x = rng.Next(-2000, 4000), y = rng.Next(-500, 1500);
        SetBox(b, x, y, x + rng.Next(0, 200), y + rng.Next(0, 200));
        group.push_back(&charas[i]);
    }
    SetBox(charas[10].m_HitBox2.box, -1e9, -1e9, 1e9, 1e9);  // covers everything
    SetBox(charas[20].m_HitBox2.box, nan, 0, 10, 10);          // meets every box
    SetBox(charas[30].m_HitBox2.box, 500, 500, 100, 100);      // inverted
    SetBox(charas[40].m_HitBox2.box, 0, 0, inf, 10);
    cCharaGrid grid;
    grid.Build(group);

    std::vector<std::vector<double>> boxes;
    for (int i = 0; i < 300; ++i) {
        const double x = rng.Next(-2500, 4500), y = rng.Next(-800, 1800);
        boxes.push_back({x, y, x + rng.Next(0, 64), y + rng.Next(0, 64)});
    }
    // Inverted on one axis or both (a box of no width is one dot inverted).
    for (int i = 0; i < 100; ++i) {
        const double x = rng.Next(-2500, 4500), y = rng.Next(-800, 1800);
        const double w = i % 3 == 1 ? rng.Next(0, 64) : -rng.Next(0, 300), h = i % 3 == 0 ? rng.Next(0, 64) : -1;
        boxes.push_back({x, y, x + w, y + h});
    }
    boxes.push_back({127, 127, 128, 128});  // across a square's corner
    boxes.push_back({128, 0, 128, 0});       // a point on a square's edge
    for (const auto& b : boxes) {
        // From the first chara, and from a place in the list on.
        for (const uint32_t from : {0u, 150u}) {
            std::vector<uint32_t> got;
            ASSERT_TRUE(grid.Candidates(b.data(), from, got));
            std::vector<const cChara*> meeting, given;
            uint32_t at = 0;
            for (cChara* c : group)
                if (at++ >= from && BoxesOverlap(b.data(), c->m_HitBox2.box)) meeting.push_back(c);
            for (const uint32_t i : got) {
                EXPECT_EQ(std::distance(group.begin(), grid.NodeAt(i)), i);
                if (BoxesOverlap(b.data(), (*grid.NodeAt(i))->m_HitBox2.box)) given.push_back(*grid.NodeAt(i));
            }
            EXPECT_EQ(given, meeting) << b[0] << "," << b[1] << " from " << from;
            for (size_t k = 1; k < got.size(); ++k) EXPECT_LT(got[k - 1], got[k]) << "in list order, each once";
        }
    }
    std::vector<uint32_t> got;
    const double huge[4] = {0, 0, 1e6, 10}, odd[4] = {nan, 0, 1, 1}, odd2[4] = {0, 0, nan, 1};
    EXPECT_FALSE(grid.Candidates(huge, 0, got)) << "a box over many squares is tested against every chara";
    EXPECT_FALSE(grid.Candidates(odd, 0, got));
    EXPECT_FALSE(grid.Candidates(odd2, 0, got));
}

// The grid is current until the list changes, a chara's box is placed
// elsewhere or a chara is copied onto another; a box placed where it was
// leaves it current. Filed again, it gives a node's position in the list.
TEST(CharaGrid, KnowsWhenTheListOrABoxChanged) {
    std::deque<cCharaComputer> charas(40);
    cCheckedList<cChara*> group, other;
    for (size_t i = 0; i < charas.size(); ++i) {
        charas[i].m_HitBox2.nWidth = charas[i].m_HitBox2.nHeight = 16;
        charas[i].m_HitBox2.PlaceSpan(0, i * 40.0, i * 40.0 + 15);
        charas[i].m_HitBox2.PlaceSpan(1, 0, 15);
        group.push_back(&charas[i]);
    }
    cCharaGrid grid;
    grid.Build(group);
    EXPECT_TRUE(grid.Current(group));
    EXPECT_FALSE(grid.Current(other)) << "filed from another list";

    charas[5].m_HitBox2.PlaceSpan(1, 0, 15);
    EXPECT_TRUE(grid.Current(group)) << "placed where it was";
    charas[5].m_HitBox2.PlaceSpan(1, 1, 16);
    EXPECT_FALSE(grid.Current(group));
    grid.Build(group);
    charas[6].Assign(charas[7]);
    EXPECT_FALSE(grid.Current(group)) << "a chara copied onto another";
    grid.Build(group);
    other.push_back(&charas[0]);
    EXPECT_TRUE(grid.Current(group)) << "another list changed";

    cCharaComputer late;
    late.m_HitBox2.PlaceSpan(0, 0, 15);
    late.m_HitBox2.PlaceSpan(1, 0, 15);
    group.push_back(&late);
    EXPECT_FALSE(grid.Current(group));
    EXPECT_EQ(grid.Build(group, std::next(group.begin(), 7)), 7u);
    const double box[4] = {0, 0, 15, 15};
    std::vector<uint32_t> got;
    ASSERT_TRUE(grid.Candidates(box, 0, got));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), 0u);
    EXPECT_EQ(got.back(), 40u) << "the chara added at the end is filed";
    group.remove(&late);
    EXPECT_FALSE(grid.Current(group)) << "a removal";
}

// Filed again, the grid reads every box where it is now and the list as
// it is now, whichever lists were filed in between (many made and gone).
TEST(CharaGrid, FiledAgainTakesTheBoxesAndTheListAsTheyAreNow) {
    std::deque<cCharaComputer> charas(30);
    cCheckedList<cChara*> group;
    for (size_t i = 0; i < charas.size(); ++i) {
        charas[i].m_HitBox2.PlaceSpan(0, i * 40.0, i * 40.0 + 15);
        charas[i].m_HitBox2.PlaceSpan(1, 0, 15);
        group.push_back(&charas[i]);
    }
    // The charas of the grid whose box meets the box, by their index.
    auto meeting = [&](const cCharaGrid& grid, double x) {
        const double box[4] = {x, 0, x + 15, 15};
        std::vector<uint32_t> got;
        std::vector<long> found;
        EXPECT_TRUE(grid.Candidates(box, 0, got));
        for (const uint32_t i : got)
            if (BoxesOverlap(box, (*grid.NodeAt(i))->m_HitBox2.box))
                for (size_t k = 0; k < charas.size(); ++k)
                    if (*grid.NodeAt(i) == &charas[k]) found.push_back(static_cast<long>(k));
        return found;
    };
    cCharaGrid grid;
    grid.Build(group);
    EXPECT_EQ(meeting(grid, 200), std::vector<long>{5});
    charas[5].m_HitBox2.PlaceSpan(0, 2000, 2015);
    charas[9].m_HitBox2.PlaceSpan(0, 200, 215);
    grid.Build(group);
    EXPECT_EQ(meeting(grid, 200), std::vector<long>{9}) << "boxes moved, the list as it was";
    EXPECT_EQ(meeting(grid, 2000), std::vector<long>{5});
    group.erase(group.begin());
    group.push_back(&charas[0]);
    EXPECT_EQ(grid.Build(group, std::prev(group.end())), 29u);
    EXPECT_EQ(meeting(grid, 0), std::vector<long>{0});
    for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(*grid.NodeAt(i), &charas[(i + 1) % 30]);
    for (int k = 0; k < 20; ++k) {
        cCheckedList<cChara*> passing;
        passing.push_back(&charas[size_t(k)]);
        cCharaGrid(cCharaGrid::kShotBox, 32.0).Build(passing);
    }
    group.pop_front();
    charas[9].m_HitBox2.PlaceSpan(0, 220, 235);
    grid.Build(group);
    EXPECT_EQ(meeting(grid, 220), std::vector<long>{9}) << "after many lists made and gone";
    EXPECT_EQ(*grid.NodeAt(0), &charas[2]);
}

// Boxes filed by squares of any size (the contact and shot grids use
// squares of 32 dots): the numbers given for a box hold every filed box
// that meets it, ascending, each once.
TEST(CharaGrid, BoxGridOfAnySquareGivesEveryMeetingBox) {
    Lcg rng;
    for (const double square : {32.0, 128.0, 7.5}) {
        std::vector<cBoxGrid::Box> boxes;
        for (int i = 0; i < 500; ++i) {
            const double x = rng.Next(-600, 1200), y = rng.Next(-300, 700);
            boxes.push_back({x, y, x + rng.Next(-4, 40), y + rng.Next(-4, 40)});
        }
        boxes.push_back({0, 0, 5000, 5000});  // over more than 8 squares
        cBoxGrid grid(square);
        grid.Build(boxes);
        for (int q = 0; q < 300; ++q) {
            const double x = rng.Next(-700, 1300), y = rng.Next(-400, 800);
            const double box[4] = {x, y, x + rng.Next(-8, 50), y + rng.Next(-8, 50)};
            std::vector<uint32_t> got;
            ASSERT_TRUE(grid.Candidates(box, 0, got));
            std::vector<uint32_t> given, meeting;
            for (uint32_t i = 0; i < boxes.size(); ++i)
                if (BoxesOverlap(box, boxes[i].data())) meeting.push_back(i);
            for (const uint32_t i : got)
                if (BoxesOverlap(box, boxes[i].data())) given.push_back(i);
            EXPECT_EQ(given, meeting) << "square " << square << ", box " << q;
            for (size_t k = 1; k < got.size(); ++k) ASSERT_LT(got[k - 1], got[k]);
        }
    }
}

}  // namespace

