/*
 * Implements the chara that a human player steers. InitPlayer copies the definition, sets up the
 * base chara and binds the input for the definition's player number. SetMoveType then works out
 * flying and wall mode, the collision and draw sizes, and the three hit boxes from the stage's
 * hero box settings, and BuildHitBoxList copies those boxes into the display list. Each sub-step,
 * UpdateChara clears the switches of the last update, runs the flows (which may call Jump) and
 * applies queued flow changes. MoveX and MoveY end in AfterMoveX and AfterMoveY, which make the
 * view follow and keep the chara inside the stage.
 */
#include "play/chara_player.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "engine/flow_runtime.h"
#include "engine/key_conds.h"
#include "media/gfx/dd_blit.h"
#include "engine/arrange.h"
#include "engine/item_commands.h"
#include "media/input/input_list.h"
#include "play/numeric.h"
#include "play/scene_play.h"
#include "play/sound_requests.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// Indexes of the stage's box settings for the hero.
enum HeroBox : int {
    HB_WALK_W = 0, HB_WALK_H = 1, HB_FLY_W = 2, HB_FLY_H = 3,
    HB_BODY_WALK_W = 4, HB_BODY_WALK_H = 5, HB_BODY_FLY_W = 6, HB_BODY_FLY_H = 7,
    HB_SHOT_W = 8, HB_SHOT_H = 9, HB_ITEM_W = 10, HB_ITEM_H = 11,
    HB_WALK_BOTTOM = 12, HB_FLY_BOTTOM = 13, HB_BODY_WALK_BOTTOM = 14, HB_BODY_FLY_BOTTOM = 15,
    HB_SHOW_COLLISION = 16, HB_SHOW_BODY = 17, HB_SHOW_SHOT = 18, HB_SHOW_ITEM = 19,
    HB_COLOR_COLLISION = 20, HB_COLOR_BODY = 21, HB_COLOR_SHOT = 22, HB_COLOR_ITEM = 23,
    // The shot box that hit range 2 uses in SetMoveType.
    HB_SIDE0_SHOT_W = 40, HB_SIDE0_SHOT_H = 41,
};

// The index goes straight into the stage's settings array, so callers pass HeroBox values.
int32_t Box(int i) { return g_Stage.m_anBoxSetting[static_cast<size_t>(i)]; }

// The command kind before which RunItemCommands does not apply the chara arranges.
constexpr int kItemArrangeKind = 23;


// The view on one axis follows the player unless it scrolls by itself.
void FollowWithView(cScrollAxis& ax, double pos, int size) {
    if (ax.m_bAutoOn) return;
    const int half = ax.m_nView / 2;
    // The view start is put half a view before the player's centre; e.g. view 640 and size 32 give
    // p = pos - (320 - 16) = pos - 304.
    double p = pos - (half - size / 2);
    // The end clamp comes first and the minimum clamp second, so when the axis is shorter than the
    // view, the minimum position wins.
    if (p > ax.m_nMaxEnd - ax.m_nView) p = ax.m_nMaxEnd - ax.m_nView;
    if (p < ax.m_nMinPos) p = ax.m_nMinPos;
    ax.m_dPos = p;
}

// Always works from the base values, so repeated scaling never compounds; e.g. m 2 on base width
// 10 gives 20 however often it runs.
void ScaleBox(CharaHitBox& b, int m) {
    b.nOffsetX = WrapMul(m, b.nBaseOffsetX);
    b.nOffsetY = WrapMul(m, b.nBaseOffsetY);
    b.nWidth = WrapMul(m, b.nBaseWidth);
    b.nHeight = WrapMul(m, b.nBaseHeight);
}

// Centres a box of the given size in the 32 by 32 draw cell, with its offset taken relative to the
// collision box's own offset. E.g. width 16 and collisionX 4 give offset 16 - 8 - 4 = 4. Base and
// current values start equal.
void SetCentredBox(CharaHitBox& b, int width, int height, int collisionX, int collisionY) {
    b.nBaseOffsetX = b.nOffsetX = 16 - width / 2 - collisionX;
    b.nBaseOffsetY = b.nOffsetY = 16 - height / 2 - collisionY;
    b.nBaseWidth = b.nWidth = width;
    b.nBaseHeight = b.nHeight = height;
}

// The span is inclusive and starts at the truncated position plus the offset; e.g. x 100.7, offset
// 4 and width 16 give 104..119.
void PlaceBoxX(CharaHitBox& b, double x) {
    const double lo = b.nOffsetX + TruncToInt(x);
    b.PlaceSpan(0, lo, lo + b.nWidth - 1);
}

void PlaceBoxY(CharaHitBox& b, double y) {
    const double lo = b.nOffsetY + TruncToInt(y);
    b.PlaceSpan(1, lo, lo + b.nHeight - 1);
}

}  // namespace


// The first player is the hero; null while there is no player.
cChara* Hero() { return g_vPlayers.empty() ? nullptr : &g_vPlayers[0]; }

// ---------------------------------------------------------------------------
// Set-up and sizes

void cCharaPlayer::InitPlayer(const cEdChara& def, int key) {
    // The copy keeps the caller's definition unchanged while a size of 0 is raised to 1 before the
    // base chara is set up.
    cEdChara d = def;
    if (d.m_nSize == 0) d.m_nSize = 1;
    InitChara(&d, nullptr, 0);
    int ox, oy, w, h;
    GetPlayerSizes(ox, oy, w, h);
    Init(key, m_Def.m_nSide, m_Def.m_nPlayer, m_Def.m_nGroup, m_Def.m_nGraphic, nullptr, 0, ox, oy, w, h, 32, 32, 1, 0,
         0);
    // The definition's player number picks the input this chara reads.
    m_lpInput = &g_InputList.at(m_Def.m_nPlayer);
    // No rescale, box save or restore on set-up; the definition's size is applied by SetScale
    // right after.
    SetMoveType(m_Def.m_nMoveType, 0, 0, 0);
    SetScale(m_Def.m_nSize, 1, 1);
    m_nFacing = m_nPrevFacing = m_Def.m_nFacing;
    m_bBoxSaved = m_bRestoreRequest = 0;
    m_nHoldCounter = 0;
    m_bHoldAllowed = 1;
    m_bFootBlockJump = m_bJumpHandled = 0;
    m_nFootKind = m_bFootFlag = 0;
    m_dFootFactor = 0.0;
    m_nSubStepCounter = 0;
    m_abTouch[0] = m_abTouch[1] = 0;
    // The conveyor step per sub-step is 4 split over the stage's sub-steps; e.g. 4 sub-steps give
    // 1.0.
    m_dConveyorSpeed = 4 / g_Stage.m_dSubSteps;
    // Built from the boxes that SetMoveType just made. The touched-item list starts empty, so
    // every item counts as a new touch.
    BuildHitBoxList();
    m_lstTouchedItems.clear();
    InsertFlows(m_Def.m_vecFlow, 0, 0);
}

void cCharaPlayer::GetPlayerSizes(int& offsetX, int& offsetY, int& width, int& height) const {
    const bool flying = m_bFlying != 0;
    width = Box(flying ? HB_FLY_W : HB_WALK_W);
    height = Box(flying ? HB_FLY_H : HB_WALK_H);
    // Centred across the 32-wide cell. Down the cell, the box rests on the bottom when the bottom
    // setting is nonzero and is centred otherwise; e.g. height 24 gives 8 or 4.
    offsetX = (32 - width) / 2;
    offsetY = Box(flying ? HB_FLY_BOTTOM : HB_WALK_BOTTOM) ? 32 - height : (32 - height) / 2;
}

void cCharaPlayer::SetMoveType(int type, int rescale, int saveBox, int restoreOnChange) {
    const int oldType = m_Def.m_nMoveType;
    const bool wasFlying = m_bFlying != 0;
    m_Def.m_nMoveType = static_cast<int8_t>(type);
    // Type 0 walks with wall mode 1; types 1 to 3 fly with wall mode 0, 1 or 2. Any other type is
    // still stored but keeps the previous flying and wall mode.
    switch (type) {
        case 0: m_bFlying = 0, m_nWallMode = 1; break;
        case 1: m_bFlying = 1, m_nWallMode = 0; break;
        case 2: m_bFlying = 1, m_nWallMode = 1; break;
        case 3: m_bFlying = 1, m_nWallMode = 2; break;
        default: break;
    }
    // The current box is kept so that RestoreAfterTypeChange can put the chara back when a restore
    // is requested.
    if (saveBox) {
        m_adTypeBox[0] = m_dX;
        m_adTypeBox[1] = m_dY;
        m_adTypeBox[2] = m_dRight;
        m_adTypeBox[3] = m_dBottom;
        m_bBoxSaved = 1;
    }
    // A real change starts a two-update counter. UpdateChara counts it down and drops the restore
    // request at 0, so a restore is only honoured in that window.
    if (type != oldType) {
        m_nMoveTypeCounter = 2;
        if (restoreOnChange) m_bRestoreRequest = 1;
    }
    // Going from flying to walking drops every speed, so the walker keeps no flying momentum.
    if (wasFlying && !m_bFlying) m_dSpeedX = m_dSpeedY = m_dMoveSpeedX = m_dMoveSpeedY = 0.0;
    // A new flyer counts as airborne, with the grace counter set to 8 times the sub-step count;
    // e.g. 4 sub-steps give 32.
    if (m_bFlying && !g_SystemData.OptNoGraceOnFly) {
        m_bAirborne = 1;
        m_nGraceCounter = WrapMul(8, g_Stage.m_nSubSteps);
    }
    int ox, oy, w, h;
    GetPlayerSizes(ox, oy, w, h);
    // Base and current sizes are reset together. The draw cell is always 32 by 32, and its offsets
    // equal the collision box offsets.
    m_nBaseWidth = m_nWidth = w;
    m_nBaseHeight = m_nHeight = h;
    m_nBaseDrawWidth = m_nDrawWidth = 32;
    m_nBaseDrawHeight = m_nDrawHeight = 32;
    m_nBaseDrawOffsetX = m_nDrawOffsetX = ox;
    m_nBaseDrawOffsetY = m_nDrawOffsetY = oy;
    // Hit range picks box 1: 0 is the body box for the current movement, 1 the shot box, 2 the
    // side-0 shot box, 3 the whole cell. Any other value leaves box 1 as it was.
    switch (m_Def.m_nHitRange) {
        case 0:
            if (m_bFlying)
                SetHitBox1(Box(HB_BODY_FLY_BOTTOM), Box(HB_BODY_FLY_W), Box(HB_BODY_FLY_H));
            else
                SetHitBox1(Box(HB_BODY_WALK_BOTTOM), Box(HB_BODY_WALK_W), Box(HB_BODY_WALK_H));
            break;
        case 1: SetHitBox1(0, Box(HB_SHOT_W), Box(HB_SHOT_H)); break;
        case 2: SetHitBox1(0, Box(HB_SIDE0_SHOT_W), Box(HB_SIDE0_SHOT_H)); break;
        case 3: SetHitBox1(0, 32, 32); break;
        default: break;
    }
    // Box 2 takes the shot size and box 3 the item size, both centred in the cell relative to the
    // collision offset.
    SetCentredBox(m_HitBox2, Box(HB_SHOT_W), Box(HB_SHOT_H), ox, oy);
    SetCentredBox(m_HitBox3, Box(HB_ITEM_W), Box(HB_ITEM_H), ox, oy);
    // Only with rescale are the current sizes multiplied from the base values by the chara size;
    // without it they stay at the base values.
    if (rescale) {
        const int m = m_Def.m_nSize;
        m_nWidth = WrapMul(m, m_nBaseWidth);
        m_nHeight = WrapMul(m, m_nBaseHeight);
        m_nDrawWidth = WrapMul(m, m_nBaseDrawWidth);
        m_nDrawHeight = WrapMul(m, m_nBaseDrawHeight);
        m_nDrawOffsetX = WrapMul(m, m_nBaseDrawOffsetX);
        m_nDrawOffsetY = WrapMul(m, m_nBaseDrawOffsetY);
        ScaleBox(m_HitBox1, m);
        ScaleBox(m_HitBox2, m);
        ScaleBox(m_HitBox3, m);
    }
    // Built last, so the display shows the final and possibly scaled sizes.
    BuildHitBoxList();
}

void cCharaPlayer::BuildHitBoxList() {
    // Each entry reads its show mode and colour from the stage settings.
    auto entry = [](int kind, int show, int color, int x, int y, int w, int h) {
        HitBoxEntry e;
        e.nKind = kind;
        e.nShown = Box(show);
        e.nColor = Box(color);
        e.nOffsetX = x, e.nOffsetY = y, e.nWidth = w, e.nHeight = h;
        return e;
    };
    const CharaHitBox& b1 = m_HitBox1;
    const CharaHitBox& b2 = m_HitBox2;
    const CharaHitBox& b3 = m_HitBox3;
    m_vHitBoxList = {
        entry(0, HB_SHOW_COLLISION, HB_COLOR_COLLISION, 0, 0, m_nWidth, m_nHeight),
        entry(1, HB_SHOW_BODY, HB_COLOR_BODY, b1.nOffsetX, b1.nOffsetY, b1.nWidth, b1.nHeight),
        entry(2, HB_SHOW_ITEM, HB_COLOR_ITEM, b3.nOffsetX, b3.nOffsetY, b3.nWidth, b3.nHeight),
        entry(3, HB_SHOW_SHOT, HB_COLOR_SHOT, b2.nOffsetX, b2.nOffsetY, b2.nWidth, b2.nHeight),
    };
    // Sorted by area with the largest first, so smaller boxes are drawn over larger ones and stay
    // visible. The stable sort keeps the listed order for equal areas, and the areas are
    // multiplied in 64 bits.
    std::stable_sort(m_vHitBoxList.begin(), m_vHitBoxList.end(), [](const HitBoxEntry& a, const HitBoxEntry& b) {
        return static_cast<long long>(a.nWidth) * a.nHeight > static_cast<long long>(b.nWidth) * b.nHeight;
    });
}

// After scaling from the base values, the after-move steps run again so the boxes, view, clamp and
// right edge match the new sizes.
void cCharaPlayer::ScaleHitBoxes(int m) {
    ScaleBox(m_HitBox1, m);
    ScaleBox(m_HitBox2, m);
    ScaleBox(m_HitBox3, m);
    AfterMoveX();
    AfterMoveY();
}

void cCharaPlayer::UpdateHitBoxX() {
    PlaceBoxX(m_HitBox1, m_dX);
    PlaceBoxX(m_HitBox2, m_dX);
    PlaceBoxX(m_HitBox3, m_dX);
}

void cCharaPlayer::UpdateHitBoxY() {
    PlaceBoxY(m_HitBox1, m_dY);
    PlaceBoxY(m_HitBox2, m_dY);
    PlaceBoxY(m_HitBox3, m_dY);
}

// ---------------------------------------------------------------------------
// Movement

void cCharaPlayer::AfterMoveX() {
    // The view follows before the chara is clamped to the stage, with mode 1 for walkers and 0 for
    // flyers. The right edge is then taken from the clamped x; e.g. x 100 and width 24 give right
    // 123.
    FollowWithView(PlayScene()->m_ScrollX, m_dX, m_nWidth);
    ClampToStageX(m_bFlying ? 0 : 1);
    m_dRight = m_dX + m_nWidth - 1;
}

void cCharaPlayer::AfterMoveY() {
    FollowWithView(PlayScene()->m_ScrollY, m_dY, m_nHeight);
    ClampToStageY(m_bFlying ? 0 : 1);
}

int cCharaPlayer::MoveX() {
    // An impact replaces the speed for this sub-step; otherwise the walking speed is decelerated
    // and added.
    if (m_dImpactX != 0.0) {
        m_dSpeedX = m_dImpactX;
        DebugLogf("MoveX() m_dSpeedX = %lf, m_dImpactX = %lf", m_dSpeedX, m_dImpactX);
    } else if (m_dMoveSpeedX != 0.0) {
        Decelerate(m_dMoveSpeedX, m_bDecelX);
        if (m_bFootFlag && m_nFootKind == 3) {
            // A conveyor-like foot block speeds walking up or slows it down.
            const double before = m_dMoveSpeedX;
            // The change is (factor - 1) times the conveyor step per frame, applied in the walking
            // direction, so a factor above 1 speeds the walk up and a factor below 1 slows it
            // down.
            const double change = (m_dFootFactor - 1) * PerFrame(m_dConveyorSpeed);
            m_dMoveSpeedX += before > 0.0 ? change : -change;
            // A slow-down never turns the walk around: crossing zero stops it.
            if ((before > 0.0 && m_dMoveSpeedX < 0.0) || (before < 0.0 && m_dMoveSpeedX > 0.0)) m_dMoveSpeedX = 0.0;
        }
        m_dSpeedX += m_dMoveSpeedX;
    }
    // The speed is capped to the stage's step limit in both directions before x moves.
    const double cap = g_Stage.m_dSpeedCapStep;
    if (m_dSpeedX > cap) m_dSpeedX = cap;
    if (m_dSpeedX < -cap) m_dSpeedX = -cap;
    m_dX += m_dSpeedX;
    AfterMoveX();
    // A horizontal move always reports 0.
    return 0;
}

int cCharaPlayer::MoveY() {
    StepImpactY();
    // A flyer's own vertical speed adds only when there is no impact after the impact step.
    if (m_dImpactY == 0.0 && m_bFlying && m_dMoveSpeedY != 0.0) {
        Decelerate(m_dMoveSpeedY, m_bDecelY);
        m_dSpeedY += m_dMoveSpeedY;
    }
    if (m_dImpactY != 0.0) DebugLogf("MoveY() m_dSpeedY = %lf, m_dImpactY = %lf", m_dSpeedY, m_dImpactY);
    // MoveByY gets mode 0 for flyers and 2 for walkers; its result is passed on, except as noted
    // below.
    const int r = MoveByY(m_bFlying ? 0 : 2);
    AfterMoveY();
    // Below the movement limit or the stage: the walking player falls out.
    if (!m_bFlying && (r == 5 || r == 6)) return 7;
    return r;
}

void cCharaPlayer::UpdatePlayerScreenRect() {
    const cScenePlay* scene = PlayScene();
    const cScrollAxis& sx = scene->m_ScrollX;
    const cScrollAxis& sy = scene->m_ScrollY;
    // With auto scroll, the position and the scroll are each truncated before they are subtracted;
    // otherwise their difference is truncated once. E.g. x 10.4 and scroll 0.6 give 10 with auto
    // scroll and 9 without.
    if (sx.m_bAutoOn)
        m_nScrLeft = WrapAdd(WrapAdd(TruncToInt(m_dX), -TruncToInt(sx.m_dPos)), -m_nDrawOffsetX);
    else
        m_nScrLeft = TruncToInt(m_dX - m_nDrawOffsetX - sx.m_dPos);
    if (sy.m_bAutoOn)
        m_nScrTop = WrapAdd(WrapAdd(TruncToInt(m_dY), -TruncToInt(sy.m_dPos)), -m_nDrawOffsetY);
    else
        m_nScrTop = TruncToInt(m_dY - m_nDrawOffsetY - sy.m_dPos);
    // Right and bottom are inclusive; e.g. a 32-wide cell at left 100 ends at 131.
    m_nScrRight = WrapAdd(WrapAdd(m_nScrLeft, m_nDrawWidth), -1);
    m_nScrBottom = WrapAdd(WrapAdd(m_nScrTop, m_nDrawHeight), -1);
}

int cCharaPlayer::RestoreAfterTypeChange() {
    // Returns 0 once the move-type counter has run out and 1 while it runs. Within that window a
    // pending request restores the box saved by SetMoveType, and it does so once.
    if (m_nMoveTypeCounter < 1) return 0;
    if (m_bRestoreRequest && m_bBoxSaved) {
        m_dX = m_adTypeBox[0];
        m_dY = m_adTypeBox[1];
        m_dRight = m_adTypeBox[2];
        m_dBottom = m_adTypeBox[3];
        m_bRestoreRequest = 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Items

int cCharaPlayer::IsNewTouch(int itemKey) const {
    // 1 when the key is not yet in the touched list, found by a linear search.
    return std::find(m_lstTouchedItems.begin(), m_lstTouchedItems.end(), itemKey) == m_lstTouchedItems.end();
}

// std::list::remove drops every entry equal to the key.
void cCharaPlayer::ForgetTouch(int itemKey) { m_lstTouchedItems.remove(itemKey); }

void cCharaPlayer::ShowPickupMessage(const std::string& text, int x, int y, const PopupGraphic& graphic) {
    ShowPickupWindow(m_nKey, text, x, y, graphic);
}

PlayResult cCharaPlayer::RunItemCommands(std::vector<cEdFlowCmd>& cmds, int32_t* itemVars) {
    cScenePlay* scene = PlayScene();
    // The scene's current flow variables point at the item's variables while its commands run.
    scene->m_bItemMessageShown = 0;
    scene->m_lpCurFlowVars = itemVars;
    scene->m_lpCurFlowCmd = nullptr;
    for (cEdFlowCmd& cmd : cmds) {
        // Arranges are applied before each command except those of the arrange kind. The arrange
        // list is emptied after each one so nothing carries into the next command.
        if (cmd.m_nKind != kItemArrangeKind) {
            ApplyCharaArranges(cmd, *this);
            m_lstArrange.clear();
        }
        const int r = RunItemCommand(*this, cmd);
        // Death wins over any command result; a nonzero result ends the run early, turned into a
        // play result.
        if (m_nHP <= 0) return PlayResult::Miss;
        if (r != 0) return AsPlayResult(r);
    }
    return m_nHP <= 0 ? PlayResult::Miss : PlayResult::Continue;
}

// ---------------------------------------------------------------------------
// The sub-step

int cCharaPlayer::UpdateChara(int dying) {
    cScenePlay* scene = PlayScene();
    // The hero is the chara being run; no death is pending yet.
    scene->m_lpCurChara = this;
    scene->m_bDeathPending = 0;
    // The hero follows the scroll speeds.
    FollowScrollSpeeds();
    // The switches of the last update are cleared.
    m_bNoGravity = 0;
    m_bDecelX = m_bDecelY = 1;
    m_abTouch[0] = m_abTouch[1] = 0;
    m_bForcedAnime = 0;
    m_bJumpHandled = 0;
    m_Draw.bNoDraw = 0;  // every update shows the chara again
    // The move-type counter runs down; at 0 no restore is requested.
    if (m_nMoveTypeCounter > 0 && --m_nMoveTypeCounter == 0) m_bRestoreRequest = 0;
    // The animations the flows asked for start.
    StartFlowAnimes(*this);
    // The flows run; a death in them ends the update.
    if (RunFlowPass(dying, false)) return 1;
    // Flow changes queued while the hero ran its flows are made now.
    std::vector<cEdFlowCmd> queued;
    // Swapped out, so the loop works on its own vector while the member list starts empty for
    // further changes.
    queued.swap(m_vecPendingFlowChange);
    for (const cEdFlowCmd& cmd : queued) DoChangeFlow(*this, cmd, 1);
    // Flows marked for removal go.
    ApplyFlowRemovals();
    // The sub-step count and the animation track.
    m_nSubStepCounter = WrapAdd(m_nSubStepCounter, 1);
    ChooseAnimeTrack();
    // Without a jump command in this update the jump hold resets.
    if (!m_bJumpHandled) ResetJumpHold();
    // 1 when the hero has no HP left.
    return m_nHP < 1;
}

void cCharaPlayer::ResetJumpHold() {
    m_nHoldCounter = 0;
    m_bHoldAllowed = 1;
    m_bJumpBlocked = 0;
}

void cCharaPlayer::Jump(cFlowCmd& cmd) {
    // A flyer, or a jump already handled in this update, does nothing.
    if (m_bFlying || m_bJumpHandled) return;
    const cEdFlowCmd& def = *cmd.m_lpDef;
    // p(i) reads parameter i, or 0 when the command has fewer parameters.
    auto p = [&def](size_t i) { return i < def.m_vecParam.size() ? def.m_vecParam[i] : 0; };
    const cScenePlay* scene = PlayScene();
    const cFlow* flow = scene->m_lpCurFlow;
    // Keyed when the current flow has key conditions.
    const bool keyed = flow && !flow->m_vKeyConds.empty();
    // With a hold mode, whether the flow's last key condition is still held.
    int held = 1;
    // Without a flow, key conditions or input, a hold mode counts as released.
    if (p(0) != 0) held = keyed && m_lpInput ? CheckKeyCondHeld(*m_lpInput, *flow->m_vKeyConds.back()) : 0;
    // Mode 2: the launch speed from the run speed, between the two heights.
    if (p(0) == 2) {
        const double v = std::fabs(m_dMoveSpeedX);
        // Parameter speeds are in tenths split over the sub-steps. Below s3 the height is p(4), at
        // or above s1 it is p(2), and between them it blends from p(4) by v/s1. E.g. p1 40, p3 10
        // and 4 sub-steps give s1 1.0 and s3 0.25; then v 0.5, p4 2 and p2 6 give trunc(2 + 4 *
        // 0.5) = 4.
        const double s1 = p(1) / (10 * g_Stage.m_dSubSteps);
        const double s3 = p(3) / (10 * g_Stage.m_dSubSteps);
        int32_t height;
        if (v <= s3)
            height = p(4);
        else if (v >= s1)
            height = p(2);
        else
            height = TruncToInt(p(4) + (p(2) - p(4)) * v / s1);
        // The height is multiplied by 16 before JumpSpeed turns it into the launch speed stored on
        // the command.
        cmd.m_dLaunchSpeed = JumpSpeed(WrapMul(height, 16));
    }
    if ((p(0) != 0 && !held) || m_bFootBlockJump) {
        // Released early, the rise is cut once.
        if (m_nHoldCounter > 0 && m_nHoldCounter < cmd.m_nDuration && !m_bJumpCut && !m_bJumpBlocked &&
            !m_bFootBlockJump && !m_bKnockedBack) {
            m_bOnBlockChara = 0;
            // Only a rise is cut, keeping 30% of the upward speed.
            if (m_dSpeedY < 0.0) m_dSpeedY *= 0.3;
            m_bJumpCut = 1;
        }
        // Releasing resets the hold, so the next press counts from 0.
        ResetJumpHold();
    } else {
        // Held: the hold counter counts; at the command's duration the rise ends.
        m_nHoldCounter = WrapAdd(m_nHoldCounter, 1);
        // Reaching the duration while rising, or while on a block chara, cuts the rise and forbids
        // holding until the hold is reset.
        if (m_nHoldCounter >= cmd.m_nDuration && (!m_bJumpCut || m_bOnBlockChara) && m_bHoldAllowed &&
            !m_bJumpBlocked && (m_dSpeedY < 0.0 || m_bOnBlockChara)) {
            m_bJumpCut = 1;
            m_bHoldAllowed = 0;
        } else if (!m_bAirborne && m_nHoldCounter <= g_Stage.m_nSubSteps && (!m_bJumpCut || m_bOnBlockChara) &&
                   m_bHoldAllowed && !m_bJumpBlocked && !m_bKnockedBack && !cmd.m_bLaunched) {
            // The key went down in this frame. On a block chara only in
            // the frame's last sub-step, after the block's own move.
            const bool lastSubStep = scene->m_nSubStep == g_Stage.m_nSubSteps;
            // Marks the jump as started and the command as launched, sets the speed and plays the
            // command's sound.
            auto launch = [&](double speed) {
                m_bJumpStarted = 1;
                m_dSpeedY = speed;
                cmd.m_bLaunched = 1;
                PlayUserSe(def.m_nSound);
            };
            // Without repeat launch, a started jump does not launch again until something clears
            // the started flag. With it, every eligible sub-step marks the jump started and may
            // launch, and a launch off a block chara uses kScale102 times the speed.
            if (!g_SystemData.OptRepeatJumpLaunch) {
                if (!m_bJumpStarted) {
                    if (!m_bOnBlockChara) {
                        launch(cmd.m_dLaunchSpeed);
                    } else if (lastSubStep) {
                        m_bOnBlockChara = 0;
                        launch(cmd.m_dLaunchSpeed);
                    }
                }
            } else {
                m_bJumpStarted = 1;
                if (!m_bOnBlockChara) {
                    launch(cmd.m_dLaunchSpeed);
                } else if (lastSubStep) {
                    m_bOnBlockChara = 0;
                    launch(cmd.m_dLaunchSpeed * kScale102);
                }
            }
        }
    }
    // Standing again: the jump can start anew (a keyed command ends).
    if (IsStanding() && m_dSpeedY >= 0.0 && (!keyed || !held)) {
        ResetJumpHold();
        m_bKnockedBack = 0;
        // Unkeyed commands re-arm and return before the jump is marked handled, so another jump
        // command can still run in this update.
        if (!keyed) {
            cmd.m_bLaunched = 0;  // the jump can be repeated
            return;
        }
        cmd.m_nRemaining = 0;  // the command ends
    }
    // Marked handled, so a second jump command in the same update does nothing and UpdateChara
    // keeps the hold.
    m_bJumpHandled = 1;
}

// ---------------------------------------------------------------------------
// Drawing

void cCharaPlayer::DrawLight(DDSURFACEDATA* dst, DDSURFACEDATA* mask) {
    // Blits a 640 by 480 window of the light mask over the whole target so the light centre lies
    // on the chara. Nothing is drawn for shape 0 or without a mask.
    if (!m_Def.m_nLightShape || !mask) return;
    const int cx = WrapAdd(m_nScrLeft, m_nDrawWidth / 2);
    const int cy = WrapAdd(m_nScrTop, m_nDrawHeight / 2);
    // The window starts at the mask centre minus the chara centre on screen; e.g. a mask 1280 wide
    // and cx 320 give sx 320.
    long long sx = mask->nWidth / 2 - static_cast<long long>(cx);
    long long sy = mask->nHeight / 2 - static_cast<long long>(cy);
    if (m_Def.m_nLightShape == 2 || m_Def.m_nLightShape == 4) {
        // Ahead of the chara: the shift moves the window over the mask, so
        // the light starts at the chara's back edge and reaches forward.
        const long long f = GetDirSign();
        // The facing sign moves the window by half the width minus the radius; e.g. f 1, width 32
        // and radius 100 add 16 - 100 = -84.
        sx += f * (m_nDrawWidth / 2) - f * m_nLightRadius;
    }
    // Clamped so the window stays inside the mask; a mask smaller than the screen starts at 0.
    sx = std::clamp<long long>(sx, 0, std::max(0, mask->nWidth - 640));
    sy = std::clamp<long long>(sy, 0, std::max(0, mask->nHeight - 480));
    DDBlt(dst, 0, 0, 640, 480, mask, static_cast<int>(sx), static_cast<int>(sy), 1);
}

namespace {
// The colour list of the hit-box display; the last entry cycles.
constexpr uint32_t kHitBoxColors[7] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00,
                                       0xFFFF00FF, 0xFF8000FF, 0xFF000000};

uint32_t HitBoxColor(int color, int blink) {
    // Indexes 0 to 6 are fixed colours. Any other index picks one of the first six, changing every
    // 8 blink steps; e.g. blink 17 picks index 2.
    if (color >= 0 && color < 7) return kHitBoxColors[color];
    return kHitBoxColors[(blink / 8) % 6];  // the rainbow runs through the first six
}
}  // namespace

void cCharaPlayer::DrawHitBoxes(DDSURFACEDATA* dst) {
    // Entry offsets are added to the screen corner plus the draw offset, and entries draw in the
    // list's area order.
    const int baseX = WrapAdd(m_nScrLeft, m_nDrawOffsetX);
    const int baseY = WrapAdd(m_nScrTop, m_nDrawOffsetY);
    for (HitBoxEntry& e : m_vHitBoxList) {
        // The blink advances on every draw, even for hidden entries, and wraps from 31 to 0.
        e.nBlink = (e.nBlink + 1) & 31;
        if (e.nShown != 1 && e.nShown != 2) continue;
        const uint32_t c = HitBoxColor(e.nColor, e.nBlink);
        const int x = WrapAdd(baseX, e.nOffsetX), y = WrapAdd(baseY, e.nOffsetY);
        // Mode 1 fills the box. Mode 2 draws four 1-pixel edges, with the bottom and right ones at
        // height - 1 and width - 1 so the frame stays inside the box.
        if (e.nShown == 1) {
            DDFillRectRGB(dst, x, y, e.nWidth, e.nHeight, c);
        } else {
            DDFillRectRGB(dst, x, y, e.nWidth, 1, c);
            DDFillRectRGB(dst, x, WrapAdd(y, e.nHeight - 1), e.nWidth, 1, c);
            DDFillRectRGB(dst, x, y, 1, e.nHeight, c);
            DDFillRectRGB(dst, WrapAdd(x, e.nWidth - 1), y, 1, e.nHeight, c);
        }
    }
}
