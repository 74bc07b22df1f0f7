/*
 * Changes a flow command's parameters by "arrange" records before the command runs. ApplyArrange
 * reads the current value through the kind's getter, takes an operand from common, stage, chara or
 * flow variables, and combines the two with ApplyParamOp. The range comes from the kind's row in
 * ArrangeParamTable, or from the shot formation or trajectory tables. It then checks any index the
 * new value names and writes it back through the setter. The getter and setter tables are built at
 * compile time from kPairs, and each locator maps a row number to a field of the command's
 * parameter vector, movement part or shot part. BuildArrangeParamTable must have filled the ranges
 * before any record is applied.
 */
#include "engine/arrange.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "engine/param_op.h"
#include "engine/status_fields.h"
#include "saved/game_progress.h"
#include "platform/cp932.h"
#include "play/chara.h"
#include "play/chara_player.h"
#include "play/scene_play.h"
#include "records/common_palette.h"
#include "records/database.h"
#include "records/ed_flow.h"
#include "records/ed_move.h"
#include "records/ed_shot.h"
#include "records/stage.h"

// ArrangeParamTable is built with the other global objects (play/globals.cpp)
// and filled by the start-up (BuildArrangeParamTable).

namespace {

// Upper bound for the open-ended rows, such as the formation-specific and trajectory-specific
// rows.
constexpr int32_t kIntMax = 2147483647;

// One row of a kind's descriptor list: a UTF-8 label and the bounds handed to ApplyParamOp.
struct Row {
    const char* label;
    int32_t min, max;
};

// Replaces the kind's list with the rows in order, so a row's position here is the row number that
// the getters, setters and ApplyArrange use.
void Fill(int kind, std::initializer_list<Row> rows) {
    cCheckedVector<cArrangeParam>& list = ArrangeParamKindAt(kind);
    list.clear();
    for (const Row& r : rows) list.push_back(SetArrangeParam(r.label, r.min, r.max));
}

// Where a row lives: a field and its width, or nothing.
struct Slot {
    // A null p with missing false makes the getter leave its output untouched and the setter write
    // nothing, while both still report success.
    void* p = nullptr;
    int width = 4;
    // When set, GetVia and SetVia return false, which makes ApplyArrange drop the record.
    bool missing = false;  // the command lacks the row's part
};

// The width comes from the field's type, so an int16_t field is read and written as 2 bytes and an
// int32_t field as 4 bytes.
template <class T>
Slot At(T& field) {
    return Slot{&field, static_cast<int>(sizeof(T)), false};
}

Slot Missing() { return Slot{nullptr, 4, true}; }

// Element n of the parameter vector, through the checked access.
Slot ParamSlot(cEdFlowCmd& cmd, int n) {
    // An index inside the vector gives that element.
    auto& v = cmd.m_vecParam;
    if (n >= 0 && n < static_cast<int>(v.size())) return At(v[n]);
    // An index outside the vector is reported, and the element at 0 stands in for it. For example,
    // n = 5 on a vector of 3 gives the slot of v[0]. On an empty vector the result is an empty
    // slot.
    ReportBadIndex("V", n, static_cast<long long>(v.size()), sizeof(int32_t));
    return v.empty() ? Slot{} : At(v[0]);
}

// A row of the parameter vector chosen from a list of parameter numbers.
Slot ParamOfList(cEdFlowCmd& cmd, int index, std::initializer_list<int> params) {
    // A row past the list gives an empty slot, which succeeds with no effect.
    if (index < 0 || index >= static_cast<int>(params.size())) return Slot{};
    return ParamSlot(cmd, params.begin()[index]);
}

// A row of the movement part from the group's list of fields.
using MoveField = int16_t cEdMove::*;
Slot MoveSlot(int index, cEdFlowCmd& cmd, std::initializer_list<MoveField> fields) {
    // A command without a movement part fails outright, unlike a row past the list, which only
    // does nothing.
    if (!cmd.m_spMove) return Missing();
    if (index < 0 || index >= static_cast<int>(fields.size())) return Slot{};
    return At((*cmd.m_spMove).*(fields.begin()[index]));
}

// The field order gives the row order of kinds 2 and 5 in BuildArrangeParamTable.
Slot MoveStraightSlot(int i, cEdFlowCmd& c) {
    return MoveSlot(i, c, {&cEdMove::m_nTargetX, &cEdMove::m_nTargetXDot, &cEdMove::m_nTargetY, &cEdMove::m_nTargetYDot,
                           &cEdMove::m_nAngle, &cEdMove::m_nAngleStep});
}
// The field order gives kind 6's row order.
Slot MoveHomingSlot(int i, cEdFlowCmd& c) {
    return MoveSlot(i, c, {&cEdMove::m_nHoming, &cEdMove::m_nHomingStep, &cEdMove::m_nTargetX, &cEdMove::m_nTargetXDot,
                           &cEdMove::m_nTargetY, &cEdMove::m_nTargetYDot});
}
// The field order gives kind 20's row order.
Slot WarpSlot(int i, cEdFlowCmd& c) {
    return MoveSlot(i, c, {&cEdMove::m_nDistance, &cEdMove::m_nDistanceStep, &cEdMove::m_nTargetX, &cEdMove::m_nTargetY,
                           &cEdMove::m_nTargetXDot, &cEdMove::m_nTargetYDot});
}

// Only row 0 exists: the command's own sound.
Slot SoundSlot(int index, cEdFlowCmd& cmd) { return index == 0 ? At(cmd.m_nSound) : Slot{}; }

// Rows of the shot-part kinds in the shot's arrange numbering: the
// command's own sound at SHOT_ARR_SOUND, the summoned definition at
// kSummonEntry.
constexpr int kSummonEntry = -1;
// Kind 11 uses the shot numbering unchanged, one entry for each of its 32 rows.
constexpr int kShotRows[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
// The seven rows of kind 12, in that kind's descriptor order.
constexpr int kSwordRows[] = {SHOT_ARR_SIDE, SHOT_ARR_Z, SHOT_ARR_POWER, SHOT_ARR_IMPACT, SHOT_ARR_EFFECT, SHOT_ARR_ITEM,
                              SHOT_ARR_SOUND};
// The eight rows of kind 13. Row 0 is the summoned block, which is not part of the shot arrange
// numbering.
constexpr int kSummonBlockRows[] = {kSummonEntry,  SHOT_ARR_FORMATION1, SHOT_ARR_FORMATION2, SHOT_ARR_FORMATION3,
                                    SHOT_ARR_COUNT, SHOT_ARR_OFFSET_X,  SHOT_ARR_OFFSET_Y,   SHOT_ARR_SOUND};
// The ten rows of kind 14.
constexpr int kSummonCharaRows[] = {kSummonEntry,        SHOT_ARR_RANGE,      SHOT_ARR_SIDE,  SHOT_ARR_FORMATION1,
                                    SHOT_ARR_FORMATION2, SHOT_ARR_FORMATION3, SHOT_ARR_COUNT, SHOT_ARR_OFFSET_X,
                                    SHOT_ARR_OFFSET_Y,   SHOT_ARR_SOUND};
// The nine rows of kind 15.
constexpr int kSummonItemRows[] = {kSummonEntry,        SHOT_ARR_RANGE, SHOT_ARR_FORMATION1, SHOT_ARR_FORMATION2,
                                   SHOT_ARR_FORMATION3, SHOT_ARR_COUNT, SHOT_ARR_OFFSET_X,   SHOT_ARR_OFFSET_Y,
                                   SHOT_ARR_SOUND};

// Reads (out non-null) or writes the row; false when the shot part is
// missing.
template <size_t N>
bool ShotRow(const int (&rows)[N], int index, cEdFlowCmd& cmd, int32_t* out, int32_t value) {
    // A row past the table succeeds with no effect.
    if (index < 0 || index >= static_cast<int>(N)) return true;
    const int n = rows[index];
    // The sound row is handled before the shot part is checked, so it still works on a command
    // without one. Written values are cut to int16_t.
    if (n == SHOT_ARR_SOUND) {
        if (out)
            *out = cmd.m_nSound;
        else
            cmd.m_nSound = static_cast<int16_t>(value);
        return true;
    }
    // A command without a shot part fails, and ApplyArrange drops the record.
    if (!cmd.m_spShot) return false;
    cEdShot& shot = *cmd.m_spShot;
    if (n == kSummonEntry) {
        if (out)
            *out = shot.m_nSummonEntry;
        else
            shot.m_nSummonEntry = static_cast<int16_t>(value);
        return true;
    }
    if (out) {
        // v is seeded with the current *out before the call.
        int v = *out;
        GetShotArrangeValue(shot, n, v);
        *out = v;
    } else {
        SetShotArrangeValue(shot, n, value);
    }
    return true;
}

// Kind 22's rows. Row 0 is parameter 5 when parameter 0 holds 2, and parameter 2 otherwise. Rows 1
// to 3 are parameters 8 to 10. Row 4 is parameter 15 when parameter 7 holds 4, and parameter 12
// otherwise.
Slot StatusOpSlot(int index, cEdFlowCmd& cmd) {
    switch (index) {
        case 0: return ParamSlot(cmd, ParamSlot(cmd, 0).p && *static_cast<int32_t*>(ParamSlot(cmd, 0).p) == 2 ? 5 : 2);
        case 1: return ParamSlot(cmd, 8);
        case 2: return ParamSlot(cmd, 9);
        case 3: return ParamSlot(cmd, 10);
        case 4: return ParamSlot(cmd, ParamSlot(cmd, 7).p && *static_cast<int32_t*>(ParamSlot(cmd, 7).p) == 4 ? 15 : 12);
        default: return Slot{};
    }
}

// Each list maps a row number to a parameter number. For example, MessageSlot row 0 is parameter
// 13 and row 1 is parameter 1. Kinds: StageClear 17, Message 19, SetTarget 21, Param1 24 and 25,
// ChangeGraphic 26, RunEffect 29, ShowPicture 32, ScreenColor 33, and Param0 30, 31 and 34 to 36.
Slot StageClearSlot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {1, 6, 7, 3, 4}); }
Slot MessageSlot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {13, 1, 2, 3, 4}); }
Slot SetTargetSlot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {2, 10, 13}); }
Slot Param1Slot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {1}); }
Slot ChangeGraphicSlot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {1, 2}); }
Slot RunEffectSlot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {0, 2, 3, 4, 5, 7}); }
Slot ShowPictureSlot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {0, 17, 2, 3, 4, 5, 7, 9}); }
Slot ScreenColorSlot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {0, 1, 2, 3}); }
Slot Param0Slot(int i, cEdFlowCmd& c) { return ParamOfList(c, i, {0}); }

template <Slot (*Locate)(int, cEdFlowCmd&)>
bool GetVia(int32_t& out, int index, cEdFlowCmd& cmd) {
    // A missing part fails. An empty slot succeeds with out unchanged. Otherwise the field is read
    // at its own width.
    const Slot s = Locate(index, cmd);
    if (s.missing) return false;
    if (s.p) out = StatusField{s.p, s.width, 0, 0}.Read();
    return true;
}

template <Slot (*Locate)(int, cEdFlowCmd&)>
bool SetVia(int32_t value, int index, cEdFlowCmd& cmd) {
    // Mirrors GetVia: the value is written at the field's own width, so a 2-byte field keeps only
    // its low part.
    const Slot s = Locate(index, cmd);
    if (s.missing) return false;
    if (s.p) StatusField{s.p, s.width, 0, 0}.Write(value);
    return true;
}

// The cast to unsigned turns a negative value into a huge one, so it fails. For example, -1
// becomes 4294967295, which is not below any size.
bool Below(int32_t v, size_t count) { return static_cast<uint32_t>(v) < count; }

// Common (0) or stage (1) variables; another kind is not checked.
bool BelowVariables(int32_t v, int kind) {
    // Stage variables are taken from the current play scene.
    if (kind == 0) return Below(v, g_Progress.m_vecCommonVar.size());
    if (kind == 1) return Below(v, PlayScene()->m_vStageVars.size());
    return true;
}

// Palette list sizes by selector: 0 the common palette, 1 the stage's.
template <class Member, class StageMember>
bool BelowPalette(int32_t v, int selector, Member common, StageMember stage) {
    if (selector == 0) return Below(v, (g_CommonPalette.*common).size());
    if (selector == 1) return Below(v, (g_Stage.*stage).size());
    return true;
}

// Yields 0 for an empty vector. An index outside it is reported and yields element 0.
int32_t ParamValue(cEdFlowCmd& cmd, int n) {
    const Slot s = ParamSlot(cmd, n);
    return s.p ? *static_cast<int32_t*>(s.p) : 0;
}

// The index checks ApplyArrange makes on the new value, after the operation
// and before the write: false when the value must not be written (it names a
// sound, effect, ... the database or the palettes do not have).
bool ArrangeValueValid(int k, int idx, int32_t v, cEdFlowCmd& cmd, const cChara& chara) {
    const cDatabase& db = g_Database;
    // The sound rows of each kind: for example row 14 of kind 11 and row 6 of kind 12. Only the
    // upper end is checked against the sound list.
    const bool sound = (k == 9 && idx == 0) || (k == 10 && idx == 0) || (k == 11 && idx == 14) || (k == 12 && idx == 6) ||
                       (k == 13 && idx == 7) || (k == 14 && idx == 9) || (k == 15 && idx == 8) || (k == 35 && idx == 0);
    if (sound) return Below(v, db.m_vecSound.size());
    // Effect rows of kinds 11, 12 and 29.
    if ((k == 11 && idx == 30) || (k == 12 && idx == 4) || (k == 29 && idx == 0)) return Below(v, db.m_vecEffect.size());
    if (k == 30 && idx == 0) return Below(v, db.m_vecCharaEffect.size());
    if (k == 31 && idx == 0) return Below(v, db.m_vecScrEffect.size());
    if (k == 32 && idx == 0) return Below(v, db.m_vecPicture.size());
    if (k == 36 && idx == 0) return Below(v, db.m_vecBgm.size());
    // The graphic row of kind 26 is checked against the character-exception bitmap list when
    // parameter 0 is 4, and against at most 119 otherwise.
    if (k == 26 && idx == 0) return ParamValue(cmd, 0) == 4 ? Below(v, db.m_vecBmpCharaExc.size()) : v <= 119;
    // Item rows. The shot's item source picks the list: 0 rejects every value, 1 uses the common
    // palette, 2 uses the stage's palette, and any other source passes.
    if ((k == 11 && idx == 31) || (k == 12 && idx == 5)) {
        switch (cmd.m_spShot->m_nItemSource) {
            case 0: return false;
            case 1: return Below(v, g_CommonPalette.m_vecItemPalette.size());
            case 2: return Below(v, g_Stage.m_vecItemPalette.size());
            default: return true;
        }
    }
    // The summoned entry of kinds 13 to 15 is checked against the block, chara or item palette
    // that the shot's summon source selects.
    if ((k == 13 || k == 14 || k == 15) && idx == 0) {
        const int sel = cmd.m_spShot->m_nSummonSource;
        if (k == 13) return BelowPalette(v, sel, &cCommonPalette::m_vecBlockPalette, &cStage::m_vecBlockPalette);
        if (k == 14) return BelowPalette(v, sel, &cCommonPalette::m_vecCharaPalette, &cStage::m_vecCharaPalette);
        return BelowPalette(v, sel, &cCommonPalette::m_vecItemPalette, &cStage::m_vecItemPalette);
    }
    if (k == 25 && idx == 0)
        return BelowPalette(v, ParamValue(cmd, 0), &cCommonPalette::m_vecItemPalette, &cStage::m_vecItemPalette);
    if (k == 22 && (idx == 0 || idx == 4)) {
        // The variable of the left-hand (0) or right-hand (4) side.
        const bool left = idx == 0;
        // The left side takes its variable kind from parameter 0 and its scope from parameter 1.
        // The right side takes them from parameter 7 minus 2 and from parameter 11. For example, a
        // right-hand parameter 7 of 3 gives kind 1.
        const int kind = ParamValue(cmd, left ? 0 : 7) - (left ? 0 : 2);
        switch (kind) {
            case 0:
                // For chara variables, the check is skipped when parameter 3 (13 on the right) is
                // 5 or parameter 4 (14) is non-zero.
                if (ParamValue(cmd, left ? 3 : 13) == 5 || ParamValue(cmd, left ? 4 : 14) != 0) return true;
                return Below(v, chara.m_vVars.size());
            case 1: return BelowVariables(v, ParamValue(cmd, left ? 1 : 11));
            // Kind 2 only caps the value at 2.
            case 2: return v <= 2;
            default: return true;
        }
    }
    return true;
}

// The range of a formation- or trajectory-specific row of the command's
// shot part; false when its kind is outside the parameter table. Rows of
// other kinds keep the descriptor's range.
bool ShotParamRange(int k, int idx, const cEdFlowCmd& cmd, int32_t& min, int32_t& max) {
    // Each kind's three formation rows begin at the row kept in first, and the three trajectory
    // rows of kind 11 are rows 16 to 18. For example, formation 2 with kind 14 row 4 reads
    // ShotFormationParams[2 * 3 + 1], entry 7.
    int first = -1;
    if (k == 11 && idx >= 2 && idx <= 4) first = 2;
    if (k == 13 && idx >= 1 && idx <= 3) first = 1;
    if (k == 14 && idx >= 3 && idx <= 5) first = 3;
    if (k == 15 && idx >= 2 && idx <= 4) first = 2;
    const cParamInfo* info = nullptr;
    if (first >= 0) {
        // The formation is read as an unsigned byte, so -1 becomes 255 and fails the table check.
        const uint32_t kind = static_cast<uint8_t>(cmd.m_spShot->m_nFormation);
        if (kind >= SHOT_FORMATION_COUNT) return false;
        info = &ShotFormationParams[kind * 3 + (idx - first)];
    } else if (k == 11 && idx >= 16 && idx <= 18) {
        const uint32_t kind = static_cast<uint8_t>(cmd.m_spShot->m_nTrajectory);
        if (kind >= SHOT_TRAJECTORY_COUNT) return false;
        info = &ShotTrajectoryParams[kind * 3 + (idx - 16)];
    }
    if (info) {
        min = info->nMin;
        max = info->nMax;
    }
    // When neither table applies, min and max keep the descriptor's values.
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------

cCheckedVector<cArrangeParam>& ArrangeParamKindAt(long long kind) { return ArrangeParamTable.at(kind); }
// Both lookups go through the checked at() of the table and of the row list.
cArrangeParam& ArrangeParamAt(cCheckedVector<cArrangeParam>& list, long long index) { return list.at(index); }

cArrangeParam SetArrangeParam(const char* utf8Label, int32_t min, int32_t max) {
    // Labels are stored as CP932 converted from the UTF-8 literals.
    return cArrangeParam{platform::Utf8ToCp932(utf8Label), min, max};
}

void DestroyArrangeParamTable() { ArrangeParamTable.clear(); }

void BuildArrangeParamTable() {
    // Every kind first gets an empty list. Only the kinds filled below get rows, and each kind's
    // row order must match its locator or row table above.
    ArrangeParamTable.assign(kArrangeKinds, cCheckedVector<cArrangeParam>());
    Fill(2, {{"目標X", -16383, 16383}, {"目標X(dot)", -640, 640}, {"目標Y", -16383, 16383}, {"目標Y(dot)", -640, 640},
             {"角度", -7200, 7200}, {"分身値による増加角度", -7200, 7200}});
    Fill(5, {{"目標のズレX(bl)", -640, 640}, {"目標Xのズレ(dot)", -640, 640}, {"目標Yのズレ(bl)", -640, 640},
             {"目標Yのズレ(dot)", -640, 640}, {"角度", -7200, 7200}, {"分身値による増加角度", -7200, 7200}});
    Fill(6, {{"誘導性能の悪さ", 0, 10}, {"分身値による増加誘導性能の悪さ", 0, 10}, {"目標Xのズレ(bl)", -640, 640},
             {"目標Xのズレ(dot)", -640, 640}, {"目標Yのズレ(bl)", -640, 640}, {"目標Yのズレ(dot)", -640, 640}});
    Fill(9, {{"効果音", 1, 9999}});
    Fill(10, {{"効果音", 1, 9999}});
    // The 32 rows here match the identity entries of kShotRows. Rows 2 to 4 and 16 to 18 have
    // their ranges replaced by ShotParamRange.
    Fill(11, {{"グラフィック", 1, 120},
              {"Z座標", 0, 7},
              {"フォーメーション固有1", 0, kIntMax},
              {"フォーメーション固有2", 0, kIntMax},
              {"フォーメーション固有3", 0, kIntMax},
              {"発射数", 1, 127},
              {"発射数に対する分身数", 0, 20},
              {"角度のズレ", -7200, 7200},
              {"分身値による角度のズレ", -7200, 7200},
              {"分散角度", 0, 180},
              {"発射位置のズレX(dot)", -640, 640},
              {"分身値による発射位置のズレX(dot)", -640, 640},
              {"発射位置のズレY(dot)", -640, 640},
              {"分身値による発射位置のズレY(dot)", -640, 640},
              {"効果音", 1, 9999},
              {"勢力", 0, 7},
              {"移動タイプ固有1", 0, kIntMax},
              {"移動タイプ固有2", 0, kIntMax},
              {"移動タイプ固有3", 0, kIntMax},
              {"速度", -200, 200},
              {"分身値による増加速度", -200, 200},
              {"加速度", -200, 200},
              {"分身値による増加加速度", -200, 200},
              {"飛距離(hbl)", 0, 64},
              {"分身値による増加飛距離", -40, 40},
              {"存在時間(1/10s)", 1, 999},
              {"分身値よる増加存在時間", -99, 99},
              {"消滅値", 1, 9},
              {"威力", -999999, 999999},
              {"衝撃", -20, 20},
              {"エフェクト", 1, 999},
              {"取得アイテム", 1, 9999}});
    // The order matches kSwordRows.
    Fill(12, {{"勢力", 0, 7}, {"Z座標", 0, 7}, {"威力", -999999, 999999}, {"衝撃", -20, 20}, {"エフェクト", 1, 999},
              {"取得アイテム", 1, 9999}, {"効果音", 1, 9999}});
    Fill(13, {{"ブロック", 1, 9999}, {"フォーメーション固有1", 0, kIntMax}, {"フォーメーション固有2", 0, kIntMax},
              {"フォーメーション固有3", 0, kIntMax}, {"数", 1, 127}, {"召喚位置のズレX(dot)", -640, 640},
              {"召喚位置のズレY(dot)", -640, 640}, {"効果音", 1, 9999}});
    Fill(14, {{"キャラ", 1, 9999}, {"存在時間(1/10s)", 1, 9999}, {"勢力", 0, 7}, {"フォーメーション固有1", 0, kIntMax},
              {"フォーメーション固有2", 0, kIntMax}, {"フォーメーション固有3", 0, kIntMax}, {"数", 1, 127},
              {"召喚位置のズレX(dot)", -640, 640}, {"召喚位置のズレY(dot)", -640, 640}, {"効果音", 1, 9999}});
    Fill(15, {{"アイテム", 1, 9999}, {"存在時間(1/10s)", 1, 9999}, {"フォーメーション固有1", 0, kIntMax},
              {"フォーメーション固有2", 0, kIntMax}, {"フォーメーション固有3", 0, kIntMax}, {"数", 1, 127},
              {"召喚位置のズレX(dot)", -640, 640}, {"召喚位置のズレY(dot)", -640, 640}, {"効果音", 1, 9999}});
    // Kind 17. Its five rows follow StageClearSlot's parameter list.
    Fill(17, {{"次のステージの番号", 1, 99}, {"次のステージの初期位置X(bl)", 0, 999}, {"次のステージの初期位置Y(bl)", 0, 999},
              {"クリア後のワールドマップの位置X", 0, 999}, {"クリア後のワールドマップの位置Y", 0, 999}});
    Fill(19, {{"メッセージID", 0, 999}, {"座標X", 0, 16383}, {"座標Y", 0, 16383}, {"表示位置のズレX(dot)", -999, 999},
              {"表示位置のズレY(dot)", -999, 999}});
    Fill(20, {{"距離(hbl)", 0, 64}, {"分身値による増加距離(hbl)", -40, 40}, {"目標X", -16383, 16383}, {"目標Y", -16383, 16383},
              {"目標Xのズレ(dot)", -640, 640}, {"目標Yのズレ(dot)", -640, 640}});
    Fill(21, {{"対象勢力", 0, 7}, {"対象キャラID", 0, 99}, {"キャラ変数と比較する数値", -999999, 999999}});
    // Kind 22's rows 0 and 4 are variable indexes, which ArrangeValueValid checks after the
    // operation.
    Fill(22, {{"変数（左辺）", 1, 999}, {"定数", -999999, 999999}, {"乱数の最小値", -999999, 999999},
              {"乱数の最大値", -999999, 999999}, {"変数（右辺）", 1, 999}});
    Fill(24, {{"対象勢力", 0, 7}});
    Fill(25, {{"アイテム", 1, 9999}});
    Fill(26, {{"グラフィック", 1, 999}, {"ズレ", -999, 999}});
    Fill(29, {{"エフェクト", 1, 999}, {"座標X", 0, 16383}, {"座標Y", 0, 16383}, {"表示位置のズレX(dot)", -999, 999},
              {"表示位置のズレY(dot)", -999, 999}, {"拡大率(%)", 1, 1000}});
    Fill(30, {{"キャラエフェクト", 1, 999}});
    Fill(31, {{"画面エフェクト", 1, 999}});
    Fill(32, {{"ピクチャー", 1, 9999}, {"ピクチャーID", 0, 999}, {"座標X", 0, 16383}, {"座標Y", 0, 16383},
              {"表示位置のズレX(dot)", -999, 999}, {"表示位置のズレY(dot)", -999, 999}, {"拡大率(%)", 1, 1000},
              {"縦の拡大率(%)", 1, 1000}});
    Fill(33, {{"R", 0, 255}, {"G", 0, 255}, {"B", 0, 255}, {"%", 0, 100}});
    Fill(34, {{"背景番号", 1, 8}});
    Fill(35, {{"効果音", 1, 9999}});
    Fill(36, {{"BGM", 1, 999}});
}

// These succeed without reading or writing, so kinds 3, 4 and 7 pass ApplyArrange's setter and
// getter checks.
bool ArrangeGetNothing(int32_t&, int, cEdFlowCmd&) { return true; }
bool ArrangeSetNothing(int32_t, int, cEdFlowCmd&) { return true; }
bool ArrangeGetMoveStraight(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<MoveStraightSlot>(o, i, c); }
bool ArrangeSetMoveStraight(int32_t v, int i, cEdFlowCmd& c) { return SetVia<MoveStraightSlot>(v, i, c); }
// The charge kind uses the same field order as straight movement.
bool ArrangeGetMoveCharge(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<MoveStraightSlot>(o, i, c); }
bool ArrangeSetMoveCharge(int32_t v, int i, cEdFlowCmd& c) { return SetVia<MoveStraightSlot>(v, i, c); }
bool ArrangeGetMoveHoming(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<MoveHomingSlot>(o, i, c); }
bool ArrangeSetMoveHoming(int32_t v, int i, cEdFlowCmd& c) { return SetVia<MoveHomingSlot>(v, i, c); }
bool ArrangeGetSound(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<SoundSlot>(o, i, c); }
bool ArrangeSetSound(int32_t v, int i, cEdFlowCmd& c) { return SetVia<SoundSlot>(v, i, c); }
bool ArrangeGetSword(int32_t& o, int i, cEdFlowCmd& c) { return ShotRow(kSwordRows, i, c, &o, 0); }
bool ArrangeSetSword(int32_t v, int i, cEdFlowCmd& c) { return ShotRow(kSwordRows, i, c, nullptr, v); }
bool ArrangeGetSummonBlock(int32_t& o, int i, cEdFlowCmd& c) { return ShotRow(kSummonBlockRows, i, c, &o, 0); }
bool ArrangeSetSummonBlock(int32_t v, int i, cEdFlowCmd& c) { return ShotRow(kSummonBlockRows, i, c, nullptr, v); }
bool ArrangeGetSummonChara(int32_t& o, int i, cEdFlowCmd& c) { return ShotRow(kSummonCharaRows, i, c, &o, 0); }
bool ArrangeSetSummonChara(int32_t v, int i, cEdFlowCmd& c) { return ShotRow(kSummonCharaRows, i, c, nullptr, v); }
bool ArrangeGetSummonItem(int32_t& o, int i, cEdFlowCmd& c) { return ShotRow(kSummonItemRows, i, c, &o, 0); }
bool ArrangeSetSummonItem(int32_t v, int i, cEdFlowCmd& c) { return ShotRow(kSummonItemRows, i, c, nullptr, v); }
bool ArrangeGetShot(int32_t& o, int i, cEdFlowCmd& c) { return ShotRow(kShotRows, i, c, &o, 0); }
bool ArrangeSetShot(int32_t v, int i, cEdFlowCmd& c) { return ShotRow(kShotRows, i, c, nullptr, v); }
bool ArrangeGetStageClear(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<StageClearSlot>(o, i, c); }
bool ArrangeSetStageClear(int32_t v, int i, cEdFlowCmd& c) { return SetVia<StageClearSlot>(v, i, c); }
bool ArrangeGetMessage(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<MessageSlot>(o, i, c); }
bool ArrangeSetMessage(int32_t v, int i, cEdFlowCmd& c) { return SetVia<MessageSlot>(v, i, c); }
bool ArrangeGetWarp(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<WarpSlot>(o, i, c); }
bool ArrangeSetWarp(int32_t v, int i, cEdFlowCmd& c) { return SetVia<WarpSlot>(v, i, c); }
bool ArrangeGetSetTarget(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<SetTargetSlot>(o, i, c); }
bool ArrangeSetSetTarget(int32_t v, int i, cEdFlowCmd& c) { return SetVia<SetTargetSlot>(v, i, c); }
bool ArrangeGetStatusOp(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<StatusOpSlot>(o, i, c); }
bool ArrangeSetStatusOp(int32_t v, int i, cEdFlowCmd& c) { return SetVia<StatusOpSlot>(v, i, c); }
bool ArrangeGetParam1(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<Param1Slot>(o, i, c); }
bool ArrangeSetParam1(int32_t v, int i, cEdFlowCmd& c) { return SetVia<Param1Slot>(v, i, c); }
bool ArrangeGetChangeGraphic(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<ChangeGraphicSlot>(o, i, c); }
bool ArrangeSetChangeGraphic(int32_t v, int i, cEdFlowCmd& c) { return SetVia<ChangeGraphicSlot>(v, i, c); }
bool ArrangeGetRunEffect(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<RunEffectSlot>(o, i, c); }
bool ArrangeSetRunEffect(int32_t v, int i, cEdFlowCmd& c) { return SetVia<RunEffectSlot>(v, i, c); }
bool ArrangeGetShowPicture(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<ShowPictureSlot>(o, i, c); }
bool ArrangeSetShowPicture(int32_t v, int i, cEdFlowCmd& c) { return SetVia<ShowPictureSlot>(v, i, c); }
bool ArrangeGetScreenColor(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<ScreenColorSlot>(o, i, c); }
bool ArrangeSetScreenColor(int32_t v, int i, cEdFlowCmd& c) { return SetVia<ScreenColorSlot>(v, i, c); }
bool ArrangeGetParam0(int32_t& o, int i, cEdFlowCmd& c) { return GetVia<Param0Slot>(o, i, c); }
bool ArrangeSetParam0(int32_t v, int i, cEdFlowCmd& c) { return SetVia<Param0Slot>(v, i, c); }

namespace {

// The entry for one kind. Null pointers mark a kind with no arrangement.
struct ArrangePair {
    ArrangeGetFn get = nullptr;
    ArrangeSetFn set = nullptr;
};
constexpr ArrangePair kNone{};
constexpr ArrangePair kNothing{ArrangeGetNothing, ArrangeSetNothing};
constexpr ArrangePair kSound{ArrangeGetSound, ArrangeSetSound};
constexpr ArrangePair kParam0{ArrangeGetParam0, ArrangeSetParam0};
constexpr ArrangePair kParam1{ArrangeGetParam1, ArrangeSetParam1};

// The index is the kind, and the trailing comments mark kinds 10, 20 and 30. A kNone entry leaves
// the setter null, so ApplyArrange returns before reading anything.
constexpr ArrangePair kPairs[kArrangeKinds] = {
    kNone, kNone, {ArrangeGetMoveStraight, ArrangeSetMoveStraight}, kNothing, kNothing,
    {ArrangeGetMoveCharge, ArrangeSetMoveCharge}, {ArrangeGetMoveHoming, ArrangeSetMoveHoming}, kNothing, kNone, kSound,
    kSound,  // 10
    {ArrangeGetShot, ArrangeSetShot}, {ArrangeGetSword, ArrangeSetSword}, {ArrangeGetSummonBlock, ArrangeSetSummonBlock},
    {ArrangeGetSummonChara, ArrangeSetSummonChara}, {ArrangeGetSummonItem, ArrangeSetSummonItem}, kNone,
    {ArrangeGetStageClear, ArrangeSetStageClear}, kNone, {ArrangeGetMessage, ArrangeSetMessage},
    {ArrangeGetWarp, ArrangeSetWarp},  // 20
    {ArrangeGetSetTarget, ArrangeSetSetTarget}, {ArrangeGetStatusOp, ArrangeSetStatusOp}, kNone, kParam1, kParam1,
    {ArrangeGetChangeGraphic, ArrangeSetChangeGraphic}, kNone, kNone, {ArrangeGetRunEffect, ArrangeSetRunEffect},
    kParam0,  // 30
    kParam0, {ArrangeGetShowPicture, ArrangeSetShowPicture}, {ArrangeGetScreenColor, ArrangeSetScreenColor}, kParam0,
    kParam0, kParam0, kNone, kNone, kNone};

// Expands the kind-indexed pairs into two plain tables at compile time.
template <size_t... I>
constexpr std::array<ArrangeGetFn, kArrangeKinds> Getters(std::index_sequence<I...>) {
    return {kPairs[I].get...};
}
template <size_t... I>
constexpr std::array<ArrangeSetFn, kArrangeKinds> Setters(std::index_sequence<I...>) {
    return {kPairs[I].set...};
}

}  // namespace

const std::array<ArrangeGetFn, kArrangeKinds> ArrangeGetTable = Getters(std::make_index_sequence<kArrangeKinds>());
const std::array<ArrangeSetFn, kArrangeKinds> ArrangeSetTable = Setters(std::make_index_sequence<kArrangeKinds>());

void ApplyArrange(cEdFlowCmd& cmd, const cArrange& rec, cChara& chara) {
    // The kind of the command; item kinds 2 and up count as kind + 15.
    const int k = cmd.CharaKindEquivalent();
    // A record applies only to its own kind: a kind out of range, or a mismatch with rec.nKind,
    // does nothing.
    if (static_cast<uint32_t>(k) >= kArrangeKinds || rec.nKind != k) return;
    // The current value of the command's parameter (a kind without a setter is not arranged).
    if (!ArrangeSetTable[k]) return;
    int32_t v = 0;
    // A failing getter (a missing movement or shot part) ends the record with the command
    // untouched.
    if (!ArrangeGetTable[k](v, rec.nParam, cmd)) return;
    // The operand.
    int32_t operand = 0;
    const int32_t n = rec.nValue;
    switch (rec.nSource) {
        case 0:
            // Variable indexes start at 1, so 0 and negatives are rejected, as are indexes past
            // the end.
            if (n < 1 || !Below(n, g_Progress.m_vecCommonVar.size())) return;
            operand = g_Progress.m_vecCommonVar[n];
            break;
        case 1: {
            const auto& vars = PlayScene()->m_vStageVars;
            if (n < 1 || !Below(n, vars.size())) return;
            operand = vars[n];
            break;
        }
        case 2:
            if (n < 1 || !Below(n, chara.m_vVars.size())) return;
            operand = chara.m_vVars[n];
            break;
        case 3: {
            const int32_t* fv = PlayScene()->m_lpCurFlowVars;
            // Only flow variables 1 and 2 exist, stored at fv[0] and fv[1]. Without a current
            // flow-variable array the record is dropped.
            if ((n != 1 && n != 2) || !fv) return;
            operand = fv[n - 1];
            break;
        }
        default: return;
    }
    // The range.
    const cArrangeParam& d = ArrangeParamAt(ArrangeParamKindAt(k), rec.nParam);
    int32_t min = d.nMin, max = d.nMax;
    // An out-of-table formation or trajectory on the shot part drops the record.
    if (!ShotParamRange(k, rec.nParam, cmd, min, max)) return;
    // The operation within the range; the value is set when the command takes it.
    ApplyParamOp(v, operand, rec.nOp, min, max);
    // A value naming something that does not exist is discarded, and the old value stays.
    if (!ArrangeValueValid(k, rec.nParam, v, cmd, chara)) return;
    // The setter's result is not checked. The getter already confirmed that the part exists.
    ArrangeSetTable[k](v, rec.nParam, cmd);
}

void ApplyFlowArranges(cEdFlowCmd& cmd, cChara& chara, cFlow* flow) {
    // Records are applied in list order. Each getter reads the command afresh, so a later record
    // works on an earlier record's result.
    if (!flow) return;
    for (const cArrange& rec : flow->m_lstArrange) ApplyArrange(cmd, rec, chara);
}

void ApplyCharaArranges(cEdFlowCmd& cmd, cCharaPlayer& chara) {
    // Applies the chara's own arrange list to the command.
    for (const cArrange& rec : chara.m_lstArrange) ApplyArrange(cmd, rec, chara);
}
