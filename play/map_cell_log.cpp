/*
 * Records which map cells changed so that readers can catch up from a serial, and passes block,
 * restore and latch writes through g_MapCellLog.
 */
#include "play/map_cell_log.h"

#include "play/map_cell.h"

#include <functional>

// g_MapCellLog is built with the other global objects (play/globals.cpp).

bool cMapCellLog::ChangedSince(uint64_t since, std::vector<size_t>& out) const {
    out.clear();
    // Fails when since comes before the last rebuild, lies past the current serial, or is more
    // than kRing changes old.
    if (since < m_nRemadeAt || since > m_nSerial || m_nSerial - since > kRing) return false;
    // One entry per serial, so an index changed twice appears twice.
    for (uint64_t s = since; s < m_nSerial; ++s) out.push_back(m_ring[s % kRing]);
    return true;
}

void SetMapCellBlock(cMapCell& cell, size_t index, const cEdBlock& block) {
    // Copies only the block part, then clears the latch.
    static_cast<cEdBlock&>(cell) = block;
    cell.m_nLatch = 0;
    g_MapCellLog.Changed(index);
}

void RestoreMapCell(cMapCell& cell, size_t index, const cMapCell& saved) {
    cell = saved;
    g_MapCellLog.Changed(index);
}

void NoteMapCellLatch(const cMapCell& cell) {
    const cMapCell* first = g_vMapCells.data();
    const std::less<const cMapCell*> before;
    // std::less orders any pointers, so a cell outside g_vMapCells, or an empty vector, is ignored
    // instead of logged.
    if (!first || before(&cell, first) || !before(&cell, first + g_vMapCells.size())) return;
    g_MapCellLog.LatchWritten(static_cast<size_t>(&cell - first));
}

void SetMapCellLatch(cMapCell& cell, size_t index, int32_t latch) {
    cell.m_nLatch = latch;
    g_MapCellLog.LatchWritten(index);
}
