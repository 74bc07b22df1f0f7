// Firing: each formation's start points, steps and velocities, the clones,
// the number of random draws a volley makes, the target slots, the links
// of the fired shots, and the summons' palette checks.
#include <cmath>

#include "base/random.h"
#include "play/chara_hits.h"
#include "play/map_cell.h"
#include "records/common_palette.h"
#include "records/system_data.h"
#include "tests/support/shot_fixture.h"

using namespace shottest;

namespace {

// Position and velocity (dots per frame) of a fired shot.
struct Fired {
    // Positions are truncated to whole dots, so the expected values below already carry the cut:
    // 95.5 dots left of 408 reads as 313, not 312.
    int x, y;
    double vx, vy;
};

// A diagonal shot at speed 4 splits into equal parts of 4 × cos 45°, about 2.83 dots per frame on
// each axis.
constexpr double kK = 0.7071067811865476 * 4;  // a diagonal component at speed 4

class VolleyTest : public ShotTest {
protected:
    // The base setup runs first, so the speed written here overrides whatever default part it
    // leaves behind.
    void SetUp() override {
        ShotTest::SetUp();
        Part().m_nSpeed = 40;  // 4 dots a frame
    }
    // Fires one volley from an empty list. The shots come back in list order, which is the order
    // the formation placed them. Velocities are multiplied by the sub-step count, turning the
    // per-sub-step values the shot stores into dots per frame, so the same table holds for any
    // sub-step setting.
    std::vector<Fired> Fire() {
        // Clearing drops the previous call's shots, so each call returns only the new volley. As
        // shown further down, clearing also takes the old shots out of their charas' links.
        m_scene.m_lstShots.clear();
        FireShot(&m_scene.m_lstShots, *m_user, m_run, Part());
        std::vector<Fired> out;
        for (const cShot& s : m_scene.m_lstShots)
            out.push_back({static_cast<int>(s.m_dX), static_cast<int>(s.m_dY), s.m_dVelX * g_Stage.m_dSubSteps,
                           s.m_dVelY * g_Stage.m_dSubSteps});
        return out;
    }
    // Direction 0 (forward) for facing 0/1, or a fixed direction code.
    void Aim(int direction, int facing) {
        Part().m_nDirection = static_cast<int8_t>(direction);
        m_user->m_nFacing = facing;
    }
    // The size is asserted before indexing, so a short result stops the case instead of reading
    // past the end. Positions must match exactly, while velocities, which come from sine and
    // cosine, get a 1e-9 tolerance.
    void Expect(const std::vector<Fired>& got, const std::vector<Fired>& want, const std::string& what) {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].x, want[i].x) << what << " #" << i;
            EXPECT_EQ(got[i].y, want[i].y) << what << " #" << i;
            EXPECT_NEAR(got[i].vx, want[i].vx, 1e-9) << what << " #" << i;
            EXPECT_NEAR(got[i].vy, want[i].vy, 1e-9) << what << " #" << i;
        }
    }
};

// The user's screen box is 400..431 x 300..331 (centre 416, 316), the
// shots 16 x 16, no scrolling.
TEST_F(VolleyTest, StraightARowsAcrossTheLineOfFlight) {
    // A count of 3 with a gap of 16 puts the shots 32 apart, the 16-dot shot plus the gap. The row
    // is centred so that the middle shot sits at the user's centre minus half a shot, 316 - 8 =
    // 308.
    Part().m_nFormation = FORMATION_STRAIGHT_A;
    Part().m_nCount = 3;
    Part().m_nFormationParam[0] = 1;  // 16 dots apart
    struct Case {
        const char* what;
        int direction, facing;
        std::vector<Fired> want;
    } cases[] = {
        {"forward, facing left", 0, 0, {{385, 276, -4, 0}, {385, 308, -4, 0}, {385, 340, -4, 0}}},
        {"forward, facing right", 0, 1, {{432, 276, 4, 0}, {432, 308, 4, 0}, {432, 340, 4, 0}}},
        {"up", 6, 0, {{376, 284, 0, -4}, {408, 284, 0, -4}, {440, 284, 0, -4}}},
        {"down", 7, 0, {{376, 332, 0, 4}, {408, 332, 0, 4}, {440, 332, 0, 4}}},
        {"up-left", 8, 0, {{368, 313, -kK, -kK}, {400, 281, -kK, -kK}, {432, 249, -kK, -kK}}},
        {"down-right", 11, 0, {{401, 346, kK, kK}, {433, 314, kK, kK}, {465, 282, kK, kK}}},
    };
    for (const Case& c : cases) {
        Aim(c.direction, c.facing);
        // Each case re-aims and refires, so nothing carries over between directions except the
        // part settings.
        Expect(Fire(), c.want, c.what);
    }
}

// The first shot sits on the foot line, 316 = 331 - 16 + 1, and each later one stacks 32 dots
// higher, still beside the user in the direction of flight.
TEST_F(VolleyTest, StraightBColumnsFromTheFootLine) {
    Part().m_nFormation = FORMATION_STRAIGHT_B;
    Part().m_nCount = 2;
    Part().m_nFormationParam[0] = 1;
    struct Case {
        const char* what;
        int direction, facing;
        std::vector<Fired> want;
    } cases[] = {
        {"forward, facing left", 0, 0, {{385, 316, -4, 0}, {385, 284, -4, 0}}},
        {"up, facing right: beside its right", 6, 1, {{432, 316, 0, -4}, {432, 284, 0, -4}}},
        {"down-left", 9, 0, {{385, 316, -kK, kK}, {385, 284, -kK, kK}}},
    };
    for (const Case& c : cases) {
        Aim(c.direction, c.facing);
        Expect(Fire(), c.want, c.what);
    }
}

// A 30-degree step fans the shots symmetrically around the aim. Four shots land at ±15 and ±45
// degrees, three at -30, 0 and 30.
TEST_F(VolleyTest, SpreadFansAroundTheDirection) {
    Part().m_nFormation = FORMATION_SPREAD;
    Part().m_nFormationParam[0] = 30;
    // Angle 0 flies left and 90 flies up, since the velocity is -cos and -sin; 0.0174… is π/180.
    auto at = [](double deg) {
        const double a = deg * 0.017453292519943278;
        return Fired{385, 308, -std::cos(a) * 4, -std::sin(a) * 4};
    };
    Aim(0, 0);
    Part().m_nCount = 4;
    Expect(Fire(), {at(-45), at(-15), at(15), at(45)}, "four");
    Part().m_nCount = 3;
    Expect(Fire(), {at(-30), at(0), at(30)}, "three");
    Part().m_nCount = 1;
    // Direction 4 facing right resolves to 270 degrees: -cos 270 × 4 = 0 and -sin 270 × 4 = 4,
    // straight down, with the shot starting at the user's bottom edge + 1 = 332.
    Aim(4, 1);  // forward-Y facing right: down, below the user
    const double a = 270 * 0.017453292519943278;
    Expect(Fire(), {{408, 332, -std::cos(a) * 4, -std::sin(a) * 4}}, "forward-Y facing right");
}

// Each train holds m_nCount shots, and the columns step back from the entry edge, here from 624 to
// 592.
TEST_F(VolleyTest, ThunderEntersFromTheEdgeInColumns) {
    Part().m_nFormation = FORMATION_THUNDER;
    Part().m_nOrigin = 2;  // round the user
    Part().m_nCount = 2;
    Part().m_nFormationParam[0] = 1;  // 16 dots between the objects of a train
    Part().m_nFormationParam[1] = 2;  // two columns
    Part().m_nFormationParam[2] = 1;  // 16 dots apart, centred on the user's middle
    Aim(0, 0);
    Expect(Fire(), {{624, 300, -4, 0}, {624, 316, -4, 0}, {592, 300, -4, 0}, {592, 316, -4, 0}}, "left");
    // With this compatibility flag set, the column step loses its interval: the second column
    // comes 16 dots behind (608) instead of 32 (592).
    g_SystemData.m_bCompat555 = 1;
    Expect(Fire(), {{624, 300, -4, 0}, {624, 316, -4, 0}, {608, 300, -4, 0}, {608, 316, -4, 0}}, "no interval");
    // Reset so that the following cases measure the normal spacing again.
    g_SystemData.m_bCompat555 = 0;
    Aim(7, 0);
    Part().m_nFormationParam[1] = 1;
    Expect(Fire(), {{408, 0, 0, 4}, {408, 32, 0, 4}}, "down from the top");
    // With origin 0 the centre comes from the target slot m_nTarget names. Slot 2 is empty, so no
    // shot is made at all.
    Part().m_nOrigin = 0;  // the target slot given by m_nTarget: empty
    Part().m_nTarget = 2;
    EXPECT_TRUE(Fire().empty()) << "no centre object, nothing";
}

TEST_F(VolleyTest, ExplosionAndSurroundGoRoundTheCircle) {
    Aim(0, 0);
    Part().m_nCount = 4;
    // A burst of four places every shot at one point and spaces the angles 90 degrees apart: 0
    // goes left, 90 up, 180 right and 270 down.
    Part().m_nFormation = FORMATION_BURST;
    Expect(Fire(), {{408, 308, -4, 0}, {408, 308, 0, -4}, {408, 308, 4, 0}, {408, 308, 0, 4}}, "explosion");
    Part().m_nFormation = FORMATION_SURROUND;
    // A parameter of 6 gives a 96-dot radius. Each shot starts on the side opposite its heading
    // and flies inward, so the 0-degree shot starts at 408 + 96 = 504 and moves left.
    Part().m_nFormationParam[0] = 6;
    Part().m_nOrigin = 2;
    Expect(Fire(), {{504, 308, -4, 0}, {408, 404, 0, -4}, {313, 308, 4, 0}, {408, 213, 0, 4}},
           "surround (the rounding truncates -95.5 to -95)");
    Part().m_nFormation = 6;
    EXPECT_TRUE(Fire().empty()) << "a formation outside the table";
}

// Two clones give three shots. Each adds 15 degrees, 10 speed units (1 dot per frame) and 4 dots
// of x. Facing right, the angles are mirrored (180 + 360 − n) and the x step is subtracted, giving
// 408, 404, 400.
TEST_F(VolleyTest, ClonesStepTheAngleAndMirrorFacingRight) {
    Part().m_nFormation = FORMATION_BURST;
    Part().m_nCount = 1;
    Part().m_nClones = 2;
    Part().m_nAngleStep = 15;
    Part().m_nSpeedStep = 10;
    Part().m_nOffsetXStep = 4;
    auto at = [](int x, double deg, double s) {
        const double a = deg * 0.017453292519943278;
        return Fired{x, 308, -std::cos(a) * s, -std::sin(a) * s};
    };
    Aim(0, 0);
    Expect(Fire(), {at(408, 0, 4), at(412, 15, 5), at(416, 30, 6)}, "facing left");
    Aim(0, 1);
    Expect(Fire(), {at(408, 180 + 360, 4), at(404, 180 + 345, 5), at(400, 180 + 330, 6)}, "facing right");
}

// The draws are counted by comparing generator states: a spread of 5 costs clones + 2 draws (2
// with no clones, 4 with two), and a spread of 0 costs none.
TEST_F(VolleyTest, RandomDrawsOfAVolley) {
    Part().m_nFormation = FORMATION_BURST;
    Part().m_nCount = 1;
    for (int spread : {0, 5})
        for (int clones : {0, 2}) {
            Part().m_nSpread = static_cast<int16_t>(spread);
            Part().m_nClones = static_cast<int8_t>(clones);
            // Both runs start from the same seed, so equal states mean an equal number of draws.
            SRand(7);
            Fire();
            const uint32_t after = RandState();
            SRand(7);
            const int draws = spread ? clones + 2 : 0;
            for (int i = 0; i < draws; ++i) RandRange(-5, 5);
            EXPECT_EQ(after, RandState()) << "spread " << spread << ", clones " << clones;
        }
}

// Shot target slot 0 on a fresh user resolves to the hero. The shot is linked on the hero, and its
// first step turns it right.
TEST_F(VolleyTest, AFreshUsersShotTargetIsTheHero) {
    Part().m_nFormation = FORMATION_BURST;
    Part().m_nCount = 1;
    Part().m_nTrajectory = TRAJ_AIM_TARGET;
    Part().m_nShotTarget = 0;
    Aim(2, 0);  // left, away from the hero
    Fire();
    cShot& shot = m_scene.m_lstShots.front();
    ASSERT_EQ(shot.m_lpTarget, &g_vPlayers[0]);
    ASSERT_EQ(g_vPlayers[0].m_vShotLinks.size(), 1u);
    EXPECT_EQ(g_vPlayers[0].m_vShotLinks.front().lpShot, &shot);
    shot.StepShot();
    EXPECT_GT(shot.m_dVelX, 0) << "turned towards the hero on the right";
    // Destroying the shots empties both the hero's links and the user's.
    m_scene.m_lstShots.clear();
    EXPECT_TRUE(g_vPlayers[0].m_vShotLinks.empty());
    EXPECT_TRUE(m_user->m_vShotLinks.empty());
}

TEST_F(VolleyTest, AimingAtTheTarget) {
    Part().m_nFormation = FORMATION_SPREAD;
    Part().m_nCount = 1;
    Part().m_bAimAtTarget = 1;
    Part().m_nTarget = 0;  // the hero, to the right and below
    Aim(2, 0);
    const std::vector<Fired> got = Fire();
    ASSERT_EQ(got.size(), 1u);
    // From the anchor's centre (385 + 8, 308 + 8) to the hero's (916, 416).
    const int angle = static_cast<int>(std::atan2(416 - 316, 916 - 393) * 57.29577951308232 + 180 + 0.5);
    const double a = angle * 0.017453292519943278;
    EXPECT_EQ(got[0].x, 385);
    EXPECT_NEAR(got[0].vx, -std::cos(a) * 4, 1e-9);
    EXPECT_NEAR(got[0].vy, -std::sin(a) * 4, 1e-9);
    ShotVolley v;
    m_user->TargetSlot(0) = nullptr;
    // With an empty slot the angle falls back to forward: 0 facing left, 180 facing right.
    EXPECT_EQ(AimAngleAtTarget(0, 0, *m_user, Part(), v), 0) << "no target, facing left";
    m_user->m_nFacing = 1;
    EXPECT_EQ(AimAngleAtTarget(0, 0, *m_user, Part(), v), 180) << "no target, facing right";
}

TEST_F(VolleyTest, SummonsCheckTheirPaletteEntry) {
    // The palette is changed below and copied back at the end, so the edits do not reach other
    // tests.
    const cCommonPalette saved = g_CommonPalette;
    g_CommonPalette.m_vecCharaPalette.resize(3);
    g_CommonPalette.m_vecCharaPalette[1].m_nSide = 1;
    g_CommonPalette.m_vecCharaPalette[1].m_nGraphic = 1;
    g_CommonPalette.m_vecCharaPalette[2].m_nSide = 0;
    g_CommonPalette.m_vecItemPalette.resize(2);
    m_cmd.m_nKind = CMD_SUMMON_CHARA;
    Part().m_nFormation = FORMATION_BURST;
    Part().m_nCount = 1;
    Part().m_nSpread = 20;
    struct Case {
        const char* what;
        int entry;
        size_t charas;
    } cases[] = {
        {"entry -1", -1, 0}, {"past the palette", 3, 0}, {"a side-0 entry", 2, 0}, {"a computer chara", 1, 1},
    };
    Place(*m_user, 400, 400, 32, 32);  // inside the border
    SRand(3);
    for (const Case& c : cases) {
        // Each case trims the charas to the user alone, so the count afterwards is only what that
        // summon added.
        g_lstCharas.resize(1);
        m_user = &g_lstCharas.front();
        Part().m_nSummonEntry = static_cast<int16_t>(c.entry);
        SummonChara(*m_user, m_run, Part());
        EXPECT_EQ(g_lstCharas.size() - 1, c.charas) << c.what;
    }
    // Spread is 20, yet the state still equals a fresh seed 3, so none of the four summons drew a
    // random number.
    EXPECT_EQ(RandState(), [] { SRand(3); return RandState(); }()) << "summons draw nothing";

    m_cmd.m_nKind = CMD_SUMMON_ITEM;
    Part().m_nSummonEntry = 1;
    SummonItem(*m_user, m_run, Part());
    EXPECT_EQ(g_lstItems.size(), 1u);

    m_cmd.m_nKind = CMD_SUMMON_BLOCK;
    Part().m_nSummonEntry = 0;
    Part().m_nBlockSummonMode = 2;
    // Mode 2 empties the summoned-cell list before adding the toggled cell, so two old entries
    // become one.
    m_scene.m_vSummonedCells = {5, 6};
    SummonBlock(*m_user, m_run, Part());
    EXPECT_EQ(m_scene.m_vSummonedCells.size(), 1u) << "emptied first, then the toggled cell";
    g_CommonPalette = saved;
}

TEST_F(VolleyTest, ListsAndLinksStayExact) {
    cCharaComputer& target = NewChara(30, 600, 300);
    Part().m_nTrajectory = TRAJ_HOME_TARGET;
    // Side 3 with m_bUserSide 0 files the shots under group 3, not under the user's side.
    Part().m_nSide = 3;
    Part().m_bUserSide = 0;
    m_user->TargetSlot(1) = &target;
    Part().m_nShotTarget = 1;
    Part().m_nCount = 2;
    Part().m_nFormation = FORMATION_SPREAD;
    FireShot(&m_scene.m_lstShots, *m_user, m_run, Part());
    ASSERT_EQ(m_scene.m_lstShots.size(), 2u);
    const std::vector<cShot*> shots = Shots();
    EXPECT_EQ(m_scene.m_vShotGroups.at(3).size(), 2u);
    ASSERT_EQ(target.m_vShotLinks.size(), 2u);
    // The link must point at the element stored in the list; a pointer to the temporary built
    // during firing would dangle.
    EXPECT_EQ(target.m_vShotLinks.front().lpShot, shots[0]) << "the stored copy, not the temporary";
    EXPECT_EQ(m_user->m_vShotLinks.size(), 2u);
    // The serial counts the two stored shots.
    EXPECT_EQ(m_scene.m_nShotSerial, 2);

    // The target dies: its shots forget it; erasing them leaves the owner's
    // links exact.
    Unlink(target);
    EXPECT_EQ(shots[1]->m_lpTarget, nullptr);
    // EraseShot returns the next node, here the second shot.
    auto next = EraseShot(m_scene, m_scene.m_lstShots.begin());
    EXPECT_EQ(&*next, shots[1]);
    ASSERT_EQ(m_user->m_vShotLinks.size(), 1u);
    EXPECT_EQ(m_user->m_vShotLinks.front().lpShot, shots[1]);
    EXPECT_EQ(m_scene.m_vShotGroups.at(3).size(), 1u);
    EraseShot(m_scene, m_scene.m_lstShots.begin());
    EXPECT_TRUE(m_user->m_vShotLinks.empty());
    EXPECT_TRUE(m_scene.m_vShotGroups.at(3).empty());
}

}  // namespace
