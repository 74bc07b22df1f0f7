/*
 * Reads and writes chara, system, variable and flow-variable values for the status condition and
 * the status operation. Both build an OperandSpec and share ReadOperand to get the right-hand
 * operand from a constant, a random range, a status, a variable or a flow variable. EvalStatusCond
 * then compares it with a left-hand value through CompareCond, while DoStatusOp sends it to a
 * target and applies the command's operator within the StatusField range. Position reads go
 * through GetCharaX and GetCharaY in screen, absolute or relative modes, and position writes
 * become a built warp command. With parameter 24 set, outcomes land in the current flow variables:
 * 1 and the change on success, 2 on failure.
 */
#include "engine/status_op.h"

#include <optional>

#include "base/checked_vector.h"
#include "base/random.h"
#include "engine/param_op.h"
#include "engine/status_fields.h"
#include "engine/warp.h"
#include "saved/game_progress.h"
#include "play/chara.h"
#include "play/chara_hits.h"
#include "play/chara_player.h"
#include "play/draw_stage.h"
#include "play/numeric.h"
#include "play/scene_play.h"
#include "records/cond.h"
#include "records/ed_flow.h"
#include "records/ed_move.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// kValueMax bounds variables, HP, SP and most value fields; kCoordMax bounds coordinates, which
// are later narrowed to int16_t.
constexpr int32_t kValueMax = 999999;
constexpr int32_t kCoordMax = 16384;

// A bottom anchor: always for 1, for 2 only while the chara walks.
bool AnchorAtBottom(int anchor, const cChara& c) { return anchor == 1 || (anchor == 2 && !c.m_bFlying); }

// Parameter i of a command through the checked access.
int32_t Param(const cEdFlowCmd& cmd, int i) {
    const auto& v = cmd.m_vecParam;
    if (i >= 0 && i < static_cast<int>(v.size())) return v[i];
    // An index outside the list is reported and parameter 0 stands in, e.g. asking for 30 of 25
    // parameters reads parameter 0; an empty list gives 0.
    ReportBadIndex("V", i, static_cast<long long>(v.size()), sizeof(int32_t));
    return v.empty() ? 0 : v[0];
}

// Null when there is no play scene, so callers skip every flow-variable report then.
int32_t* CurrentFlowVars() {
    cScenePlay* scene = PlayScene();
    return scene ? scene->m_lpCurFlowVars : nullptr;
}

void Report(const cEdFlowCmd& cmd, int32_t diff) {
    // The report is opt-in through parameter 24; fv[0] = 1 marks success and fv[1] holds the
    // change of the target value.
    if (!Param(cmd, 24)) return;
    if (int32_t* fv = CurrentFlowVars()) {
        fv[0] = 1;
        fv[1] = diff;
    }
}

// Kind 0 is the common variables of the saved progress, kind 1 the stage variables of the play
// scene. Any other kind sets ok to false and hands back a shared static; every caller here checks
// ok before using the reference.
int32_t& Variable(int kind, int index, bool& ok) {
    static int32_t none = 0;
    ok = true;
    if (kind == 0) return g_Progress.m_vecCommonVar.at(index);
    if (kind == 1) return PlayScene()->m_vStageVars.at(index);
    ok = false;
    return none;
}

// Lives equal to kUnlimitedLives count as unlimited; reads and writes of the lives value treat
// that case apart.
bool LivesUnlimited() { return g_Progress.m_nLives == kUnlimitedLives; }

// A system value as an operand.
int32_t SystemOperand(int index) {
    switch (index) {
        // Time reads 0 when the scene has no time limit, whatever m_nTimeLeft holds.
        case SYSVAL_TIME: return PlayScene()->m_bNoTimeLimit ? 0 : PlayScene()->m_nTimeLeft;
        case SYSVAL_LIFE: return LivesAsOperand();
        default: {
            const StatusField f = SystemValueField(index);
            // A system index without a field reads 0 instead of failing.
            return f.p ? f.Read() : 0;
        }
    }
}

// Where an operand is read from (the condition's or the operation's fields).
struct OperandSpec {
    // The field order matches the braced initialisers in EvalStatusCond and DoStatusOp, so
    // reordering the fields silently swaps operands in both.
    int source, constant, randA, randB, subject, status, varKind, index, flowVar, coordMode, anchor;
};

// Reads the operand; false when the subject's slot is empty, a coordinate or
// sight read fails, or a flow variable is asked for without flow variables.
bool ReadOperand(const OperandSpec& s, cChara& self, int32_t* flowVars, bool condition, int32_t& out) {
    // Cleared first, so every failing path leaves 0 in out.
    out = 0;
    switch (s.source) {
        case SRC_CONST: out = s.constant; return true;
        case SRC_RANDOM: out = RandRange(s.randA, s.randB); return true;
        case SRC_STATUS: {
            if (s.subject == SUBJ_SYSTEM) {
                out = SystemOperand(s.status);
                return true;
            }
            cChara* c = SubjectChara(self, s.subject);
            if (!c) return false;
            switch (s.status) {
                // Positions return straight from the getters, relative to the executing chara;
                // they never reach the field table.
                case STATUS_X: return GetCharaX(out, c, s.coordMode, &self);
                case STATUS_Y: return GetCharaY(out, c, s.coordMode, s.anchor, &self);
                case STATUS_SIGHT:
                    // Sight can only be read from player charas; any other chara fails the read.
                    if (!IsPlayerChara(*c)) return false;
                    break;
                case STATUS_STOP:
                    // Only a condition read refreshes the chara's per-frame friction from its
                    // definition before the value is read; an operation read leaves it.
                    if (condition) c->m_dFriction = cChara::SpeedPerFrame(c->m_Def.m_nFriction);
                    break;
                default: break;
            }
            const StatusField f = CharaStatusField(*c, s.status, s.index);
            // A status without a field, such as an unknown index, reads 0 but still succeeds.
            out = f.p ? f.Read() : 0;
            return true;
        }
        case SRC_VARIABLE: {
            bool ok;
            const int32_t& v = Variable(s.varKind, s.index, ok);
            // An unknown variable kind reads 0 and still counts as a successful read.
            out = ok ? v : 0;
            return true;
        }
        case SRC_FLOWVAR:
            if (!flowVars) return false;
            // Flow variables 1 and 2 are slots 0 and 1; any other number reads 0.
            out = s.flowVar == 1 ? flowVars[0] : s.flowVar == 2 ? flowVars[1] : 0;
            return true;
        // An unknown source gives operand 0 and success.
        default: return true;
    }
}

// Percent rule and comparison of a status condition: with the percent flag
// the operand becomes that percentage of the reference, clamped.
bool CompareCond(const cCond& cond, int32_t left, int32_t operand, int32_t reference, int32_t lo, int32_t hi, int width) {
    if (cond.m_bPercent) {
        // The reference is max HP or max SP only for those two statuses; everywhere else it is 0.
        operand = PercentOf(reference, operand, 1);
        ClampValue(operand, lo, hi);
    }
    // The width comes from the field's storage, so 8- and 16-bit fields compare in their own
    // width; every other width uses the 32-bit compare.
    if (width == 1) return CompareByOpByte(left, operand, cond.m_nOp);
    if (width == 2) return CompareByOpShort(left, operand, cond.m_nOp);
    return CompareByOp(left, operand, cond.m_nOp);
}

}  // namespace

// ---------------------------------------------------------------------------

cChara* SubjectChara(cChara& self, int subject) {
    if (subject == SUBJ_SELF) return &self;
    // The slot may be empty, so a target subject can give null; subjects other than self and the
    // four targets always give null.
    if (subject >= SUBJ_TARGET1 && subject <= SUBJ_TARGET4) return self.TargetSlot(cChara::SubjectToSlot(subject));
    return nullptr;
}

// Player charas are the ones whose dynamic type derives from cCharaPlayer.
bool IsPlayerChara(const cChara& c) { return dynamic_cast<const cCharaPlayer*>(&c) != nullptr; }

int32_t LivesAsOperand() {
    if (!LivesUnlimited()) return g_Progress.m_nLives;
    // With unlimited lives the operand is 100, or 0 when the 819 compatibility flag is set.
    return g_SystemData.m_bCompat819 ? 0 : 100;
}

namespace {

// A coordinate in a mode from its screen value, the view's axis and the
// value relative to the reference chara (none without one).
bool InMode(int32_t& out, int mode, int32_t screen, const cScrollAxis& axis, const std::optional<int32_t>& relative) {
    // Modes outside the three return true and leave out as the caller set it, which is 0 on every
    // call here.
    switch (mode) {
        case COORD_SCR: out = screen; return true;
        // Absolute is the screen value plus the truncated scroll position minus 32 per border,
        // e.g. screen 100, position 640.7 and border 1 give 100 + 640 - 32 = 708.
        case COORD_ABS: out = WrapAdd(WrapAdd(screen, TruncToInt(axis.m_dPos)), -WrapMul(32, axis.m_nBorder)); return true;
        case COORD_REL:
            // Relative needs a reference chara; without one the read fails.
            if (!relative) return false;
            out = *relative;
            return true;
        default: return true;
    }
}

// The centre is left plus half the drawn size, rounded down, e.g. left 100 and width 33 give 100 +
// 16 = 116.
int32_t CentreX(const cChara& c) { return WrapAdd(c.m_nScrLeft, c.m_nDrawWidth >> 1); }
int32_t CentreY(const cChara& c) { return WrapAdd(c.m_nScrTop, c.m_nDrawHeight >> 1); }

}  // namespace

bool GetCharaX(int32_t& out, const cChara* c, int mode, const cChara* ref) {
    if (!c) return false;
    std::optional<int32_t> rel;
    // The relative value is this chara's centre minus the reference's centre, so a chara measured
    // against itself reads 0.
    if (ref) rel = WrapAdd(CentreX(*c), -CentreX(*ref));
    return InMode(out, mode, CentreX(*c), PlayScene()->m_ScrollX, rel);
}

bool GetCharaY(int32_t& out, const cChara* c, int mode, int anchor, const cChara* ref) {
    if (!c) return false;
    std::optional<int32_t> rel;
    if (ref) rel = WrapAdd(CentreY(*c), -CentreY(*ref));
    // A bottom anchor reads 15 above the screen bottom instead of the centre.
    const int32_t screen = AnchorAtBottom(anchor, *c) ? WrapAdd(c->m_nScrBottom, -15) : CentreY(*c);
    return InMode(out, mode, screen, PlayScene()->m_ScrollY, rel);
}

namespace {

// The warp to a coordinate that the position setters hand to the warp.
bool WarpTo(cChara& chara, int32_t value, int mode, int anchor, bool yAxis) {
    // Clamped to ±16384 first, so the int16_t stores below cannot wrap.
    ClampValue(value, -kCoordMax, kCoordMax);
    // A throwaway warp command in move mode 5 is built with only one axis flagged, so DoWarp moves
    // that axis alone.
    cEdFlowCmd cmd;
    cEdMove& m = cmd.m_spMove.Create();
    m.m_nMoveMode = 5;
    m.m_bUseTargetX = !yAxis;
    m.m_bUseTargetY = yAxis;
    m.m_nTargetX = m.m_nTargetY = 0;
    m.m_nTargetXDot = m.m_nTargetYDot = 0;
    m.m_bMirrorTargetX = m.m_bMirrorTargetY = 0;
    // Only modes from COORD_REL to COORD_SCR are copied; any other mode keeps the move's own
    // default.
    if (mode >= COORD_REL && mode <= COORD_SCR) m.m_nCoordMode = static_cast<int8_t>(mode);
    // Without the 895 compatibility flag the value is the target itself, in unit 1, with the
    // anchor used only on the Y axis.
    if (!g_SystemData.m_bCompat895) {
        m.m_nTargetUnit = 1;
        m.m_nAnchor = static_cast<int8_t>(yAxis ? anchor : 0);
        (yAxis ? m.m_nTargetY : m.m_nTargetX) = static_cast<int16_t>(value);
    } else {
        // The older form: the value as the offset in dots.
        if (!yAxis) {
            // In the older form only the X axis sets unit 1 and anchor 0; the Y axis keeps the
            // move's defaults.
            m.m_nTargetUnit = 1;
            m.m_nAnchor = 0;
        }
        // Absolute and screen values are shifted by 16 here, e.g. 200 in screen mode becomes a dot
        // offset of 184.
        if (mode == COORD_ABS || mode == COORD_SCR) value -= 16;
        (yAxis ? m.m_nTargetYDot : m.m_nTargetXDot) = static_cast<int16_t>(value);
    }
    // DoWarp's result comes back unchanged; false means the chara did not move.
    return DoWarp(chara, cmd, 1);
}

}  // namespace

// The X setter always passes anchor 0.
bool SetCharaX(int32_t value, cChara& chara, int mode) { return WarpTo(chara, value, mode, 0, false); }
bool SetCharaY(int32_t value, cChara& chara, int mode, int anchor) { return WarpTo(chara, value, mode, anchor, true); }

// ---------------------------------------------------------------------------
// The status condition

bool TestStatusCondValue(const cCond& cond, int32_t value, int32_t operand) {
    // No reference and the full value range with a 32-bit compare, so a percent flag here applies
    // PercentOf to a reference of 0.
    return CompareCond(cond, value, operand, 0, -kValueMax, kValueMax, 4);
}

bool EvalStatusCond(cCond& cond, cChara& chara, int32_t* flowVars) {
    // The operand, kept in the condition.
    const OperandSpec s{cond.m_nRightSource,  cond.m_nValue,        cond.m_nRandomMin,    cond.m_nRandomMax,
                        cond.m_nRightTarget,  cond.m_nRightItem,    cond.m_nRightVarKind, cond.m_nRightVarIndex,
                        cond.m_nRightFlowVar, cond.m_nRightCoordMode, cond.m_nRightCoordRef};
    int32_t operand = 0;
    // A failed operand read fails the whole condition.
    if (!ReadOperand(s, chara, flowVars, true, operand)) return false;
    // The resolved operand is stored back into the condition's value field, the same field the
    // constant source reads.
    cond.m_nValue = operand;

    // The left-hand value.
    switch (cond.m_nLeftSource) {
        case 0: {
            if (cond.m_nLeftTarget == SUBJ_SYSTEM) {
                const int index = cond.m_nLeftItem;
                // A system index outside the table fails the condition.
                if (index < 0 || index >= SYSTEM_VALUE_COUNT) return false;
                // Unlimited lives fail under the 819 compatibility flag; otherwise they compare as
                // 100, with a percent operand clamped to 0..99.
                if (index == SYSVAL_LIFE && LivesUnlimited()) {
                    if (g_SystemData.m_bCompat819) return false;
                    return CompareCond(cond, 100, operand, 0, 0, 99, 4);
                }
                const StatusField f = SystemValueField(index);
                return CompareCond(cond, f.Read(), operand, 0, f.lo, f.hi, 4);
            }
            cChara* c = SubjectChara(chara, cond.m_nLeftTarget);
            if (!c) return false;
            const int status = cond.m_nLeftItem;
            // An unknown chara status index counts as true without any comparison.
            if (status < 0 || status >= CHARA_STATUS_COUNT) return true;
            int32_t left = 0;
            if (status == STATUS_X) {
                if (!GetCharaX(left, c, cond.m_nLeftCoordMode, &chara)) return false;
                return CompareCond(cond, left, operand, 0, -kCoordMax, kCoordMax, 4);
            }
            if (status == STATUS_Y) {
                if (!GetCharaY(left, c, cond.m_nLeftCoordMode, cond.m_nLeftCoordRef, &chara)) return false;
                return CompareCond(cond, left, operand, 0, -kCoordMax, kCoordMax, 4);
            }
            const StatusField f = CharaStatusField(*c, status, cond.m_nVarIndex);
            int32_t reference = 0;
            if (status == STATUS_HP) reference = c->m_Def.m_nMaxHP;
            if (status == STATUS_SP) reference = c->m_Def.m_nMaxSP;
            // Power and score allow negatives, yet a percent operand for them is clamped from 0.
            const int32_t lo = (status == STATUS_POWER || status == STATUS_GETSC) ? 0 : f.lo;
            return CompareCond(cond, f.Read(), operand, reference, lo, f.hi, f.width);
        }
        case 1: {
            bool ok;
            // The left variable's index is the condition's m_nVarIndex; an unknown kind fails.
            const int32_t& v = Variable(cond.m_nLeftVarKind, cond.m_nVarIndex, ok);
            if (!ok) return false;
            return CompareCond(cond, v, operand, 0, -kValueMax, kValueMax, 4);
        }
        case 2:
            if (!flowVars) return false;
            // Flow variables 1 and 2 compare with the full 32-bit rules; any other number fails.
            if (cond.m_nLeftFlowVar == 1) return TestStatusCondValue(cond, flowVars[0], operand);
            if (cond.m_nLeftFlowVar == 2) return TestStatusCondValue(cond, flowVars[1], operand);
            return false;
        default: return false;
    }
}

// ---------------------------------------------------------------------------
// The status operation

void ReportStatusOpFailure(const cEdFlowCmd& cmd) {
    // Parameter 24 gates this like Report; fv[0] = 2 marks failure and fv[1] is cleared.
    if (!Param(cmd, 24)) return;
    if (int32_t* fv = CurrentFlowVars()) {
        fv[0] = 2;
        fv[1] = 0;
    }
}

namespace {

// Operator and percent of a 32-bit field, then the report.
void ApplyToInt(const cEdFlowCmd& cmd, int32_t& field, int32_t operand, int32_t lo, int32_t hi) {
    const int32_t old = field;
    // The low byte of parameter 16 is the percent flag; parameter 6 picks the operator, applied
    // within lo..hi.
    if (Param(cmd, 16) & 0xFF) operand = PercentOf(field, operand, 1);
    ApplyParamOp(field, operand, Param(cmd, 6), lo, hi);
    // The change is a wrapping subtraction, so even an extreme jump reports without overflow.
    Report(cmd, WrapAdd(field, -old));
}

// An 8- or 16-bit field: the operand cut to its width, the percentage of
// the current value in that width, the report of the sign-extended values.
template <class T>
void ApplyToNarrow(const cEdFlowCmd& cmd, T& field, int32_t operand, int32_t lo, int32_t hi) {
    const T old = field;
    // The operand is cut to the field's width first, e.g. 300 stored in an int8_t becomes 44.
    T o = static_cast<T>(operand);
    if (Param(cmd, 16) & 0xFF) o = static_cast<T>(sizeof(T) == 1 ? PercentOfByte(field, o, 1) : PercentOfShort(field, o, 1));
    if constexpr (sizeof(T) == 1)
        ApplyStatusOpByte(field, o, Param(cmd, 6), lo, hi);
    else
        ApplyStatusOpShort(field, o, Param(cmd, 6), lo, hi);
    // Both values widen to int before subtracting, so an int8_t going from 10 to -5 reports -15.
    Report(cmd, field - old);
}

// HP or SP: a working copy, the report, then the chara's own change.
void ApplyToGauge(const cEdFlowCmd& cmd, cChara& c, bool hp, int32_t operand) {
    const int32_t current = hp ? c.m_nHP : c.m_nSP;
    const int32_t max = hp ? c.m_Def.m_nMaxHP : c.m_Def.m_nMaxSP;
    int32_t copy = current;
    // Parameter 17 picks the operand: 0 as given, 1 a percentage of the maximum, 2 a percentage of
    // the current value. Any other mode leaves the copy as it was, so the change is 0.
    const int mode = Param(cmd, 17);
    if (mode >= 0 && mode <= 2) {
        if (mode == 1) operand = PercentOf(max, operand, 0);
        if (mode == 2) operand = PercentOf(current, operand, 0);
        // The copy is clamped to 0..kValueMax, not to the maximum; AddHP and AddSP apply the
        // change themselves.
        ApplyParamOp(copy, operand, Param(cmd, 6), 0, kValueMax);
    }
    // E.g. current 40 and a result of 70 give a change of 30, which is reported and then passed on
    // with parameter 18.
    const int32_t diff = WrapAdd(copy, -current);
    Report(cmd, diff);
    if (hp)
        AddHP(c, diff, 1, Param(cmd, 18));
    else
        AddSP(c, diff, Param(cmd, 18));
}

void OperateOnSystem(const cEdFlowCmd& cmd, int index, int32_t operand) {
    // An index outside the table is ignored with no report.
    if (index < 0 || index >= SYSTEM_VALUE_COUNT) return;
    // Unlimited lives cannot be changed; that counts as a failure.
    if (index == SYSVAL_LIFE && LivesUnlimited()) {
        ReportStatusOpFailure(cmd);
        return;
    }
    const StatusField f = SystemValueField(index);
    // System values are written through a 32-bit pointer.
    ApplyToInt(cmd, *static_cast<int32_t*>(f.p), operand, f.lo, f.hi);
    cScenePlay* scene = PlayScene();
    // A changed scroll speed is pushed to its scroll axis at once, together with the stage's
    // auto-scroll flag.
    if (index == SYSVAL_SCROLLX) scene->m_ScrollX.SetAutoScroll(g_Stage.m_bAutoScrollX, g_Stage.m_nAutoScrollSpeedX);
    if (index == SYSVAL_SCROLLY) scene->m_ScrollY.SetAutoScroll(g_Stage.m_bAutoScrollY, g_Stage.m_nAutoScrollSpeedY);
}

void OperateOnChara(const cEdFlowCmd& cmd, cChara& self, cChara& c, int32_t operand) {
    const int status = Param(cmd, 4);
    cScenePlay* scene = PlayScene();
    switch (status) {
        case STATUS_HP:
        case STATUS_SP:
            ApplyToGauge(cmd, c, status == STATUS_HP, operand);
            // HP at or below 0 on a chara other than the executing one sets the scene's
            // pending-death flag; the executing chara is left out.
            if (status == STATUS_HP && &c != &self && c.m_nHP <= 0) scene->m_bDeathPending = 1;
            return;
        case STATUS_MAXHP:
            ApplyToInt(cmd, c.m_Def.m_nMaxHP, operand, 0, kValueMax);
            // Lowering max HP trims the current HP, which may itself now be 0 or less.
            if (c.m_nHP > c.m_Def.m_nMaxHP) c.m_nHP = c.m_Def.m_nMaxHP;
            if (&c != &self && c.m_nHP <= 0) scene->m_bDeathPending = 1;
            return;
        case STATUS_MAXSP:
            ApplyToInt(cmd, c.m_Def.m_nMaxSP, operand, 0, kValueMax);
            // Lowering max SP trims the current SP the same way.
            if (c.m_nSP > c.m_Def.m_nMaxSP) c.m_nSP = c.m_Def.m_nMaxSP;
            return;
        case STATUS_X:
        case STATUS_Y: {
            // From the screen centre, whatever the modes say.
            int32_t v = status == STATUS_X ? CentreX(c) : CentreY(c);
            ApplyToInt(cmd, v, operand, -kCoordMax, kCoordMax);
            // The new value is a target in the mode of parameter 20, with parameter 22 as the Y
            // anchor.
            const bool moved = status == STATUS_X ? SetCharaX(v, c, Param(cmd, 20)) : SetCharaY(v, c, Param(cmd, 20), Param(cmd, 22));
            // A failed warp only overwrites fv[0] with 2; fv[1] keeps the change ApplyToInt
            // reported.
            if (!moved && Param(cmd, 24))
                if (int32_t* fv = CurrentFlowVars()) fv[0] = 2;
            return;
        }
        default: break;
    }
    // Sight can only be changed on player charas.
    if (status == STATUS_SIGHT && !IsPlayerChara(c)) {
        ReportStatusOpFailure(cmd);
        return;
    }
    const StatusField f = CharaStatusField(c, status, Param(cmd, 2));
    // A status without a field is skipped with no report.
    if (!f.p) return;
    if (f.width == 1) {
        ApplyToNarrow(cmd, *static_cast<int8_t*>(f.p), operand, f.lo, f.hi);
        if (status == STATUS_SIGHT) {
            // A sight change recomputes the light radius from the new range and rebuilds the
            // scene's light mask.
            c.m_nLightRadius = cChara::UnitToDot(c.m_Def.m_nViewRange);
            BuildLightMask(*scene, scene->m_LightMask, scene->m_LightHole);
        }
    } else if (f.width == 2) {
        ApplyToNarrow(cmd, *static_cast<int16_t*>(f.p), operand, f.lo, f.hi);
        // A friction change refreshes the per-frame friction at once.
        if (status == STATUS_STOP) c.m_dFriction = cChara::SpeedPerFrame(c.m_Def.m_nFriction);
    } else {
        ApplyToInt(cmd, *static_cast<int32_t*>(f.p), operand, f.lo, f.hi);
    }
}

}  // namespace

void DoStatusOp(cChara& chara, const cEdFlowCmd& cmd, int32_t* flowVars) {
    // The operand.
    const OperandSpec s{Param(cmd, 7),  Param(cmd, 8),  Param(cmd, 9),  Param(cmd, 10), Param(cmd, 13), Param(cmd, 14),
                        Param(cmd, 11), Param(cmd, 12), Param(cmd, 15), Param(cmd, 21), Param(cmd, 23)};
    int32_t operand = 0;
    // A failed operand read is reported and nothing is changed.
    if (!ReadOperand(s, chara, flowVars, false, operand)) {
        ReportStatusOpFailure(cmd);
        return;
    }
    // The target.
    switch (Param(cmd, 0)) {
        case 1: {
            bool ok;
            int32_t& v = Variable(Param(cmd, 1), Param(cmd, 2), ok);
            // An unknown variable kind is ignored without a report.
            if (ok) ApplyToInt(cmd, v, operand, -kValueMax, kValueMax);
            return;
        }
        case 2: {
            if (!flowVars) {
                ReportStatusOpFailure(cmd);
                return;
            }
            const int n = Param(cmd, 5);
            // Flow variable numbers other than 1 and 2 are ignored.
            if (n == 1 || n == 2) ApplyToInt(cmd, flowVars[n - 1], operand, -kValueMax, kValueMax);
            return;
        }
        case 0: {
            const int subject = Param(cmd, 3);
            if (subject == SUBJ_SYSTEM) {
                OperateOnSystem(cmd, Param(cmd, 4), operand);
                return;
            }
            cChara* c = SubjectChara(chara, subject);
            // With parameter 19 set, an invincible chara is skipped and reported as a failure.
            if (!c || (Param(cmd, 19) && c->m_Def.m_nInvincible)) {
                ReportStatusOpFailure(cmd);
                return;
            }
            OperateOnChara(cmd, chara, *c, operand);
            return;
        }
        default: return;
    }
}
