// The play-state hash follows what play reads and ignores what it does not.
#include <optional>
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "base/random.h"
#include "media/input/input_list.h"
#include "play/chara_computer.h"
#include "play/chara_player.h"
#include "play/map_cell.h"
#include "play/map_cell_log.h"
#include "play/scene_play.h"
#include "play/shot.h"
#include "saved/game_progress.h"
#include "play/state_hash.h"
#include "play/cell_words.h"
#include "play/state_hasher.h"

namespace {

class StateHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        SRand(7);
        g_vPlayers.clear();
        g_vPlayers.resize(1);
        g_lstCharas.clear();
        g_lstCharas.emplace_back();
        g_vMapCells.assign(16, cMapCell());
        g_MapCellLog.Remade();  // a map made anew, as the stage set-up notes it
    }
    void TearDown() override {
        g_vPlayers.clear();
        g_lstCharas.clear();
        g_vMapCells.clear();
        g_Progress = cGameProgress();
    }
    std::optional<cScenePlay> m_fresh{std::in_place};  // made again for each case
    cScenePlay& m_scene = *m_fresh;
};

TEST_F(StateHashTest, ChangesWithPlayStateOnly) {
    const uint64_t base = PlayStateHash(m_scene);
    EXPECT_EQ(PlayStateHash(m_scene), base);

    const std::pair<const char*, std::function<void()>> counted[] = {
        {"hero x by one ulp", [] { g_vPlayers[0].m_dX = 5e-324; }},
        {"chara HP", [] { g_lstCharas.front().m_nHP = 3; }},
        {"chara definition", [] { g_lstCharas.front().m_Def.m_nAttack = 2; }},
        {"cell latch", [] { SetMapCellLatch(g_vMapCells[5], 5, 1); }},
        {"frame", [this] { m_scene.m_nFrame = 1; }},
        {"stage switch", [this] { m_scene.m_vStageSwitches.at(59) = 1; }},
        {"generator", [] { Rand(); }},
        {"common variable", [] { g_Progress.m_vecCommonVar.at(3) = 1; }},
        {"input word", [] { g_InputList[0].m_wButton ^= 1; }},
    };
    for (const auto& [label, change] : counted) {
        SetUp();
        m_fresh.emplace();
        const uint64_t before = PlayStateHash(m_scene);
        change();
        EXPECT_NE(PlayStateHash(m_scene), before) << label;
        TearDown();
        g_InputList[0].m_wButton = 0;
    }

    SetUp();
    const uint64_t again = PlayStateHash(m_scene);
    g_InputList[0].m_bTriggerLatch ^= 1;
    g_InputList[0].m_dwRepeatCountH += 5;
    g_InputList[0].m_wDirShift ^= 0x20;  // the menus' key repeat
    m_scene.m_ScreenEffect.m_nEffectId = 4;
    EXPECT_EQ(PlayStateHash(m_scene), again);
    g_InputList[0].m_bTriggerLatch ^= 1;
    g_InputList[0].m_dwRepeatCountH -= 5;
    g_InputList[0].m_wDirShift ^= 0x20;
}


// A batch of frames gives each frame the hash it has alone, while cells
// change between the frames (a block through the write path, a latch, the
// map made anew) and while they stay.
TEST_F(StateHashTest, BatchMatchesEachFrameAloneAsCellsChange) {
    g_vMapCells.assign(40, cMapCell());
    cEdBlock wall;
    wall.m_nHitMode = cEdBlock::HIT_SOLID;
    wall.m_nGraphic = 3;
    const std::function<void(int)> steps[] = {
        [](int) {},
        [&](int f) {
            const size_t i = static_cast<size_t>(f) % g_vMapCells.size();
            SetMapCellBlock(g_vMapCells[i], i, wall);
        },
        [](int f) {
            const size_t i = static_cast<size_t>(f) * 7 % g_vMapCells.size();
            SetMapCellLatch(g_vMapCells[i], i, f);
        },
        [](int) {},
        [](int f) {
            g_vMapCells.assign(static_cast<size_t>(30 + f % 3), cMapCell());
            g_MapCellLog.Remade();
        },
    };
    // Once kept from frame to frame and batched, once with the map read
    // whole for each frame alone.
    std::vector<uint64_t> alone, batched;
    for (const bool whole : {false, true}) {
        g_vMapCells.assign(40, cMapCell());
        g_MapCellLog.Remade();
        cStateHashBatch batch;
        for (int f = 0; f < 70; ++f) {
            steps[(f / 3) % std::size(steps)](f);
            m_scene.m_nFrame = f;
            if (whole) {
                g_MapCellLog.Remade();
                alone.push_back(PlayStateHash(m_scene));
            } else {
                batch.Add(m_scene);
                if (f % 20 == 19) batch.Finish(batched);
            }
        }
        batch.Finish(batched);
    }
    EXPECT_EQ(batched, alone);

    // The cells' words themselves: the blocks' fields and latch of each cell.
    g_vMapCells.assign(3, cMapCell());
    g_MapCellLog.Remade();
    SetMapCellLatch(g_vMapCells[1], 1, 2);
    const uint64_t hash = PlayStateHash(m_scene);
    SetMapCellBlock(g_vMapCells[2], 2, wall);
    EXPECT_NE(PlayStateHash(m_scene), hash) << "one cell's block";
}

// A batch holds at most its bound of words: a frame that reaches it is mixed
// at once, with the hashes of the frames alone; a frame larger than the
// bound is mixed by itself.
TEST_F(StateHashTest, BatchIsBoundedByWords) {
    for (int i = 0; i < 40; ++i) {
        cShot& s = m_scene.m_lstShots.emplace_back();
        s.m_nKey = i;
    }
    const size_t frameWords = [&] {
        cStateHashBatch one;
        one.Add(m_scene);
        return one.HeldWords();
    }();
    ASSERT_GT(frameWords, 100u);
    for (const size_t bound : {frameWords * 3 + 1, frameWords / 2}) {
        std::vector<uint64_t> alone, batched;
        cStateHashBatch batch(bound);
        for (int f = 0; f < 10; ++f) {
            m_scene.m_nFrame = f;
            m_scene.m_lstShots.front().m_dX = f;
            alone.push_back(PlayStateHash(m_scene));
            batch.Add(m_scene);
            EXPECT_LT(batch.HeldWords(), bound) << "frame " << f;
        }
        batch.Finish(batched);
        EXPECT_EQ(batched, alone);
    }
    m_scene.m_lstShots.clear();
}

// The cells' part of the frame hash was once every word of every cell mixed
// in map order; it is now a digest kept current as cells change. Both see a
// change of one cell (its block or its latch, first, middle or last, or two
// cells trading blocks), both come back when the cell is put back, and the
// digest kept from frame to frame is the one of the map read whole.
TEST_F(StateHashTest, OneCellChangeShowsInTheOldAndTheNewCellHash) {
    const auto words = [](const cMapCell& cell) {
        std::vector<uint64_t> out;
        cStateHasher h(out);
        HashFields(h, static_cast<const cEdBlock&>(cell));
        h.Add(cell.m_nLatch);
        return out;
    };
    const auto oldStyle = [&] {
        cStateHasher h;
        for (const cMapCell& cell : g_vMapCells)
            for (uint64_t w : words(cell)) h.Word(w);
        return h.Value();
    };
    const auto digestReadWhole = [&] {
        uint64_t sum = 0;
        for (size_t i = 0; i < g_vMapCells.size(); ++i) {
            cStateHasher h;
            for (uint64_t w : words(g_vMapCells[i])) h.Word(w);
            sum += CellDigestShare(i, h.Value());
        }
        return sum;
    };
    cEdBlock wall, ladder;
    wall.m_nHitMode = cEdBlock::HIT_SOLID;
    wall.m_nGraphic = 3;
    ladder.m_nGraphic = 4;
    const size_t n = 300;
    g_vMapCells.assign(n, cMapCell());
    g_MapCellLog.Remade();
    for (size_t i = 0; i < n; i += 3) SetMapCellBlock(g_vMapCells[i], i, i % 2 ? wall : ladder);
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"block of the first cell", [&] { SetMapCellBlock(g_vMapCells[0], 0, wall); }},
        {"block of a middle cell", [&] { SetMapCellBlock(g_vMapCells[151], 151, wall); }},
        {"block of the last cell", [&] { SetMapCellBlock(g_vMapCells[n - 1], n - 1, ladder); }},
        {"latch of a middle cell", [&] { SetMapCellLatch(g_vMapCells[150], 150, 1); }},
        {"two cells trade blocks",
         [&] {
             const cMapCell a = g_vMapCells[3], b = g_vMapCells[6];
             RestoreMapCell(g_vMapCells[3], 3, b);
             RestoreMapCell(g_vMapCells[6], 6, a);
         }},
    };
    for (const auto& [label, change] : changes) {
        const std::vector<cMapCell> saved = g_vMapCells;
        const uint64_t oldBefore = oldStyle(), newBefore = CurrentCellDigest(), frameBefore = PlayStateHash(m_scene);
        EXPECT_EQ(newBefore, digestReadWhole()) << label;
        change();
        EXPECT_NE(oldStyle(), oldBefore) << label;
        EXPECT_NE(CurrentCellDigest(), newBefore) << label;
        EXPECT_EQ(CurrentCellDigest(), digestReadWhole()) << label;
        EXPECT_NE(PlayStateHash(m_scene), frameBefore) << label;
        for (size_t i = 0; i < n; ++i) RestoreMapCell(g_vMapCells[i], i, saved[i]);
        EXPECT_EQ(oldStyle(), oldBefore) << label;
        EXPECT_EQ(CurrentCellDigest(), newBefore) << label;
        EXPECT_EQ(PlayStateHash(m_scene), frameBefore) << label;
    }
}

}  // namespace
