// The block charas of a chara list: in list order, and current as block
// charas are made, removed and the list reordered, also after a walk of the
// solids asked for them.
#include "play/block_charas.h"

#include <vector>

#include "play/block_chara_probes.h"
#include "tests/support/stage_builder.h"

using namespace stagetest;

namespace {

class BlockCharasTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        MakeMap();
    }
    cCharaComputer& Add(int key, bool block) {
        cCharaComputer c;
        c.m_nKey = key;
        c.m_Def.m_bBlockChara = block ? 1 : 0;
        c.m_bActing = 1;
        c.m_dX = 380;
        c.m_dY = 428;
        c.m_dRight = 440;
        c.m_dBottom = 440;
        g_lstCharas.push_back(c);
        return g_lstCharas.back();
    }
    static std::vector<int> Keys() {
        std::vector<int> keys;
        for (const cCharaComputer* c : BlockCharasOf(g_lstCharas)) keys.push_back(c->m_nKey);
        return keys;
    }
};

TEST_F(BlockCharasTest, ListOrderKeptAsCharasComeAndGo) {
    g_lstCharas.clear();
    EXPECT_EQ(Keys(), std::vector<int>{});
    Add(1, false);
    Add(2, true);
    Add(3, false);
    Add(4, true);
    EXPECT_EQ(Keys(), (std::vector<int>{2, 4}));
    Add(5, true);
    EXPECT_EQ(Keys(), (std::vector<int>{2, 4, 5})) << "one made after the last walk";
    g_lstCharas.erase(std::next(g_lstCharas.begin()));
    EXPECT_EQ(Keys(), (std::vector<int>{4, 5})) << "one removed";
    cCharaComputer front;
    front.m_nKey = 6;
    front.m_Def.m_bBlockChara = 1;
    g_lstCharas.push_front(front);
    EXPECT_EQ(Keys(), (std::vector<int>{6, 4, 5})) << "one put first";
    g_lstCharas.reverse();
    EXPECT_EQ(Keys(), (std::vector<int>{5, 4, 6})) << "reordered";
    g_lstCharas.clear();
    EXPECT_EQ(Keys(), std::vector<int>{});
}

// A probe after the list changed finds the block chara made since the last
// probe, and no longer the one removed.
TEST_F(BlockCharasTest, ProbesSeeTheListAsItIsNow) {
    g_lstCharas.clear();
    cCharaComputer rider;
    rider.m_nKey = 99;
    rider.m_dX = 400;
    rider.m_dY = 400;
    rider.m_dRight = 415;
    rider.m_dBottom = 423;
    Add(1, false);
    EXPECT_EQ(FindCharaBelow(rider), nullptr);
    cCharaComputer& below = Add(2, true);
    EXPECT_EQ(FindCharaBelow(rider), &below);
    g_lstCharas.pop_back();
    EXPECT_EQ(FindCharaBelow(rider), nullptr);
    cCharaComputer& other = Add(3, true);
    EXPECT_EQ(FindCharaBelow(rider), &other);
}

}  // namespace
