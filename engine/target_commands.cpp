/*
 * Carries out the target-setting, second status operation, vanish and get-item flow commands; the
 * Exec wrappers pass each instance's definition to the matching Do function. Target setting picks
 * a candidate through FindCandidate and filters it with FilterOf's parameters. Vanishing goes
 * through VanishChara and RemoveShot, which flag rather than erase while the hit pass walks the
 * shots, and can report counts through WriteCmdResults. Get-item runs a palette item's commands on
 * the first player, with a depth counter bounding items that give items.
 */
#include "engine/target_commands.h"

#include <memory>
#include <vector>

#include "base/checked_vector.h"
#include "base/log.h"
#include "engine/command_results.h"
#include "engine/conditions.h"
#include "engine/flow.h"
#include "engine/flow_runtime.h"
#include "engine/status_op.h"
#include "play/chara.h"
#include "play/chara_player.h"
#include "play/chara_search.h"
#include "play/item.h"
#include "play/scene_play.h"
#include "play/shot.h"
#include "records/common_palette.h"
#include "records/ed_flow.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// Depth of nested DoGetItem calls, raised only around the item's command run; at kCmdNestingCap
// further items are refused.
int g_nGetItemDepth = 0;

// Values of command parameter 1 for FindCandidate.
enum : int {
    TAKE_FIRST_PLAYER = 0,
    TAKE_SELF,
    TAKE_NEAREST,
    TAKE_FIRST_MATCH,
    TAKE_PARENT,
    TAKE_LAST_CHILD,
    TAKE_MATCHING_CHILD,
    TAKE_OWN_SLOT1,  // .. TAKE_OWN_SLOT1 + 3
};

std::vector<cChara*> GroupList(cScenePlay& scene, int group) {
    // The group list is copied into a vector, so each search works on a snapshot.
    const std::list<cChara*>& l = scene.m_vCharaGroups.at(group);
    return {l.begin(), l.end()};
}

// The sum is taken in 64 bits, so two large edges such as 2147483000 and 2147483600 still average
// without overflow.
int CentreOf(int32_t a, int32_t b) { return static_cast<int>((static_cast<int64_t>(a) + b) / 2); }

TargetFilter FilterOf(const cChara& chara, const cEdFlowCmd& cmd) {
    TargetFilter f;
    // Parameters 5 to 14 fill the filter; the key is the executing chara's own key.
    f.excludeKey = CmdParam(cmd, 5);
    f.key = chara.m_nKey;
    f.excludeInvincible1 = CmdParam(cmd, 6);
    f.excludeInvincible2 = CmdParam(cmd, 7);
    f.excludeBlockCharas = CmdParam(cmd, 8);
    f.byId = CmdParam(cmd, 9);
    f.charaId = static_cast<int8_t>(CmdParam(cmd, 10));
    f.byVariable = CmdParam(cmd, 11);
    f.variable = static_cast<int16_t>(CmdParam(cmd, 12));
    f.value = CmdParam(cmd, 13);
    f.op = CmdParam(cmd, 14);
    return f;
}

cChara* FindCandidate(cChara& chara, const cEdFlowCmd& cmd) {
    cScenePlay& scene = *PlayScene();
    const int what = CmdParam(cmd, 1);
    const int group = CmdParam(cmd, 2);
    const bool anyGroup = CmdParam(cmd, 3) != 0;
    const TargetFilter filter = FilterOf(chara, cmd);
    switch (what) {
        case TAKE_FIRST_PLAYER: return Hero();
        case TAKE_SELF: return &chara;
        case TAKE_NEAREST: {
            const int x = CentreOf(chara.m_nScrLeft, chara.m_nScrRight);
            const int y = CentreOf(chara.m_nScrTop, chara.m_nScrBottom);
            const int mode = CmdParam(cmd, 4);
            if (!anyGroup) return FindNearestTargetChara(x, y, GroupList(scene, group), mode, filter);
            std::vector<cChara*> nearest;
            // Across groups, each non-empty group gives its nearest chara, and the nearest of
            // those winners is chosen with the same filter.
            for (int g = 0; g < cScenePlay::kGroupLists; ++g) {
                if (scene.m_vCharaGroups.at(g).empty()) continue;
                if (cChara* c = FindNearestTargetChara(x, y, GroupList(scene, g), mode, filter)) nearest.push_back(c);
            }
            return FindNearestTargetChara(x, y, nearest, mode, filter);
        }
        case TAKE_FIRST_MATCH:
            if (!anyGroup) return FindTargetChara(GroupList(scene, group), filter);
            // The first match wins in group order.
            for (int g = 0; g < cScenePlay::kGroupLists; ++g)
                if (cChara* c = FindTargetChara(GroupList(scene, g), filter)) return c;
            return nullptr;
        case TAKE_PARENT: return chara.m_lpParent;
        case TAKE_LAST_CHILD:
            // The last referrer of kind 4 in the list is taken.
            for (auto it = chara.m_vReferrers.rbegin(); it != chara.m_vReferrers.rend(); ++it)
                if (it->nKind == 4) return it->lpChara;
            return nullptr;
        case TAKE_MATCHING_CHILD: {
            std::vector<std::pair<cChara*, int>> table;
            for (const CharaLink& l : chara.m_vReferrers) table.emplace_back(l.lpChara, l.nKind);
            return FindTargetCharaById(table, 4, anyGroup, group, filter);
        }
        default:
            // Values past TAKE_OWN_SLOT1 read the chara's own slots 0 to kTargetSlots - 1;
            // anything beyond gives null.
            if (what >= TAKE_OWN_SLOT1 && what < TAKE_OWN_SLOT1 + kTargetSlots) return chara.TargetSlot(what - TAKE_OWN_SLOT1);
            return nullptr;
    }
}

// Vanishing: a computer chara is flagged to go, a player chara loses its HP.
void VanishChara(cChara& c, const cChara& executing) {
    // Only a chara other than the executing one sets the pending-death flag.
    if (IsPlayerChara(c))
        c.m_nHP = 0;
    else
        c.m_bDiesNow = 1;
    if (&c != &executing) PlayScene()->m_bDeathPending = 1;
}

// A shot goes at once, or is flagged while the hit pass walks the shots.
void RemoveShot(cScenePlay& scene, cShot& shot) {
    // While the hit pass runs the shot is only flagged finished; otherwise it is erased at once.
    if (scene.m_bInHitPass) {
        shot.m_bFinished = 1;
        return;
    }
    EraseShot(scene, &shot);
}

}  // namespace

// ---------------------------------------------------------------------------

void DoSetTarget(cChara& chara, const cEdFlowCmd& cmd) {
    const int slot = CmdParam(cmd, 0);
    // The previous occupant is kept to report whether the slot changed.
    const cChara* before = chara.TargetSlot(slot);
    cChara* candidate = FindCandidate(chara, cmd);
    const int mode = CmdParam(cmd, 15);
    // Modes 0 and 1 differ only in the last argument; any other mode leaves the slot as it was.
    if (mode == 0) chara.SetTargetSlot(slot, candidate, 1);
    if (mode == 1) chara.SetTargetSlot(slot, candidate, 0);
    if (!CmdParam(cmd, 16)) return;
    const cChara* now = chara.TargetSlot(slot);
    // With parameter 16 set, the first result is 1 if the slot holds a chara, else 2; the second
    // is 2 if the occupant is unchanged, else 1.
    WriteCmdResults(now ? 1 : 2, now == before ? 2 : 1);
}

void DoStatusOp2(cChara& chara, const cEdFlowCmd& cmd) {
    const int subject = CmdParam(cmd, 0);
    const int item = CmdParam(cmd, 1);
    const int32_t v = CmdParam(cmd, 2);
    cScenePlay& scene = *PlayScene();
    // The result is 1 on success and 2 when the subject chara is missing or a move type is asked
    // of a non-player.
    int result = 1;
    if (subject == SUBJ_SYSTEM) {
        // The system subject only handles items 0 and 1, the auto-scroll speeds; each is pushed to
        // its scroll axis at once.
        if (item == 0) {
            g_Stage.m_nAutoScrollSpeedX = v;
            scene.m_ScrollX.SetAutoScroll(g_Stage.m_bAutoScrollX, v);
        } else if (item == 1) {
            g_Stage.m_nAutoScrollSpeedY = v;
            scene.m_ScrollY.SetAutoScroll(g_Stage.m_bAutoScrollY, v);
        }
    } else {
        // Subjects other than the four targets fall back to the executing chara.
        cChara* c = subject >= SUBJ_TARGET1 && subject <= SUBJ_TARGET4 ? SubjectChara(chara, subject) : &chara;
        if (!c) {
            result = 2;
        } else {
            cEdChara& d = c->m_Def;
            switch (item) {
                case 0: VanishChara(*c, chara); break;
                case 1: d.m_bTransparent = static_cast<int8_t>(v); break;
                case 2: d.m_bFixedFacing = static_cast<int8_t>(v); break;
                case 3:
                    if (IsPlayerChara(*c))
                        g_vPlayers.at(0).SetMoveType(v, 1, CmdParam(cmd, 3), CmdParam(cmd, 4));
                    else
                        result = 2;
                    break;
                case 4: d.m_nInvincible = static_cast<int8_t>(v); break;
                case 5: {
                    const int old = d.m_nSize;
                    // A real size change without OptScaleFromFeet sets the move-type counter to 2;
                    // SetScale then gets the new and old sizes before the definition is updated.
                    if (v != old && !g_SystemData.OptScaleFromFeet) c->m_nMoveTypeCounter = 2;
                    c->SetScale(v, old, 0);
                    d.m_nSize = static_cast<int8_t>(v);
                    // A resized player has its hit-box list rebuilt.
                    if (IsPlayerChara(*c)) g_vPlayers.at(0).BuildHitBoxList();
                    break;
                }
                case 6:
                    d.m_bSyncAutoScroll = static_cast<int8_t>(v);
                    // The live follow flag mirrors the definition.
                    c->m_bFollowScroll = d.m_bSyncAutoScroll;
                    break;
                default: break;
            }
        }
    }
    // Parameter 5 asks for the result to be written.
    if (CmdParam(cmd, 5)) WriteCmdResult(result);
}

void DoVanish(cChara& chara, const cEdFlowCmd& cmd) {
    cScenePlay& scene = *PlayScene();
    const bool counts = CmdParam(cmd, 3) != 0;
    // With parameter 3 set, counts are taken before and the results are before minus after, e.g.
    // 10 charas before and 7 after report 3.
    const int charasBefore = counts ? CountLiveCharas() : 0;
    const int shotsBefore = counts ? CountLiveShots() : 0;
    const int group = CmdParam(cmd, 1);
    const bool offScreenToo = CmdParam(cmd, 2) != 0;
    switch (CmdParam(cmd, 0)) {
        case 0:
            for (cChara* c : GroupList(scene, group))
                if (c->m_bActive && (offScreenToo || c->m_bInView)) VanishChara(*c, chara);
            break;
        case 1: {
            // The shot list is copied, so erasing shots does not disturb the loop.
            const std::list<cShot*> shots = scene.m_vShotGroups.at(group);
            for (cShot* s : shots)
                if (s->m_bActive && (offScreenToo || s->m_bInView)) RemoveShot(scene, *s);
            break;
        }
        // 2 vanishes descendants, 3 removes child shots, 4 does both, 5 vanishes descendants
        // together with their own child shots.
        case 2: VanishDescendants(chara, 0, false, chara); break;
        case 3: RemoveChildShots(chara); break;
        case 4:
            RemoveChildShots(chara);
            VanishDescendants(chara, 0, true, chara);
            break;
        case 5: VanishDescendants(chara, 0, true, chara); break;
        default: break;
    }
    if (counts) WriteCmdResults(charasBefore - CountLiveCharas(), shotsBefore - CountLiveShots());
}

void VanishDescendants(cChara& chara, int depth, bool withShots, const cChara& executing) {
    // The depth check bounds the recursion at kCmdNestingCap levels.
    if (depth > kCmdNestingCap) return;
    // The referrers are copied, so changes to the live list during the loop do not affect it.
    const std::vector<CharaLink> links = chara.m_vReferrers;
    for (const CharaLink& l : links) {
        if (l.nKind != 4 || !l.lpChara || !l.lpChara->m_bActive) continue;
        cChara& child = *l.lpChara;
        if (withShots) RemoveChildShots(child);
        // Grandchildren go before their parent, so each chara vanishes after all of its
        // descendants.
        VanishDescendants(child, depth + 1, withShots, executing);
        VanishChara(child, executing);
    }
}

void RemoveChildShots(cChara& chara) {
    cScenePlay& scene = *PlayScene();
    // The shot links are copied before any shot is removed.
    const std::vector<ShotLink> links(chara.m_vShotLinks.begin(), chara.m_vShotLinks.end());
    for (const ShotLink& l : links)
        if (l.nKind == 4 && l.lpShot && l.lpShot->m_bActive) RemoveShot(scene, *l.lpShot);
}

int CountLiveCharas() {
    int n = 0;
    for (const std::list<cChara*>& group : PlayScene()->m_vCharaGroups)
        for (cChara* c : group)
            if (CheckCharaConds(*c) && !c->m_bDiesNow && c->m_nHP > 0) ++n;
    return n;
}

int CountLiveShots() {
    int n = 0;
    for (const std::list<cShot*>& group : PlayScene()->m_vShotGroups)
        for (const cShot* s : group)
            if (!s->m_bFinished) ++n;
    return n;
}

void DoGetItem(cChara&, const cEdFlowCmd& cmd) {
    const int source = CmdParam(cmd, 0);
    // Source 0 is the common palette and 1 the stage palette; any other source does nothing.
    if (source != 0 && source != 1) return;
    if (g_nGetItemDepth >= kCmdNestingCap) {
        DebugLogf("DoGetItem: items get items deeper than %d; item %d not given", kCmdNestingCap, CmdParam(cmd, 1));
        return;
    }
    const std::vector<cEdItem>& palette = source == 0 ? g_CommonPalette.m_vecItemPalette : g_Stage.m_vecItemPalette;
    long long index = CmdParam(cmd, 1);
    // A bad index is reported and item 0 stands in; an empty palette gives nothing.
    if (index < 0 || index >= static_cast<long long>(palette.size())) {
        ReportBadIndex("V", index, static_cast<long long>(palette.size()), sizeof(cEdItem));
        if (palette.empty()) return;
        index = 0;
    }
    if (g_vPlayers.empty()) return;
    cScenePlay* scene = PlayScene();
    // The item's commands point the flow variables at the temporary item.
    const cFlowVarsGuard keep(scene);
    // keep is declared before the item, so the item is destroyed first when the scope ends.
    auto item = std::make_unique<cItem>();
    item->InitItem(0, palette[static_cast<size_t>(index)], 1);
    ++g_nGetItemDepth;
    // The depth is raised only around the run, so items given by this item's commands see one
    // level more.
    const PlayResult result = g_vPlayers.at(0).RunItemCommands(item->m_Def.m_vecCmd, item->m_anFlowVars);
    --g_nGetItemDepth;
    // The run's result always becomes the scene's stage-end request.
    scene->m_nStageEndRequest = AsNumber(result);
}

// ---------------------------------------------------------------------------

void ExecSetTarget(cChara& chara, cFlowCmd& inst) {
    // Each wrapper ignores an instance without a definition.
    if (inst.m_lpDef) DoSetTarget(chara, *inst.m_lpDef);
}
void ExecStatusOp2(cChara& chara, cFlowCmd& inst) {
    if (inst.m_lpDef) DoStatusOp2(chara, *inst.m_lpDef);
}
void ExecVanish(cChara& chara, cFlowCmd& inst) {
    if (inst.m_lpDef) DoVanish(chara, *inst.m_lpDef);
}
void ExecGetItem(cChara& chara, cFlowCmd& inst) {
    if (inst.m_lpDef) DoGetItem(chara, *inst.m_lpDef);
}
