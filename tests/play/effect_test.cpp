// Effects at run time: the frames an effect is drawn on, standing still while
// frozen, the hit effect's place and size, and the draw pass reaching them.
#include <gtest/gtest.h>

#include <cstdint>

#include "base/random.h"
#include "play/draw_stage.h"
#include "play/effect.h"
#include "play/numeric.h"
#include "media/gfx/run_time_surfaces.h"
#include "play/scene_play.h"
#include "records/database.h"
#include "tests/play/play_fixture.h"

namespace {

// Each test runs against four effect entries set up here: 1 has three parts, 2 is a scalable copy
// of 1, 3 has no parts, and entry 0 is left default so that the ids start at 1.
class EffectTest : public playtest::PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        // The database entries and compiled steps are globals, so they are saved here and put back
        // in TearDown for the tests that follow.
        m_savedEffects = g_Database.m_vecEffect;
        m_savedSteps = g_vEffectSteps;
        cDbEffect e;
        e.m_vecParts.clear();
        for (int d : {1, 1, 2}) {
            cDbEffectPart part;
            // Each part draws the picture equal to its own index (0, 1, 2), so the frame numbers
            // the tests read map straight to parts.
            part.m_nPicture = static_cast<int>(e.m_vecParts.size());
            part.m_nDuration = d;
            e.m_vecParts.push_back(part);
        }
        cDbEffect scalable = e;
        scalable.m_bScalable = 1;
        cDbEffect empty = e;
        empty.m_vecParts.clear();
        g_Database.m_vecEffect = {cDbEffect{}, e, scalable, empty};
        // The steps are compiled from the entries just set, so that ids 1 to 3 have steps matching
        // their parts.
        CompileEffectSteps(g_Database.m_vecEffect, g_vEffectSteps);
        g_vEffectSurfaces.assign(8, DDSURFACEDATA{});
    }
    void TearDown() override {
        g_Database.m_vecEffect = m_savedEffects;
        g_vEffectSteps = m_savedSteps;
        g_vEffectSurfaces.clear();
        PlaySceneTest::TearDown();
    }
    // Every effect made here asks for 32 by 32, the base size that the hit-effect cases compare
    // against.
    cEffect Make(int id, int runWhileFrozen) {
        cEffect fx;
        EffectRequest r;
        r.nId = id;
        r.nWidth = r.nHeight = 32;
        r.bRunWhileFrozen = runWhileFrozen;
        fx.Init(r);
        return fx;
    }
    cCheckedVector<cDbEffect> m_savedEffects;
    cCheckedVector<AnimeTrack> m_savedSteps;
};

TEST_F(EffectTest, PartsOfOneOneTwoTenthsDrawOnTwentyThreeFrames) {
    cEffect fx = Make(1, 0);
    EXPECT_EQ(fx.m_bStretched, 0);
    std::vector<int> frames;
    int draws = 0;
    // The cap of 100 keeps the loop finite if Draw never reports the end.
    while (fx.Draw(&g_BackBuffer, 0) == 0 && draws < 100) {
        frames.push_back(fx.m_Anime.GetFrame());
        ++draws;
    }
    // At six ticks a tenth the parts last 6 + 6 + 12 = 24 ticks, so 23 draws return 0 and the 24th
    // ends the effect.
    EXPECT_EQ(draws, 23);
    // 5 ticks of the first cell (the first draw already advanced one), 6 of
    // the second, 12 of the third.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0), 5);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 1), 6);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 2), 12);
    // An entry without parts is over at once.
    cEffect none = Make(3, 0);
    EXPECT_EQ(none.Draw(&g_BackBuffer, 0), 1);
}

TEST_F(EffectTest, FrozenStandsStillUnlessRunWhileFrozen) {
    for (int run : {0, 1}) {
        cEffect fx = Make(1, run);
        // Ten running draws leave the effect partway through its parts, so five more running draws
        // must move the step.
        for (int i = 0; i < 10; ++i) fx.Draw(&g_BackBuffer, 0);
        const int ticks = fx.m_Anime.m_nTicks, step = fx.m_Anime.m_nStep;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(fx.Draw(&g_BackBuffer, 1), 0);
        if (run) {
            EXPECT_NE(fx.m_Anime.m_nStep, step);
        } else {
            EXPECT_EQ(fx.m_Anime.m_nStep, step);
            EXPECT_EQ(fx.m_Anime.m_nTicks, ticks);
        }
    }
}

TEST_F(EffectTest, HitEffectAtTheOverlapWithASeededSpread) {
    // Boxes are x1, y1, x2, y2; these two overlap on (100, 50)-(115, 65), 16 wide, with its centre
    // at 100 + 8.
    const double a[4] = {90, 40, 115, 65}, b[4] = {100, 50, 130, 80};
    struct Case {
        int id, scale;
        int w, stretched, spread;
    } cases[] = {{1, 1, 32, 0, 4}, {1, 3, 32, 0, 4}, {2, 3, 96, 1, 12}, {2, 1, 32, 0, 4}, {2, -3, 32, 0, 12}};
    for (const Case& c : cases) {
        // Seeding twice with 77 makes the expected offsets equal to those InitAtOverlap draws,
        // taken x first, then y.
        SRand(77);
        const int rx = RandRange(-c.spread, c.spread), ry = RandRange(-c.spread, c.spread);
        SRand(77);
        cEffect fx;
        fx.InitAtOverlap(c.id, a, b, c.scale);
        EXPECT_EQ(fx.m_nWidth, c.w) << c.id << " " << c.scale;
        EXPECT_EQ(fx.m_bStretched, c.stretched);
        EXPECT_EQ(fx.m_nLayer, 1);
        // Overlap (100, 50)-(115, 65): 100 + 8 - w / 2.
        EXPECT_EQ(fx.m_dX, 100 + 8 - c.w / 2 + rx) << c.id << " " << c.scale;
        EXPECT_EQ(fx.m_dY, 50 + 8 - c.w / 2 + ry);
    }
    // Boxes that do not meet: the area is all 0.
    const double far[4] = {500, 500, 510, 510};
    SRand(5);
    const int rx = RandRange(-4, 4);
    SRand(5);
    cEffect fx;
    fx.InitAtOverlap(1, a, far, 1);
    // Nothing overlaps here, so the centre is 0 and x comes out as 0 + 0 - 32 / 2 plus the spread.
    EXPECT_EQ(fx.m_dX, 0 + 0 - 16 + rx);
}

// Cell sizes of a damaged Effect.dat: the scaled size and the source column
// of each frame wrap as int32.
TEST_F(EffectTest, HugeCellsScaleAndDrawWrapped) {
    const double a[4] = {90, 40, 115, 65}, b[4] = {100, 50, 130, 80};
    for (int32_t size : {INT32_MAX, INT32_MIN, -1, 0}) {
        SCOPED_TRACE(size);
        cDbEffect& e = g_Database.m_vecEffect[2];
        e.m_nCellWidth = e.m_nCellHeight = size;
        cEffect fx;
        fx.InitAtOverlap(2, a, b, 3);
        EXPECT_EQ(fx.m_nWidth, WrapMul(3, size));
        EXPECT_EQ(fx.m_bStretched, 1);
        // The draws check nothing; they only run the wrapped source columns through the draw code.
        for (int i = 0; i < 30 && fx.Draw(&g_BackBuffer, 0) == 0; ++i) {
        }
        g_Database.m_vecEffect[1].m_nCellWidth = size;
        EffectRequest r;
        r.nId = 1;
        r.nWidth = r.nHeight = size;
        cEffect plain;
        plain.Init(r);
        EXPECT_EQ(plain.m_bStretched, 0);
        for (int i = 0; i < 30 && plain.Draw(&g_BackBuffer, 0) == 0; ++i) {
        }
    }
}

TEST_F(EffectTest, DrawPassDrawsItsLayerAndRemovesTheFinished) {
    m_scene.m_lstEffects.push_back(Make(1, 0));
    m_scene.m_lstEffects.push_back(Make(1, 0));
    m_scene.m_lstEffects.back().m_nLayer = 1;
    // At the end of these 23 passes neither effect has finished, so both stay in the list.
    for (int i = 0; i < 23; ++i) DrawEffects(m_scene, 0, 0);
    EXPECT_EQ(m_scene.m_lstEffects.size(), 2u);
    // The 24th pass ends the layer-0 effect and removes it; the layer-1 effect, never drawn, keeps
    // zero ticks.
    DrawEffects(m_scene, 0, 0);
    ASSERT_EQ(m_scene.m_lstEffects.size(), 1u);
    EXPECT_EQ(m_scene.m_lstEffects.front().m_nLayer, 1);
    EXPECT_EQ(m_scene.m_lstEffects.front().m_Anime.m_nTicks, 0) << "the other layer was not drawn";
    // The hit effect of a damage goes to the live scene's list.
    const double box[4] = {100, 50, 115, 65};
    AddHitEffect(1, box, box, 1);
    EXPECT_EQ(m_scene.m_lstEffects.size(), 2u);
}

}  // namespace
