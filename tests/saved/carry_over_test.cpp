// Carry-over: the hero's values stored at a clear and put back at the next
// stage's set-up, item by item as the game's flags say.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "saved/carry_over.h"
#include "saved/game_progress.h"
#include "records/ed_chara.h"
#include "records/stage.h"
#include "records/system_data.h"
#include "records/damaged_files.h"
#include "tests/support/temp_dir.h"

namespace {

// A hero whose every carried member differs from a fresh definition.
cEdChara FixtureHero() {
    cEdChara h;
    h.m_nGraphicKind = 4;
    h.m_nGraphic = 12;
    h.m_nGraphicCell = 3;
    h.m_nAnimeSet = 6;
    h.m_nZ = 7;
    h.m_bTransparent = 1;
    h.m_nVanishEffect = 9;
    h.m_nVanishEffectA = -2;
    h.m_bBadge = 1;
    h.m_nBadge = 44;
    h.m_bFixedFacing = 0;
    h.m_nMoveType = 2;
    h.m_nInvincible = 1;
    h.m_nInvincibleBlend = 3;
    h.m_nSize = 4;
    h.m_bSyncAutoScroll = 1;
    h.m_nLightShape = 2;
    h.m_nViewRange = 15;
    h.m_nMaxHP = 300;
    h.m_nMaxSP = 40;
    h.m_nHitRange = 3;
    h.m_nAttack = 25;
    h.m_nImpact = -5;
    h.m_nHitEffect = 8;
    h.m_nDefence = 17;
    h.m_nImpactResist = 6;
    h.m_nFriction = 150;
    h.m_nGroup = 0;
    h.m_nCharaId = 42;
    h.m_nScore = 999;
    h.m_vecFlow.resize(2);
    h.m_vecFlow[1].m_nId = 5;
    return h;
}

struct Check {
    int item;
    std::function<bool(const cEdChara&, const cStage&, const cGameProgress&)> carried;
};

// Each item's members, seen on the placed hero (or the stage, the progress).
const std::vector<Check>& Checks() {
    static const std::vector<Check> checks = {
        {0, [](auto& c, auto&, auto&) { return c.m_nGraphicKind == 4 && c.m_nGraphic == 12 && c.m_nGraphicCell == 3; }},
        {1, [](auto& c, auto&, auto&) { return c.m_nAnimeSet == 6; }},
        {2, [](auto& c, auto&, auto&) { return c.m_nZ == 7 && c.m_bTransparent == 1; }},
        {3, [](auto& c, auto&, auto&) { return c.m_nVanishEffect == 9 && c.m_nVanishEffectA == -2; }},
        {4, [](auto& c, auto&, auto&) { return c.m_nCharaEffect == 21 && c.m_nCharaEffectB == 255 && c.m_nCharaEffectA == -3; }},
        {5, [](auto& c, auto&, auto&) { return c.m_bBadge == 1 && c.m_nBadge == 44; }},
        {6, [](auto& c, auto&, auto&) { return c.m_bFixedFacing == 0 && c.m_nMoveType == 2; }},
        {7, [](auto& c, auto&, auto&) { return c.m_nInvincible == 1 && c.m_nInvincibleBlend == 3; }},
        {8, [](auto& c, auto&, auto&) { return c.m_nSize == 4; }},
        {9, [](auto& c, auto&, auto&) { return c.m_bSyncAutoScroll == 1; }},
        {10, [](auto& c, auto&, auto&) { return c.m_nLightShape == 2 && c.m_nViewRange == 15; }},
        {13, [](auto& c, auto&, auto&) { return c.m_nMaxHP == 300 && c.m_nMaxSP == 40; }},
        {14, [](auto& c, auto&, auto&) { return c.m_nHitRange == 3; }},
        {15, [](auto& c, auto&, auto&) { return c.m_nAttack == 25 && c.m_nImpact == -5 && c.m_nHitEffect == 8; }},
        {16, [](auto& c, auto&, auto&) { return c.m_nDefence == 17; }},
        {17, [](auto& c, auto&, auto&) { return c.m_nImpactResist == 6; }},
        {18, [](auto& c, auto&, auto&) { return c.m_nFriction == 150; }},
        {19, [](auto& c, auto&, auto&) { return c.m_nGroup == 0 && c.m_nCharaId == 42; }},
        {20, [](auto& c, auto&, auto&) { return c.m_nScore == 999; }},
        {21, [](auto& c, auto&, auto&) { return c.m_vecFlow.size() == 2 && c.m_vecFlow[1].m_nId == 5; }},
        {22, [](auto&, auto& s, auto&) { return s.m_nTimeLimit == 88; }},
        {23, [](auto&, auto&, auto& p) { return p.m_nLives == 6; }},
        {24, [](auto&, auto& s, auto&) { return s.m_bKeepBgm == 1; }},
    };
    return checks;
}

// Where the saved-chara count of a progress's file starts: where the file
// first differs from the same progress without saved charas.
size_t SavedCharaCountAt(const cGameProgress& p, uint32_t version = 1000) {
    cGameProgress none = p;
    none.m_vecSavedChara.clear();
    const std::vector<uint8_t> a = cGameProgress(p).SaveBytesAs(version), b = none.SaveBytesAs(version);
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

class CarryOverTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = g_SystemData.m_vecCarryOver; }
    void TearDown() override { g_SystemData.m_vecCarryOver = m_saved; }
    static void SetFlags(std::initializer_list<int> on) {
        g_SystemData.m_vecCarryOver.assign(kCarryItemCount, 0);
        for (int i : on) g_SystemData.m_vecCarryOver[static_cast<size_t>(i)] = 1;
    }
    static void Store(cGameProgress& p, const cEdChara& hero) {
        StoreCarryOver(p, 0, hero, 250, 35, 21, 400, -3, 88, 6, 1);
    }
    cCheckedVector<uint8_t> m_saved;
};

TEST_F(CarryOverTest, EveryItemStoredAndAppliedAlone) {
    const cEdChara hero = FixtureHero();
    for (int item = 0; item < kCarryItemCount; ++item) {
        SCOPED_TRACE(item);
        SetFlags({item});
        cGameProgress p;
        Store(p, hero);
        EXPECT_EQ(p.m_bCarried, 1);
        for (int i = 0; i < kCarryItemCount; ++i) EXPECT_EQ(p.m_vecCarriedItem.at(i), i == item ? 1 : 0) << i;
        cEdChara placed;
        cStage stage;
        stage.m_nTimeLimit = 200;
        p.m_nLives = 3;
        ApplyCarryOver(p, 0, placed, stage);
        int32_t hp = -1, sp = -1;
        GetCarriedCounters(p, 0, hp, sp);
        EXPECT_EQ(hp, item == 11 ? 250 : -1);
        EXPECT_EQ(sp, item == 12 ? 35 : -1);
        for (const Check& c : Checks()) EXPECT_EQ(c.carried(placed, stage, p), c.item == item) << "item " << c.item;
    }
}

TEST_F(CarryOverTest, AllItemsTogetherAndNothingUnlessCarried) {
    SetFlags({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24});
    cGameProgress p;
    cEdChara placed;
    cStage stage;
    ApplyCarryOver(p, 0, placed, stage);  // nothing stored yet
    for (const Check& c : Checks()) EXPECT_FALSE(c.carried(placed, stage, p)) << c.item;

    Store(p, FixtureHero());
    ApplyCarryOver(p, 0, placed, stage);
    for (const Check& c : Checks()) EXPECT_TRUE(c.carried(placed, stage, p)) << c.item;

    // The flags of the progress decide at the set-up, not the game's.
    SetFlags({});
    cEdChara again;
    cStage stage2;
    ApplyCarryOver(p, 0, again, stage2);
    EXPECT_EQ(again.m_nMaxHP, 300);
}

TEST_F(CarryOverTest, AStoredGraphicZeroComesBackAsOne) {
    SetFlags({0, 1});
    cEdChara hero = FixtureHero();
    hero.m_nGraphic = 0;
    cGameProgress p;
    Store(p, hero);
    cEdChara placed;
    placed.m_nGraphic = 30;
    placed.m_nAnimeSet = 6;
    cStage stage;
    ApplyCarryOver(p, 0, placed, stage);
    EXPECT_EQ(placed.m_nGraphic, 1);
    EXPECT_EQ(placed.m_nAnimeSet, 6);
}

// A challenge file cut right after its saved-chara count is read with the
// carried switch and flags on and no saved chara: the next clear stores
// into a new one, and a set-up before it carries nothing.
TEST_F(CarryOverTest, ChallengeFileCutAfterTheSavedCharaCount) {
    SetFlags({0, 11, 22, 23});
    cGameProgress p;
    p.m_bCarried = 1;
    p.m_vecCarriedItem.assign(kCarryItemCount, 1);
    const std::vector<uint8_t> one = p.SaveBytes();
    const size_t count = SavedCharaCountAt(p);
    ASSERT_LT(count + 4, one.size());
    testsupport::TempWorkDir dir;
    dir.WriteFile("Challenge.dat", std::string(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(count + 4)));
    cGameProgress q;
    ASSERT_EQ(q.LoadFileAsFarAsItGoes("Challenge.dat"), cGameProgress::FileRead::Partly);
    ForgetDamagedFiles();
    EXPECT_EQ(q.m_bCarried, 1);
    EXPECT_TRUE(q.m_vecSavedChara.empty());

    cEdChara placed;
    cStage stage;
    stage.m_nTimeLimit = 200;
    q.m_nLives = 3;
    ApplyCarryOver(q, 0, placed, stage);
    int32_t hp = -1, sp = -1;
    GetCarriedCounters(q, 0, hp, sp);
    EXPECT_EQ(hp, -1);
    EXPECT_EQ(stage.m_nTimeLimit, 200);
    EXPECT_EQ(q.m_nLives, 3);

    Store(q, FixtureHero());
    ASSERT_EQ(q.m_vecSavedChara.size(), 1u);
    ApplyCarryOver(q, 0, placed, stage);
    GetCarriedCounters(q, 0, hp, sp);
    EXPECT_EQ(hp, 250);
    EXPECT_EQ(stage.m_nTimeLimit, 88);
    EXPECT_EQ(q.m_nLives, 6);
    EXPECT_EQ(placed.m_nGraphic, 12);
}

// The next set-up after a challenge file was read brings back what the
// file stored, and of a saved chara the file broke off before or in only
// what a later clear stores (what the game carries). The file flags every
// item, and its saved chara holds a fresh definition (no flows, time 0,
// lives 0, HP 0) unless it holds the stored hero; the placed hero has flows
// of its own, the stage a time limit of 200 and the game 3 lives.
TEST_F(CarryOverTest, AFileCarriesWhatItStoredAndADamagedOneWhatTheNextClearStores) {
    cGameProgress file;
    file.m_bCarried = 1;
    file.m_vecCarriedItem.assign(kCarryItemCount, 1);
    const std::vector<uint8_t> plain = file.SaveBytes();
    const size_t count = SavedCharaCountAt(file);
    auto cut = [&](size_t n) { return std::vector<uint8_t>(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(n)); };
    cGameProgress holding = file;
    cSavedChara& held = holding.m_vecSavedChara.at(0);
    held.m_Chara = FixtureHero();
    held.m_Chara.m_vecFlow[0].m_nId = 4;  // a read drops empty flows
    held.m_nItem11 = 250;
    held.m_nItem22 = 88;
    held.m_nItem23 = 6;

    enum Expect { Kept, Carried };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int> game;  // the game's carried items
        bool clear;             // a stage clear stores the hero before the set-up
        Expect expect;          // flows, time, lives and HP
        int graphic;            // item 0 on the placed hero (30 its own)
    };
    const Case cases[] = {
        {"cut after its saved-chara count, then a clear", cut(count + 4), {0}, true, Kept, 12},
        {"cut before its saved charas", cut(count), {0, 11, 21, 22, 23}, false, Kept, 30},
        {"cut inside its saved chara", cut(count + 4 + 40), {0, 11, 21, 22, 23}, false, Kept, 30},
        {"cut inside its saved chara, then a clear", cut(count + 4 + 40), {11, 21, 22, 23}, true, Carried, 30},
        {"cut after its saved-chara count, then a clear: the game carries fewer", cut(count + 4), {11, 21, 22, 23},
         true, Carried, 30},
        {"below version 501: every item flagged", holding.SaveBytesAs(500), {0}, false, Carried, 12},
        {"the game no longer carries what the file stored", holding.SaveBytes(), {}, false, Carried, 12},
        {"the game carries what the saved chara holds", holding.SaveBytes(), {11, 21, 22, 23}, false, Carried, 12},
    };
    testsupport::TempWorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlags({});
        for (int item : c.game) g_SystemData.m_vecCarryOver.at(static_cast<size_t>(item)) = 1;
        dir.WriteFile("Challenge.dat", std::string(c.bytes.begin(), c.bytes.end()));
        cGameProgress q;
        ASSERT_NE(q.LoadFileAsFarAsItGoes("Challenge.dat"), cGameProgress::FileRead::NotRead);
        ForgetDamagedFiles();
        if (c.clear) Store(q, FixtureHero());

        cEdChara placed;
        placed.m_nGraphic = 30;
        placed.m_vecFlow.resize(3);
        cStage stage;
        stage.m_nTimeLimit = 200;
        q.m_nLives = 3;
        int32_t hp = -1, sp = -1;
        ApplyCarryOver(q, 0, placed, stage);
        GetCarriedCounters(q, 0, hp, sp);
        if (c.expect == Kept) {
            EXPECT_EQ(placed.m_vecFlow.size(), 3u);
            EXPECT_EQ(stage.m_nTimeLimit, 200);
            EXPECT_EQ(q.m_nLives, 3);
            EXPECT_EQ(hp, -1);
        } else {
            ASSERT_EQ(placed.m_vecFlow.size(), 2u);
            EXPECT_EQ(placed.m_vecFlow[1].m_nId, 5);
            EXPECT_EQ(stage.m_nTimeLimit, 88);
            EXPECT_EQ(q.m_nLives, 6);
            EXPECT_EQ(hp, 250);
        }
        EXPECT_EQ(placed.m_nGraphic, c.graphic);
    }
}

}  // namespace
