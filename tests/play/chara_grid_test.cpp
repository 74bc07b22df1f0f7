// The grid of the hit pass: for any box, the charas it gives are in list
// order and hold every chara whose shot box meets the box, also for boxes
// that are huge, inverted, on negative coordinates or not numbers.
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
    std::list<cChara*> group;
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
    boxes.push_back({127, 127, 128, 128});  // across a square's corner
    boxes.push_back({128, 0, 128, 0});       // a point on a square's edge
    for (const auto& b : boxes) {
        std::vector<cCharaGrid::Node> got;
        ASSERT_TRUE(grid.Candidates(b.data(), got));
        std::vector<const cChara*> meeting, given;
        for (cChara* c : group)
            if (BoxesOverlap(b.data(), c->m_HitBox2.box)) meeting.push_back(c);
        for (const auto& n : got)
            if (BoxesOverlap(b.data(), (*n)->m_HitBox2.box)) given.push_back(*n);
        EXPECT_EQ(given, meeting) << b[0] << "," << b[1];
        for (size_t k = 1; k < got.size(); ++k)
            EXPECT_LT(std::distance(group.begin(), got[k - 1]), std::distance(group.begin(), got[k]));
    }
    std::vector<cCharaGrid::Node> got;
    const double huge[4] = {0, 0, 1e6, 10}, odd[4] = {nan, 0, 1, 1}, inverted[4] = {10, 10, 0, 0};
    EXPECT_FALSE(grid.Candidates(huge, got)) << "a box over many squares is tested against every chara";
    EXPECT_FALSE(grid.Candidates(odd, got));
    EXPECT_FALSE(grid.Candidates(inverted, got));
}

}  // namespace
