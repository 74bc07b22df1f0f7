/*
 * Builds, moves and files the shots and swords a chara fires. InitShot fills a shot from its
 * definition and volley. AddShot then copies it into the scene's shot list and its side's group
 * list, and LinkShot records it in its target's and owner's links. Each sub-step, StepShot runs
 * the trajectory handler, folds acceleration and velocity into the speeds, and counts down life
 * and range, while MoveShotX, MoveShotY and ShotHitsBlock apply and test the move. A sword instead
 * follows its owner through StepSword. The list iterators kept in m_Place let DetachShot and
 * EraseShot leave each list without a search.
 */
#include "play/shot.h"

#include <algorithm>
#include <cmath>

#include "engine/flow_runtime.h"
#include "play/chara.h"
#include "play/chara_search.h"
#include "play/map_cell.h"
#include "play/numeric.h"
#include "play/object_steering.h"
#include "play/scene_play.h"
#include "play/shot_volley.h"
#include "records/cmd_kinds.h"
#include "records/database.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// Track 0 (swords): three cells of 7 ticks, then the end; track 1 (flying
// shots): two cells of 8 ticks, repeated.
const int kTrack0[] = {0, 7, 0, 1, 7, 0, 2, 7, 0, ANIME_END, 0, 0};
const int kTrack1[] = {0, 8, 0, 1, 8, 0, ANIME_RESTART, 0, 0};
// Passed to Init, which picks entry 0 for a sword and 1 for a flying shot; the null ends the
// table.
const int* const kShotTracks[] = {kTrack0, kTrack1, nullptr};

// Hit sizes of the shots of side 0 and of the other sides in the stage's
// box settings.
constexpr int kHeroSideShotWidth = 40, kHeroSideShotHeight = 41;
constexpr int kShotWidth = 44, kShotHeight = 45;

// Kind 0 (target) uses slot 0; every other kind, such as 4 for the owner, shares slot 1.
int LinkSlot(int kind) { return kind == 0 ? 0 : 1; }

// The shot's entry of the slot goes from the links it stands in.
void DropLink(cShotPlace& place, int slot) {
    // The stored iterator erases the entry without a search; std::list iterators stay valid while
    // other entries come and go. A null slot is skipped, so the call may repeat.
    if (cChara* chara = place.linked[slot]) chara->m_vShotLinks.erase(place.link[slot]);
    place.linked[slot] = nullptr;
}

// An axis stopped at its edge is not moving, so it lends no speed to a shot riding it.
double ScrollSpeed(const cScrollAxis& axis) { return axis.m_bAtEdge ? 0.0 : axis.m_dSpeed; }

}  // namespace

cShot::cShot() = default;
cShot::cShot(const cShot& other) = default;
cShot& cShot::operator=(const cShot& other) = default;
// Detaching here keeps charas from holding an entry for a destroyed shot.
cShot::~cShot() { DetachShot(); }

void cShot::DetachShot() {
    DropLink(m_Place, 0);
    DropLink(m_Place, 1);
    m_lpTarget = nullptr;
    m_lpOwner = nullptr;
}

void LinkShot(cChara& chara, cShot& shot, int kind) {
    const int slot = LinkSlot(kind);
    // Dropping the slot's old entry first keeps at most one entry per slot.
    DropLink(shot.m_Place, slot);
    chara.m_vShotLinks.push_back({&shot, kind});
    shot.m_Place.linked[slot] = &chara;
    shot.m_Place.link[slot] = std::prev(chara.m_vShotLinks.end());
}

// Clears only the pointer: the chara's list no longer holds the entry, so DropLink must not erase
// through the old iterator.
void ForgetShotLink(cShot& shot, int kind) { shot.m_Place.linked[LinkSlot(kind)] = nullptr; }

void cShot::ScaleHitBoxes(int scale) {
    // Scaling always starts from the base values, so it never compounds: base width 40 gives 80 at
    // scale 2 and 40 again at scale 1.
    m_nHitOffsetX = WrapMul(scale, m_nBaseHitOffsetX);
    m_nHitOffsetY = WrapMul(scale, m_nBaseHitOffsetY);
    m_nHitWidth = WrapMul(scale, m_nBaseHitWidth);
    m_nHitHeight = WrapMul(scale, m_nBaseHitHeight);
    // A larger box may now reach past the stage, so both axes are re-clamped.
    ClampShotX();
    ClampToStageY(2);
}

void cShot::KeepBaseOnScale(int newScale, int oldScale, int) {
    if (newScale == oldScale) return;
    // Moves the shot up by half the height gained, keeping its vertical centre: base height 16
    // going from scale 1 to 2 grows by 16 and moves up 8.
    m_dY -= WrapMul(WrapAdd(newScale, -oldScale), m_nBaseHeight / 2);
    ClampToStageY(2);
}

void cShot::UpdateHitBoxX() {
    // The right edge is inclusive: x 100 with offset -12 and width 40 spans 88 to 127.
    m_adHitBox[0] = m_dX + m_nHitOffsetX;
    m_adHitBox[2] = m_adHitBox[0] + m_nHitWidth - 1;
}

void cShot::UpdateHitBoxY() {
    m_adHitBox[1] = m_dY + m_nHitOffsetY;
    m_adHitBox[3] = m_adHitBox[1] + m_nHitHeight - 1;
}

// Spreads m_dAccel along the direction of (vx, vy). Zero velocity gives no acceleration, and an
// axis-aligned velocity puts all of it on that axis. With (3, 4) and accel 1, the result is
// PerFrame(0.6) and PerFrame(0.8).
void cShot::AimAcceleration(double vx, double vy, double& ax, double& ay) const {
    const double a = m_dAccel;
    if (vx == 0.0 && vy == 0.0) {
        ax = ay = 0.0;
    } else if (vy == 0.0) {
        ax = vx > 0.0 ? PerFrame(a) : -PerFrame(a);
        ay = 0.0;
    } else if (vx == 0.0) {
        ax = 0.0;
        ay = vy > 0.0 ? PerFrame(a) : -PerFrame(a);
    } else {
        const double s = std::sqrt(vx * vx + vy * vy);
        ax = PerFrame(a * vx / s);
        ay = PerFrame(a * vy / s);
    }
}

void cShot::InitShot(int key, cChara& owner, int kind, cEdShot& def, const ShotVolley& v) {
    // Volley speeds are per frame; dividing by F makes them per sub-step.
    const double F = g_Stage.m_dSubSteps;
    // def is a reference, so the caller's definition is repaired too.
    if (def.m_nSize == 0) def.m_nSize = 1;
    m_EdShot = def;
    // Facing 1 is rightward: a positive X speed faces right, a negative one left, and a still shot
    // keeps the owner's facing.
    const int facing = v.dVX > 0.0 ? 1 : (v.dVX == 0.0 ? owner.m_nFacing : 0);
    const bool sword = kind == CMD_SWORD;
    int width = 16, height = 16;
    if (sword) {
        // For a sword the trajectory field indexes the sword types, and the first part gives the
        // starting size; at() throws on a bad index.
        const cDbSwordPart& part = g_Database.m_vecSwordType.at(def.m_nTrajectory).m_vecParts.at(0);
        width = part.m_nWidth;
        height = part.m_nHeight;
    }
    Init(key, owner.m_nSide, owner.m_nPlayer, def.m_nSide, def.m_nGraphic, kShotTracks, sword ? 0 : 1, 0, 0, width,
         height, 16, 16, facing, 1, v.nClone);
    m_nOwnerKey = owner.m_nKey;
    m_bIsShot = sword ? 0 : 1;
    // With this flag the shot takes the owner's group as its side too, so AddShot files it in that
    // group's list.
    if (def.m_bUserSide) {
        m_EdShot.m_nSide = static_cast<int8_t>(owner.m_nGroup);
        m_nGroup = owner.m_nGroup;
    }

    // The attack box.
    if (sword) {
        m_nBaseHitOffsetX = m_nBaseHitOffsetY = 0;
        m_nBaseHitWidth = width;
        m_nBaseHitHeight = height;
    } else {
        const bool heroSide = owner.m_nSide == 0;
        const int w = g_Stage.m_anBoxSetting[heroSide ? kHeroSideShotWidth : kShotWidth];
        const int h = g_Stage.m_anBoxSetting[heroSide ? kHeroSideShotHeight : kShotHeight];
        // The box is centred on the 16-dot shot: width 40 gives offset 8 - 20 = -12, spanning -12
        // to 27.
        m_nBaseHitOffsetX = 8 - w / 2;
        m_nBaseHitOffsetY = 8 - h / 2;
        m_nBaseHitWidth = w;
        m_nBaseHitHeight = h;
    }
    // The current hit values start at the base ones before SetScale applies the definition's size.
    m_nHitOffsetX = m_nBaseHitOffsetX;
    m_nHitOffsetY = m_nBaseHitOffsetY;
    m_nHitWidth = m_nBaseHitWidth;
    m_nHitHeight = m_nBaseHitHeight;
    SetScale(m_EdShot.m_nSize, 1, 1);

    m_dX = v.nX;
    ClampShotX();
    m_dY = v.nY;
    ClampToStageY(2);
    m_dVelX = v.dVX / F;
    m_dVelY = v.dVY / F;

    if (m_EdShot.m_bAccel) {
        m_bAccelOn = 1;
        // Each clone adds m_nAccelStep: accel 5, step 2, clone 1 and F 4 give (5 + 2) * 0.1 / 4 =
        // 0.175 per sub-step.
        m_dAccel = (m_EdShot.m_nAccel + m_EdShot.m_nAccelStep * v.nClone) * 0.1 / F;
        AimAcceleration(v.dVX, v.dVY, m_dMoveSpeedX, m_dMoveSpeedY);
    } else {
        m_bAccelOn = 0;
        m_dAccel = 0.0;
        m_dMoveSpeedX = m_dMoveSpeedY = 0.0;
    }
    // StepShot rebuilds these speeds every sub-step.
    m_dSpeedX = m_dSpeedY = 0.0;
    m_bFollowScroll = m_EdShot.m_bFollowScroll;

    // Lifetime in sub-steps: life 10 with 4 sub-steps gives 10 * 4 * 6 = 240.
    if (m_EdShot.m_bUseLife) m_nLifeLeft = WrapMul(WrapMul(v.nLife, g_Stage.m_nSubSteps), 6);
    if (m_EdShot.m_bUseRange) {
        // w is how far the shot may travel: the range in 16-dot units less its own width, never
        // negative. c is its speed per sub-step.
        const double w = std::max(0.0, v.nRange * 16.0 - m_nWidth);
        const double c = std::fabs(v.dSpeed / F);
        if (w > 0.0 && c > 0.0) {
            // Range 10, width 16, speed 2 and F 4 give w 144, c 0.5 and 288 sub-steps.
            m_nRangeLeft = TruncToInt(w / c);
        } else {
            // With nothing to cover or no speed, the shot lasts one frame, or less when a frame's
            // flight exceeds its width.
            m_nRangeLeft = TruncToInt(F);
            if (TruncToInt(c * F) > m_nWidth) m_nRangeLeft = TruncToInt(m_nWidth / c);
        }
        if (m_nRangeLeft < F) {
            // The range is crossed within one frame: the frame covers it.
            const double sum = std::fabs(v.dVX) + std::fabs(v.dVY);
            // The velocity is rescaled so that F sub-steps cover exactly w, split between the axes
            // by their share of |vx| + |vy|. Example: w 8, vx 20, vy 0, F 4 give 1 sub-step, so
            // the X velocity becomes 8 / 4 = 2 for 4 sub-steps.
            m_dVelX = sum != 0.0 ? (w / F) * v.dVX / sum : 0.0;
            m_dVelY = sum != 0.0 ? (w / F) * v.dVY / sum : 0.0;
            m_nRangeLeft = TruncToInt(F);
        }
    }

    m_nStepCount = m_nSwordPart = m_nTurnStart = m_nTurnEnd = m_bTrajectoryDone = 0;
    // EmitOne later keeps this target only for target trajectories.
    m_lpTarget = owner.TargetSlot(def.m_nShotTarget);
    m_lpOwner = &owner;
    m_bFinished = 0;
    m_bReportToOwner = def.m_bAttackTrigger;
    m_nReportGroup = def.m_nAttackGroup;
}

// Only a shot narrower than 32 times the border is pulled back in; a wider one may stand outside
// and returns 0. Example: limit 640, width 16 and x 630 put the right edge at 645, so x becomes
// 624.
int cShot::ClampShotX() {
    const cScrollAxis& ax = PlayScene()->m_ScrollX;
    const bool fits = m_nWidth < WrapMul(32, ax.m_nBorder);
    int code = 0;
    if (m_dX < 0) {
        if (fits) m_dX = 0, code = 3;
    } else if (m_dX + m_nWidth - 1 >= ax.m_nLimit && fits) {
        m_dX = ax.m_nLimit - m_nWidth;
        code = 3;
    }
    UpdatePosX();
    return code;
}

int cShot::MoveShotX() {
    // The acceleration adds into the speed. The speed is then capped at the stage's step cap in
    // each direction before it moves the shot.
    if (m_dMoveSpeedX != 0.0) m_dSpeedX += m_dMoveSpeedX;
    if (m_dSpeedX != 0.0) {
        const double cap = g_Stage.m_dSpeedCapStep;
        m_dSpeedX = std::clamp(m_dSpeedX, -cap, cap);
        m_dX += m_dSpeedX;
        ClampShotX();
    }
    return 0;
}

int cShot::MoveShotY() {
    if (m_dMoveSpeedY != 0.0) m_dSpeedY += m_dMoveSpeedY;
    if (m_dSpeedY != 0.0) MoveByY(2);
    ClampToStageY(2);
    return 0;
}

int cShot::ShotHitsBlock() {
    if (m_EdShot.m_bThroughBlocks == 1) return 0;
    const cScenePlay* scene = PlayScene();
    // The map is 2^shift cells wide, and a cell's index is its row shifted left by shift plus its
    // column. The mask keeps the shift within 0..31.
    const int shift = scene->m_ScrollX.m_nShift & 31;
    const long long columns = 1LL << shift;
    // A cell outside the map (a shot too wide to be kept inside, or above
    // the top) is empty.
    auto stops = [&](int c, int r) {
        if (c < 0 || c >= columns || r < 0) return false;
        const long long index = (static_cast<long long>(r) << shift) + c;
        if (index >= static_cast<long long>(g_vMapCells.size())) return false;
        return g_vMapCells[index].GetHitMode(m_nGroup) != 0;
    };
    // A shot at most one cell wide tests only the cells under its four corners.
    if (m_nWidth <= 32) {
        return stops(m_nCellLeft, m_nCellTop) || stops(m_nCellRight, m_nCellTop) || stops(m_nCellLeft, m_nCellBottom) ||
               stops(m_nCellRight, m_nCellBottom);
    }
    const int x = TruncToInt(m_dX), y = TruncToInt(m_dY);
    // walk tries every 32 dots from 0 and always the last dot, so no cell along a side is skipped:
    // width 80 tries 0, 32, 64 and 79.
    auto walk = [](int size, auto fn) {
        for (int i = 0; i < size - 1; i += 32)
            if (fn(i)) return true;
        return fn(size - 1);
    };
    return walk(m_nWidth, [&](int i) {
        // The >> 5 turns dots into 32-dot cells; the first stopping cell ends the search.
        return walk(m_nHeight, [&](int j) { return stops(WrapAdd(x, i) >> 5, WrapAdd(y, j) >> 5); });
    });
}

// ---------------------------------------------------------------------------
// The sub-step

int cShot::StepShot() {
    if (!m_bIsShot) return StepSword();
    const cScenePlay* scene = PlayScene();
    // The base speed is rebuilt each sub-step: zero under the global option or without scroll
    // following, else each axis's scroll speed. Y is reset only while flying, so a fallen shot
    // keeps its falling speed.
    if (g_SystemData.OptFlyersFollowScroll) {
        m_dSpeedX = 0.0;
        if (m_bFlying) m_dSpeedY = 0.0;
    } else if (m_bFollowScroll) {
        m_dSpeedX = ScrollSpeed(scene->m_ScrollX);
        if (m_bFlying) m_dSpeedY = ScrollSpeed(scene->m_ScrollY);
    } else {
        m_dSpeedX = 0.0;
        if (m_bFlying) m_dSpeedY = 0.0;
    }

    const int kind = m_EdShot.m_nTrajectory;
    // Trajectory 0 has no handler; an out-of-range kind is ignored.
    if (kind >= 0 && kind < SHOT_TRAJECTORY_COUNT && ShotTrajectoryHandlers[kind]) (this->*ShotTrajectoryHandlers[kind])();

    // A flying shot turns acceleration into velocity; a fallen one adds it straight to its Y
    // speed.
    if (m_bAccelOn) {
        m_dVelX += m_dMoveSpeedX;
        if (m_bFlying)
            m_dVelY += m_dMoveSpeedY;
        else
            m_dSpeedY += m_dMoveSpeedY;
    }
    m_dSpeedX += m_dVelX;
    if (m_bFlying) m_dSpeedY += m_dVelY;

    if (m_EdShot.m_bUseLife) {
        // Life is tested before the decrement: 240 sub-steps of life end the shot on the 241st
        // call.
        if (m_nLifeLeft <= 0) return 1;
        --m_nLifeLeft;
    }
    if (m_dSpeedX != 0.0) m_nFacing = m_dSpeedX > 0.0 ? 1 : 0;

    if (m_EdShot.m_bUseRange) {
        if (m_nRangeLeft > 0) {
            --m_nRangeLeft;
            return 0;
        }
        if (!m_EdShot.m_bStayAtRange) return 1;
        // It stops where it is, riding the scrolling when it follows it.
        m_dVelX = m_dVelY = 0.0;
        // Switching to the straight trajectory keeps any handler from steering it again. Every
        // later sub-step comes back here and rebuilds the same speeds.
        m_EdShot.m_nTrajectory = TRAJ_STRAIGHT;
        if (m_bFollowScroll) {
            if (!scene->m_ScrollX.m_bAtEdge) m_dSpeedX = scene->m_ScrollX.m_dSpeed;
            if (m_bFlying && !scene->m_ScrollY.m_bAtEdge) m_dSpeedY = scene->m_ScrollY.m_dSpeed;
        } else {
            m_dSpeedX = m_dSpeedY = 0.0;
        }
    }
    return 0;
}

// Index 0 is the straight line, 1 to 3 aim once, 4 to 7 home, 8 waves and 9 falls.
const cShot::TrajectoryFn cShot::ShotTrajectoryHandlers[SHOT_TRAJECTORY_COUNT] = {
    nullptr,           &cShot::AimOnce,   &cShot::AimOnce,   &cShot::AimOnce,  &cShot::HomeStep,
    &cShot::HomeStep, &cShot::HomeStep, &cShot::HomeStep, &cShot::WaveStep, &cShot::FallStep,
};

double cShot::TrajectorySpeed() const {
    // Speed 30, step 0 and F 4 give 0.75 dots per sub-step.
    return (m_EdShot.m_nSpeed + m_EdShot.m_nSpeedStep * m_nClone) * 0.1 / g_Stage.m_dSubSteps;
}

// Sub-steps to fly param half blocks at the trajectory speed (0 when it
// does not move).
int cShot::TurnCount(int param) const { return m_dSpeed == 0.0 ? 0 : TruncToInt(param * 16 / m_dSpeed); }

// Hero kinds take the hero; the nearest kinds search the chara group named by a trajectory
// parameter, and at() throws on a bad group. Target kinds use the shot's target only while it
// lives. Any other kind gives null.
cChara* cShot::FindTrajectoryTarget(int kind) {
    auto live = [](cChara* c) { return c && !c->m_bDead ? c : nullptr; };
    auto nearest = [&](int group) {
        const std::list<cChara*>& list = PlayScene()->m_vCharaGroups.at(group);
        return NearestToMe(*this, std::vector<cChara*>(list.begin(), list.end()));
    };
    switch (kind) {
        case TRAJ_AIM_HERO:
        case TRAJ_HOME_HERO: return Hero();
        case TRAJ_AIM_NEAREST: return nearest(m_EdShot.m_nTrajectoryParam[1]);
        case TRAJ_HOME_NEAREST_DROP:
        case TRAJ_HOME_NEAREST_SWITCH: return nearest(m_EdShot.m_nTrajectoryParam[2]);
        case TRAJ_AIM_TARGET:
        case TRAJ_HOME_TARGET: return live(m_lpTarget);
        default: return nullptr;
    }
}

void cShot::AimOnce() {
    if (m_bTrajectoryDone) return;
    // Parameter 4 at speed 0.75 turns after 85 sub-steps; a zero parameter turns on the first
    // sub-step.
    if (m_nStepCount == 0) {
        m_dSpeed = TrajectorySpeed();
        if (m_EdShot.m_nTrajectoryParam[0] != 0) m_nTurnStart = TurnCount(m_EdShot.m_nTrajectoryParam[0]);
    }
    // Equality suffices because the count rises by one per call. Without a target the shot flies
    // on unchanged, yet the turn is still spent.
    if (m_nStepCount == m_nTurnStart) {
        if (cChara* target = FindTrajectoryTarget(m_EdShot.m_nTrajectory)) {
            UpdateScreenRect();
            int dir = 0;
            ComputeSteering(m_dVelX, m_dVelY, dir, target, ScreenBoxCentreX(*this), ScreenBoxCentreY(*this),
                            ScreenBoxCentreX(*target), ScreenBoxCentreY(*target), m_dSpeed, m_bFollowScroll, 1, 0);
            if (m_bAccelOn) AimAcceleration(m_dVelX, m_dVelY, m_dMoveSpeedX, m_dMoveSpeedY);
        }
        m_bTrajectoryDone = 1;
    }
    ++m_nStepCount;
}

void cShot::HomeStep() {
    if (m_bTrajectoryDone) return;
    if (m_nStepCount == 0) {
        m_dSpeed = TrajectorySpeed();
        if (m_EdShot.m_nTrajectoryParam[0] != 0) m_nTurnStart = TurnCount(m_EdShot.m_nTrajectoryParam[0]);
        // With a zero end parameter m_nTurnEnd stays 0, so the first sub-step ends the trajectory
        // and the shot never homes.
        if (m_EdShot.m_nTrajectoryParam[1] != 0) m_nTurnEnd = TurnCount(m_EdShot.m_nTrajectoryParam[1]);
    }
    if (m_nStepCount >= m_nTurnEnd) {
        m_bTrajectoryDone = 1;
    } else if (m_nStepCount >= m_nTurnStart) {
        if (cChara* target = FindTrajectoryTarget(m_EdShot.m_nTrajectory)) {
            UpdateScreenRect();
            HomeOn(*target);
        }
    }
    ++m_nStepCount;
}

void cShot::HomeOn(cChara& target) {
    double vx = 0.0, vy = 0.0;
    int dir = 0;
    ComputeSteering(vx, vy, dir, &target, ScreenBoxCentreX(*this), ScreenBoxCentreY(*this), ScreenBoxCentreX(target),
                    ScreenBoxCentreY(target), m_dSpeed, m_bFollowScroll, 1, 0);
    // An accelerating shot turns at once only where homing starts, and
    // steers by its acceleration afterwards.
    if (!m_bAccelOn || m_nStepCount == m_nTurnStart) {
        m_dVelX = vx;
        m_dVelY = vy;
    }
    // For a shot without acceleration m_dAccel is 0, so its move speeds stay zero.
    AimAcceleration(vx, vy, m_dMoveSpeedX, m_dMoveSpeedY);
}

void cShot::WaveStep() {
    int16_t* p = m_EdShot.m_nTrajectoryParam;
    const double F = g_Stage.m_dSubSteps;
    if (m_nStepCount == 0) {
        // The amplitude becomes dots in the shot's own definition copy. Setting m_nStepCount to 1
        // below keeps this scaling from running twice.
        p[0] = static_cast<int16_t>(p[0] * 16);
        const double a = m_nFacing == 1 ? p[2] : p[2] + 180.0;
        // A wave of speed 0 stands still (a / 0 would make every later
        // position NaN).
        m_dWavePhase = p[1] != 0 ? a / p[1] * F : 0.0;
        m_dWaveReserved = 0.0;
        const double r = WaveVelocity(p[0], p[1], m_dWavePhase, 1.0, 0.0);
        // The wave pushes across the heading: the heading in 0..2π less 90 degrees. A shot heading
        // along +X is pushed along -Y.
        double d = std::atan2(m_dVelY, m_dVelX);
        if (d < 0.0) d += 2.0 * M_PI;
        d = (d * kDegPerRad - 90.0) * kRadPerDeg;
        m_dWaveCos = std::cos(d);
        m_dWaveSin = std::sin(d);
        m_dVelX += r * m_dWaveCos;
        m_dVelY += r * m_dWaveSin;
        m_nStepCount = 1;
    } else {
        const double ox = m_dVelX, oy = m_dVelY;
        const double r = WaveAcceleration(p[0], p[1], m_dWavePhase, 1.0, 0.0);
        m_dVelX += r * m_dWaveCos;
        m_dVelY += r * m_dWaveSin;
        // A component that would change sign stops at zero for that sub-step instead.
        if ((ox < 0.0 && m_dVelX > 0.0) || (ox > 0.0 && m_dVelX < 0.0)) m_dVelX = 0.0;
        if ((oy < 0.0 && m_dVelY > 0.0) || (oy > 0.0 && m_dVelY < 0.0)) m_dVelY = 0.0;
    }
    if (m_bAccelOn) AimAcceleration(m_dVelX, m_dVelY, m_dMoveSpeedX, m_dMoveSpeedY);
}

void cShot::FallStep() {
    if (m_bTrajectoryDone) return;
    if (m_nStepCount == 0) {
        m_dSpeed = TrajectorySpeed();
        if (m_EdShot.m_nTrajectoryParam[0] != 0) m_nTurnStart = TurnCount(m_EdShot.m_nTrajectoryParam[0]);
    }
    if (m_nStepCount >= m_nTurnStart) {
        // Its Y velocity becomes its Y speed. StepShot no longer resets that speed and adds
        // acceleration into it, so the shot falls.
        m_dSpeedY = m_dVelY;
        m_bFlying = 0;
        m_bTrajectoryDone = 1;
    }
    ++m_nStepCount;
}

int cShot::StepSword() {
    cChara* owner = FindCharaById(m_nOwnerKey);
    // A sword whose owner is gone is over.
    if (!owner) return 1;
    owner->UpdateScreenRect();
    const bool right = owner->m_nFacing != 0;
    m_nFacing = owner->m_nFacing;
    cDbSwordType& type = g_Database.m_vecSwordType.at(m_EdShot.m_nTrajectory);
    const cDbSwordPart& part = type.m_vecParts.at(m_nSwordPart);
    const int n = m_EdShot.m_nSize;
    if (m_nStepCount == 0) {
        // At the start of each part, the sizes come from that part, multiplied by the definition's
        // size.
        m_nBaseWidth = m_nBaseDrawWidth = m_nBaseHitWidth = part.m_nWidth;
        m_nBaseHeight = m_nBaseDrawHeight = m_nBaseHitHeight = part.m_nHeight;
        m_nWidth = m_nDrawWidth = m_nHitWidth = WrapMul(n, part.m_nWidth);
        m_nHeight = m_nDrawHeight = m_nHitHeight = WrapMul(n, part.m_nHeight);
    }

    const cScenePlay* scene = PlayScene();
    const double sx = scene->m_ScrollX.m_dPos, sy = scene->m_ScrollY.m_dPos;
    // The owner's screen box plus the scroll positions gives stage coordinates. Side placements
    // centre the sword on the owner's drawn height, just past its right edge or ending one dot
    // before its left.
    const double besideY = owner->m_nScrTop + owner->m_nDrawHeight / 2 + sy - m_nHeight / 2;
    const double besideFront = owner->m_nScrRight + 1 + sx;
    const double besideBack = owner->m_nScrLeft + sx - m_nWidth;
    switch (part.m_nPlacement) {
        case 0:  // in front
            m_dX = right ? besideFront : besideBack;
            m_dY = besideY;
            break;
        case 1:  // behind
            m_nFacing = right ? 0 : 1;
            m_dX = right ? besideBack : besideFront;
            m_dY = besideY;
            break;
        case 2:  // above
            m_dX = owner->m_nScrLeft + owner->m_nDrawWidth / 2 + sx - m_nWidth / 2;
            m_dY = owner->m_nScrTop + sy - m_nHeight;
            break;
        case 3:  // below
            m_dX = owner->m_nScrLeft + owner->m_nDrawWidth / 2 + sx - m_nWidth / 2;
            m_dY = owner->m_nScrBottom + sy + 1;
            break;
        default: break;
    }
    const int ox = WrapMul(n, part.m_nOffsetX), oy = WrapMul(n, part.m_nOffsetY);
    // Offsets scale with the size and are negated for a right-facing owner on the axes the part
    // mirrors.
    m_dX += right && part.m_bMirrorX ? -ox : ox;
    m_dY += right && part.m_bMirrorY ? -oy : oy;
    ClampShotX();
    ClampToStageY(2);

    ++m_nStepCount;
    // The test follows the increment, so a part lasts one sub-step more than duration * sub-steps
    // * 6: duration 2 with 4 sub-steps lasts 49 calls.
    if (m_nStepCount > WrapMul(WrapMul(part.m_nDuration, g_Stage.m_nSubSteps), 6)) {
        m_nStepCount = 0;
        ++m_nSwordPart;
        if (m_nSwordPart >= static_cast<int>(type.m_vecParts.size())) return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The lists

cShot& AddShot(cScenePlay& scene, const cShot& shot) {
    // The stored copy starts unplaced, so its place is filled here.
    cShot& stored = scene.m_lstShots.emplace_back(shot);
    // The shot is filed by the definition's side; at() throws when that side has no group.
    std::list<cShot*>& group = scene.m_vShotGroups.at(stored.m_EdShot.m_nSide);
    group.push_back(&stored);
    stored.m_Place.shots = &scene.m_lstShots;
    stored.m_Place.self = std::prev(scene.m_lstShots.end());
    stored.m_Place.group = &group;
    stored.m_Place.entry = std::prev(group.end());
    return stored;
}

std::list<cShot>::iterator EraseShot(cScenePlay& scene, std::list<cShot>::iterator node) {
    const cShotPlace& place = node->m_Place;
    if (place.shots == &scene.m_lstShots && place.group) {
        place.group->erase(place.entry);
    } else {
        // A shot put in the lists by hand: its entry is searched for.
        std::list<cShot*>& group = scene.m_vShotGroups.at(node->m_EdShot.m_nSide);
        const auto it = std::find(group.begin(), group.end(), &*node);
        if (it != group.end()) group.erase(it);
    }
    // Erasing the node runs the destructor, which also drops the shot's chara links.
    return scene.m_lstShots.erase(node);
}

void EraseShot(cScenePlay& scene, const cShot* shot) {
    if (shot->m_Place.shots == &scene.m_lstShots) {
        EraseShot(scene, shot->m_Place.self);
        return;
    }
    // A shot that is not placed in this list is searched for by address.
    for (auto it = scene.m_lstShots.begin(); it != scene.m_lstShots.end(); ++it) {
        if (&*it == shot) {
            EraseShot(scene, it);
            return;
        }
    }
}
