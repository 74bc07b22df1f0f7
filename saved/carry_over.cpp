/*
 * Hands hero values from a cleared stage to the next one. StoreCarryOver decides what to store
 * from the game's carry-over bytes in g_SystemData. It writes each chosen item into the player's
 * cSavedChara and sets that item's carried flag in the progress. ApplyCarryOver and
 * GetCarriedCounters later read back only the items with a carried flag set. Items that are groups
 * of chara members go through one kCopy table in both directions; the counters, time, lives, music
 * and the stored chara effect are handled case by case.
 */
#include "saved/carry_over.h"

#include <algorithm>

#include "saved/game_progress.h"
#include "records/ed_chara.h"
#include "records/stage.h"
#include "records/system_data.h"

namespace {

// Item indexes that the switches treat on their own; every other item is copied through kCopy at
// its own index.
constexpr int kItemGraphic = 0, kItemAnimeSet = 1, kItemCharaEffect = 4, kItemHP = 11, kItemSP = 12, kItemTime = 22,
              kItemLives = 23, kItemBgm = 24;

// Member copies of the items that are groups of the chara definition
// (null: the item is handled on its own).
using CopyFn = void (*)(cEdChara& to, const cEdChara& from);
// Indexed by item number. The null entries at 11, 12, 22, 23 and 24 are never called, because both
// switches catch those items before their default case. Entry 4 runs only on the way back:
// StoreCarryOver writes item 4 from its parameters instead.
const CopyFn kCopy[kCarryItemCount] = {
    [](cEdChara& t, const cEdChara& f) {
        t.m_nGraphicKind = f.m_nGraphicKind;
        t.m_nGraphic = f.m_nGraphic;
        t.m_nGraphicCell = f.m_nGraphicCell;
    },
    [](cEdChara& t, const cEdChara& f) { t.m_nAnimeSet = f.m_nAnimeSet; },
    [](cEdChara& t, const cEdChara& f) {
        t.m_nZ = f.m_nZ;
        t.m_bTransparent = f.m_bTransparent;
    },
    [](cEdChara& t, const cEdChara& f) {
        t.m_nVanishEffect = f.m_nVanishEffect;
        t.m_nVanishEffectA = f.m_nVanishEffectA;
    },
    [](cEdChara& t, const cEdChara& f) {
        t.m_nCharaEffect = f.m_nCharaEffect;
        t.m_nCharaEffectA = f.m_nCharaEffectA;
        t.m_nCharaEffectB = f.m_nCharaEffectB;
    },
    [](cEdChara& t, const cEdChara& f) {
        t.m_bBadge = f.m_bBadge;
        t.m_nBadge = f.m_nBadge;
    },
    [](cEdChara& t, const cEdChara& f) {
        t.m_bFixedFacing = f.m_bFixedFacing;
        t.m_nMoveType = f.m_nMoveType;
    },
    [](cEdChara& t, const cEdChara& f) {
        t.m_nInvincible = f.m_nInvincible;
        t.m_nInvincibleBlend = f.m_nInvincibleBlend;
    },
    [](cEdChara& t, const cEdChara& f) { t.m_nSize = f.m_nSize; },
    [](cEdChara& t, const cEdChara& f) { t.m_bSyncAutoScroll = f.m_bSyncAutoScroll; },
    [](cEdChara& t, const cEdChara& f) {
        t.m_nLightShape = f.m_nLightShape;
        t.m_nViewRange = f.m_nViewRange;
    },
    nullptr,
    nullptr,
    [](cEdChara& t, const cEdChara& f) {
        t.m_nMaxHP = f.m_nMaxHP;
        t.m_nMaxSP = f.m_nMaxSP;
    },
    [](cEdChara& t, const cEdChara& f) { t.m_nHitRange = f.m_nHitRange; },
    [](cEdChara& t, const cEdChara& f) {
        t.m_nAttack = f.m_nAttack;
        t.m_nImpact = f.m_nImpact;
        t.m_nHitEffect = f.m_nHitEffect;
    },
    [](cEdChara& t, const cEdChara& f) { t.m_nDefence = f.m_nDefence; },
    [](cEdChara& t, const cEdChara& f) { t.m_nImpactResist = f.m_nImpactResist; },
    [](cEdChara& t, const cEdChara& f) { t.m_nFriction = f.m_nFriction; },
    [](cEdChara& t, const cEdChara& f) {
        t.m_nGroup = f.m_nGroup;
        t.m_nCharaId = f.m_nCharaId;
    },
    [](cEdChara& t, const cEdChara& f) { t.m_nScore = f.m_nScore; },
    [](cEdChara& t, const cEdChara& f) { t.m_vecFlow = f.m_vecFlow; },
    nullptr,
    nullptr,
    nullptr,
};

// An item past the end of the game's list counts as off. With a 20-byte m_vecCarryOver, items 20
// to 24 are never stored.
bool GameFlag(int item) {
    const auto& flags = g_SystemData.m_vecCarryOver;
    return item < static_cast<int>(flags.size()) && flags[static_cast<size_t>(item)] != 0;
}

// A player without a saved chara (a damaged challenge file lost the list)
// carries nothing.
bool HasSavedChara(const cGameProgress& progress, int player) {
    return player >= 0 && static_cast<size_t>(player) < progress.m_vecSavedChara.size();
}

// The progress's flags decide at the set-up, not the game's: a save or a
// replay brings back what it stored, also an item the game no longer carries.
bool CarriedFlag(const cGameProgress& progress, int item) {
    const auto& flags = progress.m_vecCarriedItem;
    return item < static_cast<int>(flags.size()) && flags[static_cast<size_t>(item)] != 0;
}

}  // namespace

void StoreCarryOver(cGameProgress& progress, int player, const cEdChara& hero, int32_t item11, int32_t item12,
                    int16_t item4a, int32_t item4b, int8_t item4c, int32_t item22, int32_t item23, int32_t item24) {
    progress.m_bCarried = 1;
    // The flag list is grown to 25 so that the index written below stays in range; a longer list
    // is kept as it is.
    if (progress.m_vecCarriedItem.size() < static_cast<size_t>(kCarryItemCount))
        progress.m_vecCarriedItem.resize(kCarryItemCount, 0);
    // A challenge file cut after its saved-chara count left the list short.
    // The flags it holds name values of a saved chara that is not there: the
    // new one holds only what this clear stores, and only that comes back.
    if (player >= 0 && progress.m_vecSavedChara.size() <= static_cast<size_t>(player)) {
        // Grows the list to player + 1 default entries; for player 1 and an empty list that makes
        // two. Clearing every flag means no item from an earlier clear comes back from the new
        // entry.
        progress.m_vecSavedChara.resize(static_cast<size_t>(player) + 1);
        progress.m_vecCarriedItem.assign(kCarryItemCount, 0);
    }
    // The player index must name an existing entry.
    cSavedChara& saved = progress.m_vecSavedChara.at(player);
    for (int item = 0; item < kCarryItemCount; ++item) {
        if (!GameFlag(item)) continue;
        switch (item) {
            case kItemHP: saved.m_nItem11 = item11; break;
            case kItemSP: saved.m_nItem12 = item12; break;
            case kItemTime: saved.m_nItem22 = item22; break;
            case kItemLives: saved.m_nItem23 = item23; break;
            case kItemBgm: saved.m_nItem24 = item24; break;
            case kItemCharaEffect:
                saved.m_Chara.m_nCharaEffect = item4a;
                // Keeps the second parameter in 0..255: 300 is stored as 255 and -4 as 0.
                saved.m_Chara.m_nCharaEffectB = static_cast<uint8_t>(std::clamp<int32_t>(item4b, 0, 255));
                saved.m_Chara.m_nCharaEffectA = item4c;
                break;
            default: kCopy[item](saved.m_Chara, hero); break;
        }
        // Only stored items get their flag set here. Flags left from earlier clears stay set, so
        // their older stored values still come back.
        progress.m_vecCarriedItem[static_cast<size_t>(item)] = 1;
    }
}

void ApplyCarryOver(cGameProgress& progress, int player, cEdChara& placed, cStage& stage) {
    // Nothing is applied unless a clear stored a carry-over and the player has a saved chara.
    if (!progress.m_bCarried || !HasSavedChara(progress, player)) return;
    const cSavedChara& saved = progress.m_vecSavedChara.at(player);
    const cEdChara& from = saved.m_Chara;
    for (int item = 0; item < kCarryItemCount; ++item) {
        if (!CarriedFlag(progress, item)) continue;
        switch (item) {
            case kItemHP:
            case kItemSP: break;  // GetCarriedCounters
            case kItemTime: stage.m_nTimeLimit = saved.m_nItem22; break;
            case kItemLives: progress.m_nLives = saved.m_nItem23; break;
            case kItemBgm: stage.m_bKeepBgm = saved.m_nItem24; break;
            case kItemGraphic:
                // Graphic members go through kCopy first; the stored 0 is then raised to 1.
                kCopy[item](placed, from);
                if (placed.m_nGraphic == 0) placed.m_nGraphic = 1;
                break;
            case kItemAnimeSet:
                if (placed.m_nAnimeSet != from.m_nAnimeSet) placed.m_nAnimeSet = from.m_nAnimeSet;
                break;
            default: kCopy[item](placed, from); break;
        }
    }
}

// The out parameters are written only for carried items, so the caller's values stay otherwise;
// for example, with HP carried and SP not, only out11 changes.
void GetCarriedCounters(cGameProgress& progress, int player, int32_t& out11, int32_t& out12) {
    if (!progress.m_bCarried || !HasSavedChara(progress, player)) return;
    const cSavedChara& saved = progress.m_vecSavedChara.at(player);
    if (CarriedFlag(progress, kItemHP)) out11 = saved.m_nItem11;
    if (CarriedFlag(progress, kItemSP)) out12 = saved.m_nItem12;
}
