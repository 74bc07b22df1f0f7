// The play step: one frame of the PLAY state. Input, the stage time and the
// play time, then the object interplay in the stage's physics sub-steps, then
// the draw pass. The order of the work is the replay contract: a replay plays
// back only when every frame runs the same steps in the same order.
#include <climits>
#include <iterator>

#include "base/frame_timing.h"
#include "base/quit.h"
#include "base/scene_state.h"
#include "engine/conditions.h"
#include "saved/replay/replay.h"
#include "play/replay_save.h"
#include "media/input/input_list.h"
#include "play/block_charas.h"
#include "play/chara_computer.h"
#include "play/chara_hits.h"
#include "play/chara_order.h"
#include "play/chara_player.h"
#include "play/chara_removal.h"
#include "play/chara_solids.h"
#include "play/draw_stage.h"
#include "play/message_window.h"
#include "play/numeric.h"
#include "play/play_trace.h"
#include "play/replay_io.h"
#include "play/scene_play.h"
#include "play/sound_requests.h"
#include "play/stage_results.h"
#include "play/tile_collision.h"
#include "records/game_type.h"
#include "platform/service.h"
#include "records/stage.h"
#include "records/system_data.h"
#include "engine/flow_trigger.h"

namespace {

// Sound numbers for PlaySe and event numbers for FireFlowTriggerEx.
constexpr int kSeMiss = 9;
constexpr int kSeCharaDeath = 10;
constexpr int kEventAlways = 0;
constexpr int kEventHitItem = 10;
constexpr int kEventRiddenByHero = 18;
constexpr int kEventRidden = 19;

bool Playback() { return g_SceneState.g_nGameType == GAMETYPE_REPLAY; }

// Not dead, acting, still in play.
// Acting first: most charas of a crowded stage do not act.
bool IsLive(const cChara& c) { return c.m_bActing && !c.m_bDead && !c.m_bRemoved; }

// Player 0 is the hero; with no players every hero check sees none.
cCharaPlayer* HeroOf() { return g_vPlayers.empty() ? nullptr : &g_vPlayers[0]; }

bool HeroAlive() {
    const cCharaPlayer* hero = HeroOf();
    return hero && !hero->m_bDead;
}

// Contacts on both opposite sides of either axis; BeginSubStep clears them, so only this
// sub-step's contacts count.
bool IsBoxed(const cChara& c) {
    return (c.m_abContact[CONTACT_LEFT] && c.m_abContact[CONTACT_RIGHT]) ||
           (c.m_abContact[CONTACT_TOP] && c.m_abContact[CONTACT_BOTTOM]);
}

// Boxed with the simple-walls option, squeezed without it.
bool IsCrushed(const cChara& c) {
    if (g_SystemData.OptSimpleWalls) return IsBoxed(c);
    return c.IsCrushedX() || c.IsCrushedY();
}

// The end of a chara's sub-step: the knock-back wears off by one step on
// each axis, and the crush guard a block summon set runs out.
void StepMotionTimers(cChara& c) {
    c.DecayImpactX();
    c.DecayImpactY();
    if (c.m_nCrushGuard > 0) --c.m_nCrushGuard;
}

// The sub-step number is 0 outside the play step.
class SubStepScope {
public:
    explicit SubStepScope(cScenePlay& scene) : m_scene(scene) {}
    // Runs on every return from RunSubSteps, including the early ones.
    ~SubStepScope() { m_scene.m_nSubStep = 0; }
    SubStepScope(const SubStepScope&) = delete;
    SubStepScope& operator=(const SubStepScope&) = delete;

private:
    cScenePlay& m_scene;
};

// Charas marked removed during a walk and not erased yet (an overcount,
// after a list emptied at once, costs one look through the list).
size_t g_nRemovedWaiting = 0;

// Marks a walk over the chara list; removals wait for its end.
class CharaWalk {
public:
    // Walks nest; only the end of the outermost one purges, so an inner walk never erases a node
    // an outer walk stands on.
    explicit CharaWalk(cScenePlay& scene) : m_scene(scene) { ++m_scene.m_nCharaWalks; }
    ~CharaWalk() {
        if (--m_scene.m_nCharaWalks == 0) PurgeRemovedCharas();
    }
    CharaWalk(const CharaWalk&) = delete;
    CharaWalk& operator=(const CharaWalk&) = delete;

private:
    cScenePlay& m_scene;
};

}  // namespace

void DropChara(cCharaComputer& c) {
    // An already removed chara returns here, so the waiting count adds each chara once.
    if (c.m_bRemoved) return;
    cScenePlay* scene = PlayScene();
    if (scene && (scene->m_nCharaWalks > 0 || scene->m_bInHitPass)) {
        // A walk may stand on its node or on its place in a group list: it
        // leaves every link now and reads as dead and idle to every walk
        // and search; its nodes go when the walk is over.
        Unlink(c);
        c.m_bRemoved = 1;
        ++g_nRemovedWaiting;
        c.m_bDead = 1;
        c.m_bActing = c.m_bActive = 0;
        return;
    }
    // Outside every walk and the hit pass the chara is detached and its node erased at once, found
    // by address; a chara not in the list is only detached.
    DetachChara(c);
    for (auto it = g_lstCharas.begin(); it != g_lstCharas.end(); ++it) {
        if (&*it == &c) {
            g_lstCharas.erase(it);
            return;
        }
    }
}

void PurgeRemovedCharas() {
    // Most walks remove nothing: then there is nothing to look for.
    if (g_nRemovedWaiting == 0) return;
    // Reset before the sweep, since the sweep takes every removed chara however many were counted.
    g_nRemovedWaiting = 0;
    for (auto it = g_lstCharas.begin(); it != g_lstCharas.end();) {
        if (!it->m_bRemoved) {
            ++it;
            continue;
        }
        DetachChara(*it);
        it = g_lstCharas.erase(it);
    }
}

PlayResult OnCharaDeath(cChara& chara) {
    // KillChara's result is returned unchanged; a miss kills the hero too, and a hero death that
    // clears the stage ends it as well.
    const PlayResult r = KillChara(chara);
    cScenePlay* scene = PlayScene();
    if (r == PlayResult::StageClear) {
        if (scene) {
            scene->ClearStage();
            scene->m_nState = CSCENEPLAY_STAGEEND;
        }
    } else if (r == PlayResult::Miss) {
        PlaySe(kSeMiss);
        if (cChara* hero = Hero(); hero && Die(*hero) == PlayResult::StageClear && scene) {
            scene->ClearStage();
            scene->m_nState = CSCENEPLAY_STAGEEND;
        }
    }
    return r;
}

PlayResult GiveItem(cItem* item, cChara* chara) {
    // Null items or charas, graphic 0, never-take items and items neither active nor acting give
    // nothing.
    if (!item || !chara || item->m_Def.m_nGraphic == 0 || item->m_Def.m_nTakeMode == cEdItem::TAKE_NEVER ||
        !(item->m_bActive || item->m_bActing))
        return PlayResult::Continue;
    auto* player = dynamic_cast<cCharaPlayer*>(chara);
    // The popup shows the item's own palette graphic.
    const cEdItem& d = item->m_Def;
    if (d.m_bPickupWindow && player)
        player->ShowPickupMessage(d.m_strName, 0, 0, {d.m_nGraphicKind, d.m_nGraphic, d.m_nGraphicCell});
    // The sound plays for any taker; the item's commands run only for a player.
    PlayUserSe(item->m_Def.m_nSound);
    if (!player) return PlayResult::Continue;
    return player->RunItemCommands(item->m_Def.m_vecCmd, item->m_anFlowVars);
}

void RideCarrier(cChara& chara, cCheckedList<cCharaComputer>& list) {
    // Flying charas never ride. The carrier is the first live chara whose key is the rider's
    // ridden key; without one the rider keeps its speed.
    if (chara.m_bFlying) return;
    cCharaComputer* carrier = nullptr;
    for (cCharaComputer& c : list)
        if (IsLive(c) && c.m_nKey == chara.m_nRiddenKey) {
            carrier = &c;
            break;
        }
    if (!carrier) return;
    // The rider's X speed gains the carrier's move since the box stored in m_adRiddenBox: a
    // carrier at x 110 against a stored 104 adds 6.
    chara.m_dSpeedX += carrier->m_dX - chara.m_adRiddenBox[0];
    // With the grounded-no-Y option on, the Y speed is set from the carrier only when the carrier
    // flies or is airborne; without the option it always is.
    if (carrier->m_bFlying || !g_SystemData.OptRideGroundedNoY || carrier->m_bAirborne)
        chara.m_dSpeedY = carrier->m_dY - chara.m_adRiddenBox[1];
    if (chara.m_nSide == 0 && &chara == Hero()) FireFlowTriggerEx(*carrier, kEventRiddenByHero, &chara, 0);
    FireFlowTriggerEx(*carrier, kEventRidden, &chara, 0);
}

PlayResult TouchItems(cCharaPlayer& hero, cCheckedList<cItem>& items) {
    const double* box = hero.m_HitBox3.box;
    for (auto it = items.begin(); it != items.end();) {
        cItem& item = *it;
        // Next is taken before any erase, since a take-once item erases the current node.
        auto next = std::next(it);
        if (!item.m_bActive || item.m_Def.m_nTakeMode == cEdItem::TAKE_NEVER) {
            it = next;
            continue;
        }
        const double own[4] = {item.m_dX, item.m_dY, item.m_dRight, item.m_dBottom};
        const bool touches = BoxesOverlap(box, own);
        if (!touches) {
            // A take-always item forgets the hero when not touched, so leaving and touching it
            // again gives it anew.
            if (item.m_Def.m_nTakeMode == cEdItem::TAKE_ALWAYS) hero.ForgetTouch(item.m_nKey);
            it = next;
            continue;
        }
        // The hit-item event fires for each touched item, even one not given this time.
        FireFlowTriggerEx(hero, kEventHitItem, nullptr, 0);
        if (item.m_Def.m_nTakeMode == cEdItem::TAKE_ALWAYS) {
            if (!hero.IsNewTouch(item.m_nKey)) {
                it = next;
                continue;
            }
            hero.m_lstTouchedItems.push_back(item.m_nKey);
        }
        const PlayResult r = GiveItem(&item, &hero);
        if (item.m_Def.m_nTakeMode == cEdItem::TAKE_ONCE) items.erase(it);
        // The first result other than Continue stops the walk, leaving later items untouched this
        // sub-step.
        if (r != PlayResult::Continue) return r;
        it = next;
    }
    return PlayResult::Continue;
}

int cScenePlay::CountDownTime(int delta) {
    if (m_bNoTimeLimit) return 0;
    // One tick a second at the stage's own pace: every m_nFrameRate frames.
    if (!FrameSkipCounter(1, g_Stage.PlayFrameRate())) return 0;
    // Kept within 0 to 999: with 1 left and delta -1 the time reaches 0 and returns 1, and each
    // later tick at 0 returns 1 again.
    m_nTimeLeft = WrapAdd(m_nTimeLeft, delta);
    if (m_nTimeLeft >= 1000) m_nTimeLeft = 999;
    if (m_nTimeLeft <= 0) {
        m_nTimeLeft = 0;
        return 1;
    }
    return 0;
}

void cScenePlay::UpdatePlayTime() {
    // Once past 599998 the time stops; it is the frame count times 100/60, so 90 frames give 150,
    // capped at 599999.
    if (m_nPlayTime > 599998) return;
    m_nPlayFrames = WrapAdd(m_nPlayFrames, 1);
    const long long t = static_cast<long long>(m_nPlayFrames) * 100 / 60;
    m_nPlayTime = t > 599999 ? 599999 : static_cast<int32_t>(t);
}

void cScenePlay::EnterStageEnd() {
    ClearStage();
    m_nState = CSCENEPLAY_STAGEEND;
}

void cScenePlay::Miss() {
    PlaySe(kSeMiss);
    if (cCharaPlayer* hero = HeroOf(); hero && Die(*hero) == PlayResult::StageClear) EnterStageEnd();
}

bool cScenePlay::ResolveCharaDeath(cCharaComputer& c) {
    // Returns true when the frame's stepping must stop, on a stage clear or a miss. With the
    // keep-dead option the chara stays in the list unless its death cleared the stage.
    const PlayResult r = OnCharaDeath(c);
    if (g_SystemData.OptKeepDeadCharas) {
        if (r == PlayResult::StageClear) {
            DropChara(c);
            return true;
        }
        PlaySe(kSeCharaDeath);
    } else {
        DropChara(c);
    }
    return r != PlayResult::Continue;
}

bool cScenePlay::CheckPlayerHP() {
    // A hero at 0 HP or below dies before any chara is looked at, and the check ends there.
    cCharaPlayer* hero = HeroOf();
    if (hero && hero->m_nHP <= 0) {
        PlaySe(kSeMiss);
        if (Die(*hero) == PlayResult::StageClear) EnterStageEnd();
        return true;
    }
    // The walk defers erasing, so dropping charas inside this range-for keeps it valid.
    CharaWalk walk(*this);
    for (cCharaComputer& c : g_lstCharas) {
        if (c.m_bRemoved) continue;
        // A chara set to die now leaves without the death handling; one at 0 HP goes through it.
        if (c.m_bDiesNow) {
            DropChara(c);
        } else if (c.m_nHP <= 0) {
            if (ResolveCharaDeath(c)) return true;
        }
    }
    return false;
}

bool cScenePlay::StepComputerChara(cCharaComputer& c, bool blockVariant) {
    // Returns true when the frame's stepping must stop. The order is the event, the update, the
    // pending death check, riding, X move and walls, gravity, Y move and walls, then, for charas
    // other than block charas, the solids, both-axis pushes and the crush check.
    FireFlowTriggerEx(c, kEventAlways, nullptr, 0);
    if (c.UpdateChara(0)) {
        if (!blockVariant && c.m_bDiesNow) {
            DropChara(c);
            return false;
        }
        return ResolveCharaDeath(c);
    }
    if (m_bDeathPending && CheckPlayerHP()) return true;
    if (c.m_bRemoved) return false;
    if (!blockVariant && c.m_bOnBlockChara) RideCarrier(c, g_lstCharas);
    bool dies = false, vanishes = false;
    // A MoveX of 4 or MoveY of 8 drops the chara without death, while a MoveY of 7 or a wall or
    // solid result of 2 kills it; death is checked first.
    if (c.MoveX() == 4) vanishes = true;
    if (CollideWallsX(c) == 2) dies = true;
    c.ApplyGravity();
    const int my = c.MoveY();
    if (my == 7) dies = true;
    if (my == 8) vanishes = true;
    if (CollideWallsY(c) == 2) dies = true;
    if (!blockVariant) {
        if (CollideSolids(c, g_lstCharas) == 2) dies = true;
        CollideBothX(c);
        CollideBothY(c);
        if (IsCrushed(c)) dies = true;
    }
    if (dies) {
        PlaySe(kSeCharaDeath);
        const PlayResult r = OnCharaDeath(c);
        if (r == PlayResult::StageClear) {
            DropChara(c);
            return true;
        }
        // A kill that gives Continue ends only this chara's step and the frame goes on.
        return r == PlayResult::Miss;
    }
    if (vanishes) {
        DropChara(c);
        return false;
    }
    StepMotionTimers(c);
    return false;
}

cScenePlay::HeroStep cScenePlay::StepHero(cCharaPlayer& hero) {
    // Miss makes RunSubStep call Miss(); FrameOver ends the frame with no miss. The crush guard
    // turns a squeeze into survival.
    const auto guarded = [&] { return hero.m_nCrushGuard > 0; };
    FireFlowTriggerEx(hero, kEventAlways, nullptr, 0);
    if (hero.UpdateChara(0)) return HeroStep::Miss;
    // A stage-end request left by the update is read after it, before any move.
    const PlayResult request = AsPlayResult(m_nStageEndRequest);
    if (request == PlayResult::Miss) return HeroStep::Miss;
    if (request == PlayResult::StageClear) {
        EnterStageEnd();
        return HeroStep::FrameOver;
    }
    if (m_bDeathPending && CheckPlayerHP()) return HeroStep::FrameOver;
    if (const PlayResult r = ApplyFootBlock(hero); r != PlayResult::Continue) {
        if (r == PlayResult::StageClear) {
            EnterStageEnd();
            return HeroStep::FrameOver;
        }
        return HeroStep::Miss;
    }
    if (hero.m_bOnBlockChara) RideCarrier(hero, g_lstCharas);
    hero.MoveX();
    // The view clamp runs on both sides of the wall check on each axis.
    KeepInViewX(hero);
    if (CollideWallsX(hero) == 2) return HeroStep::Miss;
    KeepInViewX(hero);
    hero.ApplyGravity();
    if (hero.MoveY() == 7) return HeroStep::Miss;
    if (KeepInViewY(hero) == 2 || CollideWallsY(hero) == 2 || KeepInViewY(hero) == 2) return HeroStep::Miss;
    // Crush resolution.
    if (IsBoxed(hero) && !guarded()) {
        // The box saved in BeginSubStep comes back before the miss.
        hero.RestoreBox();
        return HeroStep::Miss;
    }
    if (CollideSolids(hero, g_lstCharas) == 2 && !hero.m_bDead && !guarded()) return HeroStep::Miss;
    if (hero.m_abContact[CONTACT_LEFT] || hero.m_abContact[CONTACT_RIGHT]) {
        if (CollideBothX(hero) == 2) {
            // A guarded hero squeezed on X ends the frame without a miss.
            if (guarded()) return HeroStep::FrameOver;
            if (!hero.m_bDead) return HeroStep::Miss;
        }
    }
    if (hero.m_abContact[CONTACT_TOP] || hero.m_abContact[CONTACT_BOTTOM]) {
        if (CollideBothY(hero) == 2 && !hero.m_bDead && !guarded()) return HeroStep::Miss;
    }
    if (IsCrushed(hero) && !guarded()) {
        hero.RestoreBox();
        return HeroStep::Miss;
    }
    StepMotionTimers(hero);
    return HeroStep::Continue;
}

void cScenePlay::StepShots() {
    // Shots flagged in the hit pass go first; live shots fall, move Y before X, and leave when out
    // of their side's area on sub-step 1 only or when they hit a block.
    for (auto it = m_lstShots.begin(); it != m_lstShots.end();) {
        cShot& shot = *it;
        auto next = std::next(it);
        // A shot flagged to go while the hit pass ran takes no further part.
        if (shot.m_bFinished) {
            EraseShot(*this, it);
            it = next;
            continue;
        }
        bool erase = false;
        const bool finished = shot.StepShot() != 0;
        if (IPlayTrace* trace = Service<IPlayTrace>::Find()) trace->ShotStepped(shot, finished);
        if (finished) {
            erase = true;
        } else {
            shot.ApplyGravityPlain();
            shot.MoveShotY();
            shot.MoveShotX();
            if (m_nSubStep == 1 && shot.m_bIsShot &&
                shot.IsOutOfArea(shot.m_nSide == 0 ? g_Stage.m_RemoveHeroShot : g_Stage.m_RemoveEnemyShot))
                erase = true;
            else if (shot.ShotHitsBlock())
                erase = true;
        }
        if (erase) EraseShot(*this, it);
        it = next;
    }
}

void cScenePlay::RemoveOutOfArea() {
    {
        CharaWalk walk(*this);
        // Only live charas are checked; block charas and the others use their own switches and
        // areas.
        WalkCharasInOrder(g_lstCharas, [](const cCharaComputer& c) { return !IsLive(c); },
                          [this](cCharaComputer& c) {
                              if (c.m_Def.m_bBlockChara) {
                                  if (m_bRemoveOutBlockCharas && c.IsOutOfArea(g_Stage.m_RemoveBlockChara))
                                      DropChara(c);
                              } else if (m_bRemoveOutCharas && c.IsOutOfArea(g_Stage.m_RemoveChara)) {
                                  DropChara(c);
                              }
                              return false;
                          });
    }
    if (!m_bRemoveOutItems) return;
    // Items use their own switch and area and are erased at once.
    for (auto it = g_lstItems.begin(); it != g_lstItems.end();)
        it = it->IsOutOfArea(g_Stage.m_RemoveItem) ? g_lstItems.erase(it) : std::next(it);
}

bool cScenePlay::TakeFrameRequests() {
    // True means no play step this frame: closing posts a close request, and the menu key switches
    // to the menu state at step 0.
    if (m_bClosing) {
        PostCloseRequest();
        return true;
    }
    if (CheckMenuKey()) {
        m_nStep = 0;
        m_nState = CSCENEPLAY_MENU;
        return true;
    }
    return CheckReplaySaveKeys() != 0;
}

bool cScenePlay::ReadReplayInput(cInput& in) {
    in.ClearDirInput();
    in.ClearButtonInput();
    int16_t words[2] = {0, 0};
    // A true result from PlayFrame ends the frame: the stage list steps, the stage is set up again
    // in the ready state and no sub-step runs.
    if (Service<IReplayIo>::Get().PlayFrame(words)) {
        StepStageList(0, 0);
        SetupStage(1, 1);
        m_nState = CSCENEPLAY_READY;
        return false;
    }
    in.m_sDir = words[0];
    in.m_wButton = static_cast<uint16_t>(words[1]);
    in.m_nDirNumber = GetDirNumber(in.m_sDir);
    in.PushInputHistory();
    in.RecordKeyHistory();
    return true;
}

void cScenePlay::ReadKeyInput(cInput& in, const cCharaPlayer* hero) {
    // Locks clear input before recording, so the replay holds what the play saw.
    if (hero && hero->m_bDirLock) in.ClearDirInput();
    if (hero && hero->m_bButtonLock) in.ClearButtonInput();
    // Buttons held since the pause loop's answer stay cleared until every button is released.
    if (in.m_wButton == 0)
        m_bHoldButtons = 0;
    else if (m_bHoldButtons)
        in.ClearButtonInput();
    in.PushInputHistory();
    in.RecordKeyHistory();
    if (g_SystemData.OptReplayRecord) {
        const int16_t words[2] = {in.m_sDir, static_cast<int16_t>(in.m_wButton)};
        Service<IReplayIo>::Get().RecordFrame(words);
    }
}

void cScenePlay::ResetFrameFlags(cCharaPlayer* hero) {
    if (hero) {
        ResetFlowOnceFlags(*hero);
        if (IPlayTrace* trace = Service<IPlayTrace>::Find()) trace->FlowOnceFlagsReset(*hero);
        hero->m_bPushed = 0;
    }
    WalkCharasInOrder(g_lstCharas, [](const cCharaComputer&) { return false; },
                      [](cCharaComputer& c) {
                          // Dead charas keep their once flags; pushed is cleared for every chara.
                          if (!c.m_bDead) {
                              ResetFlowOnceFlags(c);
                              if (IPlayTrace* trace = Service<IPlayTrace>::Find()) trace->FlowOnceFlagsReset(c);
                          }
                          c.m_bPushed = 0;
                          return false;
                      });
}

void cScenePlay::CountDownLifeTimes() {
    // INT32_MAX means no limit. A life time of 2 drops the chara on the third count, when it falls
    // to -1; dead charas do not count.
    WalkCharasInOrder(g_lstCharas, [](const cCharaComputer& c) { return c.m_nLifeTime == INT32_MAX || c.m_bDead; },
                      [](cCharaComputer& c) {
                          if (--c.m_nLifeTime < 0) DropChara(c);
                          return false;
                      });
    for (auto it = g_lstItems.begin(); it != g_lstItems.end();) {
        if (it->m_nLifeTime != INT32_MAX && --it->m_nLifeTime < 0)
            it = g_lstItems.erase(it);
        else
            ++it;
    }
}

void cScenePlay::BeginSubStep(cCharaPlayer* hero) {
    // Each chara's box is saved for RestoreBox and its contacts cleared, so the crush checks see
    // this sub-step only.
    WalkCharasInOrder(g_lstCharas, [](const cCharaComputer& c) { return c.m_bRemoved != 0; },
                      [](cCharaComputer& c) {
                          StepHitTimers(c);
                          c.ClearContacts();
                          c.SaveBox();
                          if (!g_SystemData.OptKeepScreenRect) c.UpdateScreenRect();
                          return false;
                      });
    if (hero) {
        StepHitTimers(*hero);
        hero->ClearContacts();
        hero->SaveBox();
        hero->RememberFacing();
        hero->RememberFootBlock();
    }
}

bool cScenePlay::StepCharas(bool blockCharas) {
    // Without block charas the block charas' pass steps none (and runs
    // nothing that could add one).
    if (blockCharas && BlockCharasOf(g_lstCharas).empty()) return false;
    // True stops the frame's stepping; the pass takes only block charas or only the others, as
    // blockCharas says.
    return WalkCharasInOrder(
        g_lstCharas,
        [blockCharas](const cCharaComputer& c) { return !IsLive(c) || (c.m_Def.m_bBlockChara != 0) != blockCharas; },
        [this, blockCharas](cCharaComputer& c) { return StepComputerChara(c, blockCharas); });
}

PlayResult cScenePlay::HitsAndItems(cCharaPlayer* hero) {
    PlayResult result = PlayResult::Continue;
    // Foot-block items and group hits run inside a walk, so charas dropped by them wait; item
    // touches follow only if the hero is still alive.
    if (HeroAlive()) {
        CharaWalk walk(*this);
        result = TakeFootBlockItem(*hero);
        if (result == PlayResult::Continue) result = HitGroups();
        if (result == PlayResult::StageClear) {
            EnterStageEnd();
            return result;
        }
    }
    if (result == PlayResult::Continue && HeroAlive()) {
        result = TouchItems(*hero, g_lstItems);
        if (result == PlayResult::StageClear) EnterStageEnd();
    }
    return result;
}

bool cScenePlay::RunSubStep(cCharaPlayer* hero, int subStep) {
    // Returns false when the frame ends early.
    m_nSubStep = subStep;
    m_nSubStepTotal = WrapAdd(m_nSubStepTotal, 1);
    HeroStep heroStep = HeroStep::Continue;
    {
        CharaWalk walk(*this);
        UpdateActiveStates(*this);
        if (HeroAlive()) CountDownLifeTimes();
        BeginSubStep(hero);
        m_ScrollX.Advance();
        m_ScrollY.Advance();
        // The block charas move first: the others stand and ride on them.
        if (HeroAlive() && StepCharas(true)) return false;
        if (HeroAlive()) heroStep = StepHero(*hero);
        if (heroStep == HeroStep::FrameOver) return false;
        if (heroStep == HeroStep::Continue && HeroAlive() && StepCharas(false)) return false;
    }
    // A hero miss skips shots, removal and hits and goes straight to Miss().
    PlayResult result = heroStep == HeroStep::Miss ? PlayResult::Miss : PlayResult::Continue;
    if (heroStep == HeroStep::Continue) {
        StepShots();
        // Out-of-area removal runs on the first sub-step only.
        if (subStep == 1 && HeroAlive()) RemoveOutOfArea();
        result = HitsAndItems(hero);
        if (result == PlayResult::StageClear) return false;
    }
    if (result == PlayResult::Miss) {
        Miss();
        return false;
    }
    return true;
}

bool cScenePlay::RunSubSteps(cCharaPlayer* hero) {
    // Sub-steps are numbered from 1; a count of 0 or less runs none and the frame still counts as
    // done.
    const int subSteps = g_Stage.m_nSubSteps;
    SubStepScope scope(*this);
    for (int e = 1; e <= subSteps; ++e)
        if (!RunSubStep(hero, e)) return false;
    m_nSubStep = 0;
    PurgeRemovedCharas();
    return true;
}

bool cScenePlay::StepPlay() {
    // Returns false when the frame ended early, so UpdatePlay skips the draw.
    if (TakeFrameRequests()) return false;
    m_nFrame = WrapAdd(m_nFrame, 1);
    // Player 0's input: the replay's in playback, else the keys.
    cInput& in = g_InputList.at(0);
    cCharaPlayer* hero = HeroOf();
    if (Playback()) {
        if (!ReadReplayInput(in)) return false;
    } else {
        ReadKeyInput(in, hero);
    }
    // The play time counts up and the stage time down; running out is a miss.
    UpdatePlayTime();
    // Running out of time is a miss only while the hero lives.
    if (CountDownTime(-1) && HeroAlive()) {
        Miss();
        return false;
    }
    ResetFrameFlags(hero);
    return RunSubSteps(hero);
}

void cScenePlay::UpdatePlay() {
    // Frames that ended in a miss, stage end, menu, close or replay end draw nothing here.
    if (StepPlay()) DrawStage(*this, 1, 0, 1, 1);
}
