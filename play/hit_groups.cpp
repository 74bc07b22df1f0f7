// The group hit pass: once per sub-step, shots against charas, charas
// against charas and shots against shots of different groups. Groups are
// the only friend-or-foe rule. The loops' nesting fixes the order of the
// events, sounds and kills, which replays rely on.
#include <algorithm>
#include <cstring>

#include "engine/flow_trigger.h"
#include "play/chara.h"
#include "play/chara_grid.h"
#include "play/chara_hits.h"
#include "play/chara_player.h"
#include "play/chara_removal.h"
#include "play/item.h"
#include "play/scene_play.h"
#include "play/sound_requests.h"
#include "play/shot.h"
#include "records/ed_item.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

enum : int {
    kEventHitChara = 6,
    kEventHitShot = 9,
    kEventAttackHit = 24,
};
// Below this many charas in a list (or with one object to test against
// it) the list is walked without a grid.
constexpr size_t kGridCharas = 32;

enum : int {
    kSeHitDamage = 7,
    kSeHitNoDamage = 8,
    kSeEnemyDeath = 10,
};

// BoxesOverlap, here where the pass tests every pair.
inline bool BoxesMeet(const double a[4], const double b[4]) {
    return !(a[2] < b[0] || b[2] < a[0] || a[3] < b[1] || b[3] < a[1]);
}

bool IsComputer(cChara& c) { return dynamic_cast<cCharaPlayer*>(&c) == nullptr; }

// A chara that dies in the pass: the sound for a computer chara, then the
// kill, whose StageClear or Miss ends the pass.
PlayResult KillInPass(cChara& c) {
    if (IsComputer(c)) PlaySe(kSeEnemyDeath);
    return KillChara(c);
}

// The item a shot carries, given to the hero.
PlayResult GiveShotItem(const cShot& shot) {
    if (shot.m_EdShot.m_nItemSource == 0) return PlayResult::Continue;
    const cEdItem* def = FindItemDef(shot.m_EdShot.m_nItemSource, shot.m_EdShot.m_nItem);
    cChara* hero = Hero();
    if (!def || !hero) return PlayResult::Continue;
    cItem item;
    item.InitItem(0, *def, 1);
    return GiveItem(&item, hero);
}

bool Harmful(const cShot& s) {
    return s.m_EdShot.m_nPower != 0 || s.m_EdShot.m_nImpact != 0 || s.m_EdShot.m_nItemSource != 0;
}

bool Takes(const cChara& c) { return c.m_bActing && !c.m_bDead; }

// A chara that may touch a chara of another group.
bool TakesContact(const cChara& c) { return !c.m_Def.m_bBlockChara && Takes(c); }

void FireHitChara(cChara& struck, cChara& other) {
    if (other.m_lpParent && other.m_bAttackPart) {
        FireFlowTriggerEx(struck, kEventHitChara, other.m_lpParent, 0);
        FireFlowTriggerEx(*other.m_lpParent, kEventAttackHit, &struck, other.m_nAttackGroup);
    } else {
        FireFlowTriggerEx(struck, kEventHitChara, &other, 0);
    }
}

bool HasPower(const cChara& c) { return c.m_Def.m_nAttack != 0 || c.m_Def.m_nImpact != 0; }

// One shot against one chara of another group: the events, the damage or
// the kill, the sound, and whether the shot passes on or vanishes (noted in
// vanishing, erased after the group pair).
PlayResult HitShotOnChara(cShot& I, cChara& K, bool harmful, bool onScreenOnly, std::vector<cShot*>& vanishing,
                          bool& hit) {
    // The box test first: it rules out most pairs, and the tests before the
    // hit all read only, so their order changes no result.
    if (!BoxesMeet(I.m_adHitBox, K.m_HitBox2.box)) return PlayResult::Continue;
    if (!K.m_bActing || K.m_bDead || K.m_Def.m_nInvincible == 2) return PlayResult::Continue;
    if (onScreenOnly && !K.IsOnScreen()) return PlayResult::Continue;
    if (std::find(I.m_lstHitCharas.begin(), I.m_lstHitCharas.end(), K.m_nKey) != I.m_lstHitCharas.end())
        return PlayResult::Continue;
    if (harmful && IsInvincible(K)) return PlayResult::Continue;
    // From here on events run: they may move, make and remove charas.
    hit = true;
    FireFlowTriggerEx(K, kEventHitShot, I.m_lpOwner, 0);
    if (I.m_lpOwner && I.m_bReportToOwner) FireFlowTriggerEx(*I.m_lpOwner, kEventAttackHit, &K, I.m_nReportGroup);
    if (!harmful && g_SystemData.OptHarmlessShotsPass) return PlayResult::Continue;
    int32_t damage = 0;
    int impact = 0;
    const int dead = TakeHitFromShot(K, I, damage, impact);
    // The damaged and impact events (and the owner's attack events) as a
    // chara attacker's contact fires them.
    FireHitEventsShot(K, I, damage, impact);
    if (dead) {
        if (const PlayResult r = KillInPass(K); r != PlayResult::Continue) return r;
    } else {
        if (damage > 0 || impact != 0 || I.m_EdShot.m_nItemSource != 0)
            PlaySe(kSeHitDamage);
        else if (I.m_EdShot.m_nImpact != 0 || (I.m_EdShot.m_nPower > 0 && damage == 0))
            PlaySe(kSeHitNoDamage);
        if (harmful) SetInvincible(K);
    }
    if (!I.m_bIsShot) {
        I.m_lstHitCharas.push_back(K.m_nKey);
    } else if ((K.m_Def.m_bBlockChara ? I.m_EdShot.m_bPassBlockCharas : I.m_EdShot.m_bPassCharas) == 1) {
        I.m_lstHitCharas.push_back(K.m_nKey);
    } else if (std::find(vanishing.begin(), vanishing.end(), &I) == vanishing.end()) {
        vanishing.push_back(&I);
    }
    return GiveShotItem(I);
}

// The charas of a list one box is tested against, from the first on, in
// list order: visit(chara, ran) for each chara whose box (of the grid's
// kind) meets the box; ran tells that the visit ran events. With a grid
// only the candidates the grid gives for the box are visited; the others'
// boxes do not meet it, and a test that fails the box test changes nothing.
// A visit that ran events may have moved boxes (the tested box too) and
// added charas: then the grid is filed again if it is no longer current and
// the candidates are taken again for the rest of the list. A box the grid
// does not take goes through the list itself.
template <class Visit>
PlayResult VisitMeeting(const double* boxNow, cCharaGrid::List& charas, cCharaGrid& grid, bool gridded,
                        std::vector<uint32_t>& candidates, Visit&& visit) {
    auto from = charas.begin();
    if (gridded) {
        if (!grid.Current(charas)) grid.Build(charas);
        uint32_t next = 0;  // the list position the rest starts at
        double box[4];
        std::memcpy(box, boxNow, sizeof box);
        for (bool again = true; again;) {
            again = false;
            if (!grid.Candidates(box, next, candidates)) {
                from = next == 0 ? charas.begin() : std::next(grid.NodeAt(next - 1));
                break;
            }
            from = charas.end();
            for (const uint32_t at : candidates) {
                bool ran = false;
                const PlayResult r = visit(**grid.NodeAt(at), ran);
                if (r != PlayResult::Continue) return r;
                if (!ran) continue;
                const bool current = grid.Current(charas);
                if (current && std::memcmp(box, boxNow, sizeof box) == 0) continue;
                next = current ? at + 1 : grid.Build(charas, grid.NodeAt(at)) + 1;
                // Charas leave the group lists only after the pass; a chara
                // gone from the list all the same ends the walk.
                if (next > charas.size()) return PlayResult::Continue;
                std::memcpy(box, boxNow, sizeof box);
                again = true;
                break;
            }
        }
    }
    for (auto it = from; it != charas.end(); ++it) {
        // The visit's own box test, here where most pairs end.
        if (!BoxesMeet(boxNow, grid.BoxOf(**it))) continue;
        bool ran = false;
        const PlayResult r = visit(**it, ran);
        if (r != PlayResult::Continue) return r;
    }
    return PlayResult::Continue;
}

// The shots of each group against the charas of every other group, in the
// sub-steps the stage's hit schedule selects.
PlayResult HitShotsOnCharas(cScenePlay& scene, int groups, bool onScreenOnly) {
    cCharaGrid grid(cCharaGrid::kShotBox, 32.0);  // squares of about a chara's size
    std::vector<uint32_t> candidates;
    const bool shotsHit = g_Stage.m_nHitChecks == 0 || scene.m_vSubStepActive.at(scene.m_nSubStep - 1) != 0;
    for (int i = 0; shotsHit && i < groups; ++i) {
        if (scene.m_vShotGroups[i].empty()) continue;
        for (int j = 0; j < groups; ++j) {
            if (j == i) continue;
            cCharaGrid::List& charas = scene.m_vCharaGroups[j];
            if (charas.empty()) continue;
            std::vector<cShot*> vanishing;
            const bool gridded = charas.size() >= kGridCharas && scene.m_vShotGroups[i].size() > 1;
            for (cShot* shot : scene.m_vShotGroups[i]) {
                if (shot->m_bFinished || (onScreenOnly && !shot->m_bInView)) continue;
                const bool harmful = Harmful(*shot);
                const PlayResult r =
                    VisitMeeting(shot->m_adHitBox, charas, grid, gridded, candidates, [&](cChara& K, bool& ran) {
                        return HitShotOnChara(*shot, K, harmful, onScreenOnly, vanishing, ran);
                    });
                if (r != PlayResult::Continue) return r;
            }
            for (cShot* s : vanishing)
                if (!s->m_bFinished) EraseShot(scene, s);
        }
    }
    return PlayResult::Continue;
}

// Shots that finished in the pass go.
void EraseFinishedShots(cScenePlay& scene) {
    for (auto it = scene.m_lstShots.begin(); it != scene.m_lstShots.end();) {
        cShot* s = &*it;
        ++it;
        if (s->m_bFinished) EraseShot(scene, s);
    }
}

// Two charas of different groups that touch: each one not blocked from the
// other takes the other's contact damage and impact; the events, one sound
// for the pair, then the kills or the hit records. ran tells that events ran.
PlayResult HitCharaPair(cChara& J, cChara& K, bool onScreenOnly, bool& ran) {
    // The tests before the hit all read only, so their order changes no
    // result: the cheapest first.
    if (!TakesContact(J) || !TakesContact(K)) return PlayResult::Continue;
    if (!BoxesOverlap(J.m_HitBox1.box, K.m_HitBox1.box)) return PlayResult::Continue;
    if (onScreenOnly && (!J.IsOnScreen() || !K.IsOnScreen())) return PlayResult::Continue;
    const bool openJ = !IsHitBlocked(J, K.m_nKey);
    const bool openK = !IsHitBlocked(K, J.m_nKey);
    ran = openJ || openK;
    if (openJ) FireHitChara(J, K);
    if (openK) FireHitChara(K, J);
    const bool hitJ = openJ && HasPower(K);
    const bool hitK = openK && HasPower(J);
    int32_t damageJ = 0, damageK = 0;
    int impactJ = 0, impactK = 0, deadJ = 0, deadK = 0;
    if (g_SystemData.OptImmediateKnockback) {
        if (hitJ) {
            deadJ = TakeContactDamage(J, K, damageJ);
            ImpactFromChara(J, K, impactJ);
        }
        if (hitK) {
            deadK = TakeContactDamage(K, J, damageK);
            ImpactFromChara(K, J, impactK);
        }
    } else {
        if (hitJ) deadJ = TakeContactDamage(J, K, damageJ);
        if (hitK) deadK = TakeContactDamage(K, J, damageK);
        if (hitJ) ImpactFromChara(J, K, impactJ);
        if (hitK) ImpactFromChara(K, J, impactK);
    }
    if (hitJ) FireHitEventsChara(J, K, damageJ, impactJ);
    if (hitK) FireHitEventsChara(K, J, damageK, impactK);
    if (damageJ > 0 || impactJ != 0 || damageK > 0 || impactK != 0)
        PlaySe(kSeHitDamage);
    else if (hitJ || hitK)
        PlaySe(kSeHitNoDamage);
    if (hitJ) {
        if (deadJ) {
            if (const PlayResult r = KillInPass(J); r != PlayResult::Continue) return r;
        } else {
            AddHitRecord(J, K.m_nKey);
        }
    }
    if (hitK) {
        if (deadK) {
            if (const PlayResult r = KillInPass(K); r != PlayResult::Continue) return r;
        } else {
            AddHitRecord(K, J.m_nKey);
        }
    }
    return PlayResult::Continue;
}

// The charas of each pair of groups against each other, each pair once, in
// the order of the lists: for each chara of the first group the charas of
// the second that it touches.
PlayResult HitCharasOnCharas(cScenePlay& scene, int groups, bool onScreenOnly) {
    // Squares of a chara's size: charas crowd where they touch.
    cCharaGrid grid(cCharaGrid::kContactBox, 32.0);
    std::vector<uint32_t> candidates;
    for (int i = 0; i < groups; ++i) {
        if (scene.m_vCharaGroups[i].empty()) continue;
        for (int j = i + 1; j < groups; ++j) {
            cCharaGrid::List& charas = scene.m_vCharaGroups[j];
            if (charas.empty()) continue;
            const bool gridded = charas.size() >= kGridCharas && scene.m_vCharaGroups[i].size() > 1;
            for (cChara* pj : scene.m_vCharaGroups[i]) {
                cChara& J = *pj;
                // A chara that touches no one: no pair of its runs anything.
                if (!TakesContact(J) || (onScreenOnly && !J.IsOnScreen())) continue;
                const PlayResult r =
                    VisitMeeting(J.m_HitBox1.box, charas, grid, gridded, candidates, [&](cChara& K, bool& ran) {
                        return HitCharaPair(J, K, onScreenOnly, ran);
                    });
                if (r != PlayResult::Continue) return r;
            }
        }
    }
    return PlayResult::Continue;
}

// Shots against shots of each pair of groups: a destructible shot loses to
// a stronger one; equal strengths both go. Nothing here runs events or
// moves a shot, so the shots of the second group are filed once per pair
// and each shot of the first meets only those its box may meet, in list
// order.
void HitShotsOnShots(cScenePlay& scene, int groups) {
    cBoxGrid grid(32.0);  // squares of about a shot's size
    std::vector<cBoxGrid::Box> boxes;
    std::vector<cShot*> filed;  // the second group's shots in list order; null once erased
    std::vector<uint32_t> candidates;
    for (int i = 0; i < groups; ++i) {
        for (int j = i + 1; j < groups; ++j) {
            std::list<cShot*>& gi = scene.m_vShotGroups[i];
            std::list<cShot*>& gj = scene.m_vShotGroups[j];
            if (gi.empty() || gj.empty()) continue;
            // A pair where neither shot cancels shots does nothing: a shot
            // that does not cancel is passed over when no shot of j does
            // (the pass only takes shots out of j).
            const bool jCancels = std::any_of(gj.begin(), gj.end(), [](const cShot* s) {
                return s->m_EdShot.m_bCancelShots != 0;
            });
            filed.assign(gj.begin(), gj.end());
            const bool gridded = gj.size() >= kGridCharas && gi.size() > 1;
            if (gridded) {
                boxes.clear();
                for (const cShot* O : filed) boxes.push_back({O->m_dX, O->m_dY, O->m_dRight, O->m_dBottom});
                grid.Build(boxes);
            }
            for (auto nt = gi.begin(); nt != gi.end();) {
                cShot* N = *nt;
                ++nt;
                if (!jCancels && N->m_EdShot.m_bCancelShots == 0) continue;
                const double nb[4] = {N->m_dX, N->m_dY, N->m_dRight, N->m_dBottom};
                const bool dn = N->m_EdShot.m_bCancelShots != 0;
                bool destroyN = false;
                auto meet = [&](uint32_t at) {
                    cShot* O = filed[at];
                    if (!O) return;
                    const double ob[4] = {O->m_dX, O->m_dY, O->m_dRight, O->m_dBottom};
                    const bool dO = O->m_EdShot.m_bCancelShots != 0;
                    if ((!dn && !dO) || !BoxesOverlap(nb, ob)) return;
                    bool killN = dn, killO = dO;
                    if (dn && dO) {
                        killN = N->m_EdShot.m_nVanishValue <= O->m_EdShot.m_nVanishValue;
                        killO = O->m_EdShot.m_nVanishValue <= N->m_EdShot.m_nVanishValue;
                    }
                    if (killO) {
                        filed[at] = nullptr;
                        EraseShot(scene, O);
                    }
                    if (killN) destroyN = true;
                };
                if (gridded && grid.Candidates(nb, 0, candidates)) {
                    for (const uint32_t at : candidates) meet(at);
                } else {
                    for (uint32_t at = 0; at < filed.size(); ++at) meet(at);
                }
                if (destroyN) EraseShot(scene, N);
            }
        }
    }
}

}  // namespace

PlayResult cScenePlay::HitGroups() {
    m_bInHitPass = 1;
    const bool onScreenOnly = g_Stage.m_bHitInViewOnly != 0;
    const int groups = static_cast<int>(std::min(m_vShotGroups.size(), m_vCharaGroups.size()));
    // A kill that clears the stage or misses the hero ends the pass at once.
    if (const PlayResult r = HitShotsOnCharas(*this, groups, onScreenOnly); r != PlayResult::Continue) return r;
    EraseFinishedShots(*this);
    if (const PlayResult r = HitCharasOnCharas(*this, groups, onScreenOnly); r != PlayResult::Continue) return r;
    HitShotsOnShots(*this, groups);
    m_bInHitPass = 0;
    return PlayResult::Continue;
}
