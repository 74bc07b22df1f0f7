/*
 * Answers the play code's questions about block charas: whether a chara rides one, which one lies
 * under it, whether it is wedged among them and whether it overlaps one. Each test walks the
 * cached list from BlockCharasOf over g_lstCharas and skips the asking chara and any block chara
 * that is dead or not acting. Boxes are compared with inclusive edges. A flying chara whose wall
 * mode is 0 passes blocks, so the wedge and overlap tests give 0 for it.
 */
#include "play/block_chara_probes.h"

#include "play/block_charas.h"
#include "play/chara_computer.h"
#include "records/system_data.h"

namespace {

bool IsLiveBlockChara(const cCharaComputer& c) { return c.m_Def.m_bBlockChara && !c.m_bDead && c.m_bActing; }

bool PassesBlocks(const cChara& c) { return c.m_bFlying && c.m_nWallMode == 0; }

// Both edges count, so a point exactly on the right or bottom edge is inside.
bool Contains(const cCharaComputer& c, double x, double y) {
    return c.m_dX <= x && x <= c.m_dRight && c.m_dY <= y && y <= c.m_dBottom;
}

bool OverlapsBox(const cCharaComputer& c, double left, double top, double right, double bottom) {
    return c.m_dX <= right && left <= c.m_dRight && c.m_dY <= bottom && top <= c.m_dBottom;
}

}  // namespace

int IsRidingBlockChara(cChara& chara) {
    for (cCharaComputer* block : BlockCharasOf(g_lstCharas)) {
        cCharaComputer& c = *block;
        if (&c == &chara || !IsLiveBlockChara(c) || c.m_nKey != chara.m_nRiddenKey) continue;
        // The box reaches 5 pixels below the chara's bottom, so a block chara just under the feet
        // still counts; only the one whose key is m_nRiddenKey is looked at.
        if (OverlapsBox(c, chara.m_dX, chara.m_dY, chara.m_dRight, chara.m_dBottom + 5)) return 1;
    }
    return 0;
}

// The first live block chara in list order within 5 pixels below, or null; unlike the riding test,
// any key matches.
cCharaComputer* FindCharaBelow(cChara& chara) {
    for (cCharaComputer* block : BlockCharasOf(g_lstCharas)) {
        cCharaComputer& c = *block;
        if (&c == &chara || !IsLiveBlockChara(c)) continue;
        if (OverlapsBox(c, chara.m_dX, chara.m_dY, chara.m_dRight, chara.m_dBottom + 5)) return &c;
    }
    return nullptr;
}

// Gives 1 only when every one of the four corners, taken from the chara's box or from `box`, lies
// in some live block chara; one free corner gives 0.
int IsWedgedInBlockCharas(cChara& chara, const double box[4]) {
    if (PassesBlocks(chara)) return 0;
    const std::vector<cCharaComputer*>& blocks = BlockCharasOf(g_lstCharas);
    if (blocks.empty()) return 0;
    // The right edge counts as inside only where walls are simple.
    const double inset = g_SystemData.OptSimpleWalls ? 0.0 : 1.0;
    const double own[4][2] = {{chara.m_dX, chara.m_dY},
                              {chara.m_dRight - inset, chara.m_dY},
                              {chara.m_dX, chara.m_dBottom - 1},
                              {chara.m_dRight - inset, chara.m_dBottom - 1}};
    // Bottom corners are pulled up by 1 and, unless walls are simple, right corners left by 1, so
    // a box whose right edge only touches a block's left edge is not wedged.
    const double given[4][2] = {{box[0], box[1]}, {box[2] - inset, box[1]}, {box[0], box[3] - 1}, {box[2] - inset, box[3] - 1}};
    for (int i = 0; i < 4; ++i) {
        bool found = false;
        for (const cCharaComputer* block : blocks) {
            const cCharaComputer& c = *block;
            if (&c == &chara || !IsLiveBlockChara(c)) continue;
            if (Contains(c, own[i][0], own[i][1]) || Contains(c, given[i][0], given[i][1])) {
                found = true;
                break;
            }
        }
        if (!found) return 0;
    }
    return 1;
}

int OverlapsBlockChara(cChara& chara) {
    if (PassesBlocks(chara)) return 0;
    for (const cCharaComputer* block : BlockCharasOf(g_lstCharas)) {
        const cCharaComputer& c = *block;
        // Skips by key, not by address.
        if (c.m_nKey == chara.m_nKey || !IsLiveBlockChara(c)) continue;
        if (OverlapsBox(c, chara.m_dX, chara.m_dY, chara.m_dRight, chara.m_dBottom)) return 1;
    }
    return 0;
}
