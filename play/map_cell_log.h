// The record of changes to the map cells' blocks, for what keeps a copy of
// the cells between frames (the replay check's state hash): every change of
// a cell's block goes through SetMapCellBlock, and the stage set-up notes a
// map made anew. A cell whose latch was written during play is noted too
// (the block conditions' test and the draw pass note theirs; anything else
// goes through SetMapCellLatch), so that a frame looks at those cells only.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class cEdBlock;
class cMapCell;

class cMapCellLog {
public:
    // Cell `index` got another block.
    void Changed(size_t index) {
        m_ring[m_nSerial % kRing] = index;
        ++m_nSerial;
    }
    // The whole map was made again (or replaced without a note per cell).
    void Remade() {
        ++m_nSerial;
        m_nRemadeAt = m_nSerial;
    }
    uint64_t Serial() const { return m_nSerial; }
    // The cells changed after `since` (a Serial() value), oldest first; false
    // when they are not all known (the map was remade, or more changed than
    // the log keeps).
    bool ChangedSince(uint64_t since, std::vector<size_t>& out) const;

    // Cell `index`'s latch was written.
    void LatchWritten(size_t index) {
        if (m_latches.size() < kLatchLog)
            m_latches.push_back(index);
        else
            m_bLatchesLost = true;
    }
    // The cells whose latch was written since the last call (some may be
    // named twice), and the latch log started again; false when more were
    // written than the log keeps (nothing reads the log during plain play):
    // then any latch may have changed.
    bool TakeLatches(std::vector<size_t>& out) {
        out.clear();
        out.swap(m_latches);
        const bool all = !m_bLatchesLost;
        m_bLatchesLost = false;
        return all;
    }

private:
    static constexpr size_t kLatchLog = size_t{1} << 16;
    std::vector<size_t> m_latches;
    bool m_bLatchesLost = false;
    static constexpr uint64_t kRing = 64;
    uint64_t m_nSerial = 1, m_nRemadeAt = 1;
    std::array<size_t, kRing> m_ring{};
};

extern cMapCellLog g_MapCellLog;

// The one write path of a cell's block: the block is copied in, the latch
// cleared and the change logged.
void SetMapCellBlock(cMapCell& cell, size_t index, const cEdBlock& block);
// A whole cell (block and latch) put back, logged as a change.
void RestoreMapCell(cMapCell& cell, size_t index, const cMapCell& saved);
// Notes that the latch of `cell` was written, when it is a cell of the map.
void NoteMapCellLatch(const cMapCell& cell);
// A latch set from outside the block conditions.
void SetMapCellLatch(cMapCell& cell, size_t index, int32_t latch);
