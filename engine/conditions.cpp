/*
 * Decides whether condition lists hold for map cells, computer charas, items and flows, and
 * evaluates single conditions: variable comparisons, three kinds of status check and a
 * screen-distance check. EvalCondList combines a list with AND or OR. The owner checks add two
 * rules on top of that: an empty list passes, and a once latch stops re-evaluation after the list
 * has held. UpdateActiveStates clears the stage switches and then sets the active, in-view and
 * acting flags in a fixed order: hero, computer charas, items, shots.
 */
#include "engine/conditions.h"

#include <cstdlib>

#include "engine/compare_op.h"
#include "saved/replay/replay.h"
#include "engine/flow.h"
#include "engine/status_op.h"
#include "saved/game_progress.h"
#include "play/chara.h"
#include "play/chara_computer.h"
#include "play/chara_order.h"
#include "play/chara_player.h"
#include "play/map_cell_log.h"
#include "play/item.h"
#include "play/map_cell.h"
#include "play/numeric.h"
#include "play/object_steering.h"
#include "play/scene_play.h"
#include "play/shot.h"
#include "records/cond.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// When a status condition's left target equals this value, EvalStatusCond2 compares a stage
// auto-scroll speed instead of a chara field.
constexpr int kSubjectSystem = 5;
// Replays of data up to this version measure distances against the
// subject's last screen box.
constexpr int kLastVersionWithoutSubjectRefresh = 781;

// The chara in target slot s - 1 for a subject s of 1..4; null when the slot
// is empty. found is false for other subjects.
cChara* TargetOfSubject(cChara& chara, int subject, bool& isTarget) {
    // Only subjects 1..4 name target slots. For any other subject isTarget stays false, and
    // callers then use the evaluating chara itself.
    isTarget = subject >= 1 && subject <= 4;
    if (!isTarget) return nullptr;
    return chara.TargetSlot(cChara::SubjectToSlot(subject));
}

// The owner-list rule with its latch.
template <class Latch>
bool CheckOwnerList(const std::vector<cCond>& conds, int mode, int once, Latch& latch, cChara* chara,
                    int32_t* flowVars) {
    // An empty list always passes. With once set and the latch already raised, the list is not
    // evaluated again. This helper only ever raises the latch, never lowers it.
    if (conds.empty() || (once && latch)) return true;
    if (!EvalCondList(conds, mode, chara, flowVars)) return false;
    // The latch is raised on every success, whether or not once is set. Only the once flag makes
    // later calls skip the evaluation.
    latch = 1;
    return true;
}

// Player charas refresh their screen box through their own method; all other charas use the
// generic one.
void RefreshScreenRect(cChara& c) {
    if (auto* p = dynamic_cast<cCharaPlayer*>(&c))
        p->UpdatePlayerScreenRect();
    else
        c.UpdateScreenRect();
}

}  // namespace

// Mode 0 requires every condition and stops at the first false one. Mode 1 requires any condition
// and stops at the first true one. Other modes give false. An empty list gives true in mode 0 and
// false in mode 1.
bool EvalCondList(const std::vector<cCond>& conds, int mode, cChara* chara, int32_t* flowVars) {
    if (mode == 0) {
        for (const cCond& c : conds)
            if (!EvalCond(c, chara, flowVars)) return false;
        return true;
    }
    if (mode == 1) {
        for (const cCond& c : conds)
            if (EvalCond(c, chara, flowVars)) return true;
        return false;
    }
    return false;
}

// Variable indexes go through at(), so an out-of-range index throws std::out_of_range. Kinds that
// read a chara fail on a null chara, and unknown kinds fail.
bool EvalCond(const cCond& cond, cChara* chara, int32_t* flowVars) {
    switch (cond.m_nKind) {
        case COND_COMMON_VAR:
            return CompareByOp(g_Progress.m_vecCommonVar.at(cond.m_nVarIndex), cond.m_nValue, cond.m_nOp);
        case COND_STAGE_VAR: {
            cScenePlay* scene = PlayScene();
            // Stage variables live on the play scene, so with no scene the condition fails.
            if (!scene) return false;
            return CompareByOp(scene->m_vStageVars.at(cond.m_nVarIndex), cond.m_nValue, cond.m_nOp);
        }
        case COND_CHARA_VAR:
            return chara && CompareByOp(chara->m_vVars.at(cond.m_nVarIndex), cond.m_nValue, cond.m_nOp);
        case COND_STATUS:
            // A status condition keeps its last operand in the record it is
            // evaluated from (the definition the list belongs to).
            return chara && EvalStatusCond(const_cast<cCond&>(cond), *chara, flowVars);
        case COND_STATUS2:
            return chara && EvalStatusCond2(*chara, cond);
        case COND_STATUS3:
            return chara && EvalStatusCond3(*chara, cond);
        case COND_DISTANCE:
            return chara && EvalDistanceCond(*chara, cond);
        default:
            return false;
    }
}

int CheckBlockConds(cScenePlay*, cMapCell& cell) {
    // The latch is compared before and after the check, so the cell's latch change is noted only
    // on the call that actually changes it.
    const int32_t latch = cell.m_nLatch;
    // Cell conditions are judged against the hero and have no flow variables.
    const bool hold = CheckOwnerList(cell.m_vecCond, cell.m_nCondMode, cell.m_bCondLatch, cell.m_nLatch, Hero(), nullptr);
    if (cell.m_nLatch != latch) NoteMapCellLatch(cell);
    return hold ? 1 : 0;
}

bool CheckCharaConds(cChara& chara) {
    const cEdChara& d = chara.m_Def;
    // The list, mode and once flag come from m_Def, while the latch is kept on the chara itself.
    return CheckOwnerList(d.m_vecCond, d.m_nCondMode, d.m_bCondLatch, chara.m_bCondHeld, &chara, nullptr);
}

bool CheckItemConds(cItem& item) {
    const cEdItem& d = item.m_Def;
    // Item conditions are judged against the hero, not the item.
    return CheckOwnerList(d.m_vecCond, d.m_nCondMode, d.m_bCondLatch, item.m_bCondHeld, Hero(), nullptr);
}

bool CheckFlowConds(cFlow& flow, cChara& chara) {
    // A flow without a definition has no conditions and always passes.
    if (!flow.m_lpDef) return true;
    const cEdFlow& d = *flow.m_lpDef;
    // Flow conditions can read the flow's own variables through m_anVars.
    return CheckOwnerList(d.m_vecCond, d.m_nCondMode, d.m_bCondOnce, flow.m_bCondLatch, &chara, flow.m_anVars);
}

bool EvalStatusCond2(cChara& chara, const cCond& cond) {
    int32_t value = 0;
    if (cond.m_nLeftTarget == kSubjectSystem) {
        if (cond.m_nLeftItem == 0)
            value = g_Stage.m_nAutoScrollSpeedX;
        else if (cond.m_nLeftItem == 1)
            value = g_Stage.m_nAutoScrollSpeedY;
        else
            return false;
        // For this kind the right operand is stored in m_nVarIndex, not in m_nValue.
        return CompareByOp(value, cond.m_nVarIndex, cond.m_nOp);
    }
    bool isTarget = false;
    cChara* subject = TargetOfSubject(chara, cond.m_nLeftTarget, isTarget);
    // An empty target slot fails. Subjects other than 1..4 and 5 read the evaluating chara.
    if (isTarget && !subject) return false;
    const cChara& c = isTarget ? *subject : chara;
    switch (cond.m_nLeftItem) {
        case 1: value = c.m_Def.m_bTransparent; break;
        case 2: value = c.m_Def.m_bFixedFacing; break;
        case 3: value = c.m_Def.m_nMoveType; break;
        case 4: value = c.m_Def.m_nInvincible; break;
        case 5: value = c.m_Def.m_nSize; break;
        case 6: value = c.m_bFollowScroll; break;
        default: return false;
    }
    return CompareByOp(value, cond.m_nVarIndex, cond.m_nOp);
}

bool EvalStatusCond3(cChara& chara, const cCond& cond) {
    // Op 1 inverts the result; any other op leaves it as is.
    const bool invert = cond.m_nOp == 1;
    bool isTarget = false;
    cChara* subject = TargetOfSubject(chara, cond.m_nLeftTarget, isTarget);
    if (cond.m_nLeftItem == 4) {
        // A target slot exists when it holds a chara not marked dead. A non-slot subject always
        // exists, so it is true unless inverted.
        const bool exists = isTarget ? subject && !subject->m_bDead : true;
        return exists != invert;
    }
    // Any other state of an empty slot is false, inverted or not.
    if (isTarget && !subject) return false;
    cChara& c = isTarget ? *subject : chara;
    bool state = false;
    switch (cond.m_nLeftItem) {
        case 0: state = c.m_nFacing == 0; break;
        case 1: state = c.m_nFacing == 1; break;
        // The chara is grounded when it is not flying and is either on a block chara or neither
        // airborne nor starting a jump.
        case 2: state = !c.m_bFlying && (c.m_bOnBlockChara || (!c.m_bAirborne && !c.m_bJumpStarted)); break;
        case 3:  // the player now, a computer chara as the last activity pass saw it
            state = dynamic_cast<cCharaPlayer*>(&c) ? c.IsOnScreen() : c.m_bInView != 0;
            break;
        default: state = false; break;
    }
    return state != invert;
}

bool EvalDistanceCond(cChara& chara, const cCond& cond) {
    cChara* subject = nullptr;
    if (cond.m_nLeftTarget == 0) {
        subject = Hero();
    } else if (cond.m_nLeftTarget >= 1 && cond.m_nLeftTarget <= 4) {
        subject = chara.TargetSlot(cChara::SubjectToSlot(cond.m_nLeftTarget));
    } else {
        subject = &chara;
    }
    if (!subject) return false;
    // The range is m_nValue in units of 16 plus m_nRightVarIndex, using wrapping arithmetic. For
    // example, 3 and 5 give 3*16+5 = 53.
    const int32_t d = WrapAdd(WrapMul(cond.m_nValue, 16), cond.m_nRightVarIndex);
    // The evaluating chara's box is always refreshed. The subject's box is refreshed only when
    // neither the compatibility flag nor an old replay asks for its last box, so older replays
    // keep their outcomes.
    RefreshScreenRect(chara);
    const bool oldRect = g_SystemData.m_bCompat782 ||
                         (IsReplayPlayback() && ReplayDataVersion() <= kLastVersionWithoutSubjectRefresh);
    if (!oldRect) RefreshScreenRect(*subject);
    const cChara& s = *subject;
    // Any facing other than 0 counts as right. The forward and backward cases swap the two side
    // widths with it: forward while facing right passes 0 for one side and d for the other.
    const bool right = chara.m_nFacing != 0;
    int within = 0;
    switch (cond.m_nDirection) {
        case 0:  // horizontal: both sides, the whole extent at d = 0
            within = IsWithinRange(chara.m_nScrLeft, chara.m_nDrawWidth, s.m_nScrLeft, s.m_nScrRight, s.m_nDrawOffsetX,
                                   d, d, 1, 0, s);
            break;
        case 1:  // forward
            within = IsWithinRange(chara.m_nScrLeft, chara.m_nDrawWidth, s.m_nScrLeft, s.m_nScrRight, s.m_nDrawOffsetX,
                                   right ? 0 : d, right ? d : 0, 0, 0, s);
            break;
        case 2:  // backward
            within = IsWithinRange(chara.m_nScrLeft, chara.m_nDrawWidth, s.m_nScrLeft, s.m_nScrRight, s.m_nDrawOffsetX,
                                   right ? d : 0, right ? 0 : d, 0, 0, s);
            break;
        case 3:  // vertical
            within = IsWithinRange(chara.m_nScrTop, chara.m_nDrawHeight, s.m_nScrTop, s.m_nScrBottom, s.m_nDrawOffsetY,
                                   d, d, 1, 1, s);
            break;
        case 4:  // forward-Y: below when facing right, above when facing left
            within = IsWithinRange(chara.m_nScrTop, chara.m_nDrawHeight, s.m_nScrTop, s.m_nScrBottom, s.m_nDrawOffsetY,
                                   right ? 0 : d, right ? d : 0, 0, 1, s);
            break;
        case 5:  // backward-Y
            within = IsWithinRange(chara.m_nScrTop, chara.m_nDrawHeight, s.m_nScrTop, s.m_nScrBottom, s.m_nDrawOffsetY,
                                   right ? d : 0, right ? 0 : d, 0, 1, s);
            break;
        case 6: {  // circle round the centres
            // Centres are computed in 64 bits so the squares cannot overflow. With dx 30 and dy 40
            // the squared distance is 2500, which is within for d 50 but not for d 49. A negative
            // d never holds.
            const int64_t dx = static_cast<int64_t>(chara.m_nScrLeft + chara.m_nDrawWidth / 2) -
                               (s.m_nScrLeft + s.m_nDrawWidth / 2);
            const int64_t dy = static_cast<int64_t>(chara.m_nScrTop + chara.m_nDrawHeight / 2) -
                               (s.m_nScrTop + s.m_nDrawHeight / 2);
            within = d >= 0 && dx * dx + dy * dy <= static_cast<int64_t>(d) * d;
            break;
        }
        default:
            within = 0;
            break;
    }
    // Op 0 asks for within, op 1 for not within; any other op fails.
    if (cond.m_nOp == 0) return within != 0;
    if (cond.m_nOp == 1) return within == 0;
    return false;
}

void UpdateActiveStates(cScenePlay& scene) {
    // The hero always acts.
    if (cChara* hero = Hero()) hero->m_bActive = hero->m_bInView = hero->m_bActing = 1;
    // The stage switches start cleared.
    scene.m_vStageSwitches.Fill(0);
    // Computer charas whose conditions hold are active: in view, and their activation range checked.
    const auto all = [](const cCharaComputer&) { return false; };
    // This first pass sets every computer chara's active and in-view flags before the second pass
    // asks any of them whether it acts.
    WalkCharasInOrder(g_lstCharas, all, [](cCharaComputer& c) {
        if (CheckCharaConds(c)) {
            c.m_bActive = 1;
            c.m_bInView = c.IsOnScreen();
            c.CheckActivationRange();
        } else {
            c.m_bActive = c.m_bInView = 0;
        }
        return false;
    });
    // An active chara acts when its acting rule says so.
    WalkCharasInOrder(g_lstCharas, all, [](cCharaComputer& c) {
        // Because of the short-circuit, UpdateActing is called only for active charas.
        c.m_bActing = c.m_bActive && c.UpdateActing();
        return false;
    });
    // Items whose conditions hold are active.
    for (cItem& item : g_lstItems) {
        if (CheckItemConds(item)) {
            item.m_bActive = 1;
            item.m_bInView = item.IsOnScreen();
        } else {
            // An item whose conditions fail is marked out of view even if it is on screen.
            item.m_bActive = item.m_bInView = 0;
        }
    }
    // Every shot (and sword) takes part; the vanish command and the
    // hit pass's on-screen switch read these.
    for (cShot& shot : scene.m_lstShots) {
        shot.m_bActive = 1;
        shot.m_bInView = shot.IsOnScreen();
    }
}
