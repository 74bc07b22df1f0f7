#include "play/cell_words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "play/state_hasher.h"
#include "play/map_cell.h"
#include "play/map_cell_log.h"

namespace {

void AppendCell(const cMapCell& cell, std::vector<uint64_t>& out) {
    cStateHasher h(out);
    HashFields(h, static_cast<const cEdBlock&>(cell));
    h.Add(cell.m_nLatch);
}

// A one-to-one mix of 64 bits.
uint64_t Scramble(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class cCellDigestCache {
public:
    uint64_t Current() {
        const size_t n = g_vMapCells.size();
        const bool sameMap = m_bRead && m_data == g_vMapCells.data() && m_size == n;
        if (!sameMap || !g_MapCellLog.ChangedSince(m_serial, m_changed))
            Read();
        else
            Update();
#ifdef TOVARO_CELL_WORDS_CHECK
        CheckSome();
#endif
        m_serial = g_MapCellLog.Serial();
        m_data = g_vMapCells.data();
        m_size = n;
        return m_sum;
    }

private:
    // The kind of the cell's words, added when new.
    uint32_t KindOf(const cMapCell& cell) {
        m_scratch.clear();
        AppendCell(cell, m_scratch);
        const auto found = m_index.find(m_scratch);
        if (found != m_index.end()) return found->second;
        const auto kind = static_cast<uint32_t>(m_kindWords.size());
        cStateHasher h;
        for (uint64_t w : m_scratch) h.Word(w);
        m_kindHash.push_back(h.Value());
        m_kindLatch.push_back(m_scratch.back());
        m_kindWords.push_back(m_scratch);
        m_index.emplace(m_scratch, kind);
        return kind;
    }
    void Set(size_t i, uint32_t kind) {
        m_sum -= CellDigestShare(i, m_kindHash[m_cells[i]]);
        m_cells[i] = kind;
        m_sum += CellDigestShare(i, m_kindHash[kind]);
    }
    // The whole map, with the kinds started anew.
    void Read() {
        m_kindWords.clear();
        m_kindHash.clear();
        m_kindLatch.clear();
        m_index.clear();
        m_cells.clear();
        m_cells.reserve(g_vMapCells.size());
        m_sum = 0;
        for (size_t i = 0; i < g_vMapCells.size(); ++i) {
            const uint32_t kind = KindOf(g_vMapCells[i]);
            m_cells.push_back(kind);
            m_sum += CellDigestShare(i, m_kindHash[kind]);
        }
        m_bRead = true;
        g_MapCellLog.TakeLatches(m_latches);  // read with the rest
#ifdef TOVARO_CELL_WORDS_CHECK
        m_nCheckFrom = 0;
        m_nLatchFrom = 0;
#endif
    }
    // A cell whose latch is not its kind's any longer takes its new kind.
    void LookAtLatch(size_t i) {
        const uint64_t latch = static_cast<uint64_t>(static_cast<int64_t>(g_vMapCells[i].m_nLatch));
        if (m_kindLatch[m_cells[i]] != latch) Set(i, KindOf(g_vMapCells[i]));
    }
    // The logged cells read again, and the latches of the cells whose latch
    // was written compared (every latch when the log lost some).
    void Update() {
        for (size_t index : m_changed) {
            if (index >= g_vMapCells.size()) continue;
            const uint32_t kind = KindOf(g_vMapCells[index]);
            if (kind != m_cells[index]) Set(index, kind);
        }
        if (g_MapCellLog.TakeLatches(m_latches)) {
            for (size_t i : m_latches)
                if (i < g_vMapCells.size()) LookAtLatch(i);
        } else {
            for (size_t i = 0; i < g_vMapCells.size(); ++i) LookAtLatch(i);
        }
#ifdef TOVARO_CELL_WORDS_CHECK
        CheckLatches();
#endif
    }
#ifdef TOVARO_CELL_WORDS_CHECK
    // A block written without the log would leave its old words here: a
    // sixteenth of the map is read again each time, at most 2,048 cells, so
    // a wide map costs no more a frame than a small one.
    void CheckSome() {
        const size_t n = g_vMapCells.size();
        if (n == 0) return;
        if (m_nCheckFrom >= n) m_nCheckFrom = 0;
        const size_t slice = std::min<size_t>(2048, n / 16 + 1);
        const size_t end = std::min(n, m_nCheckFrom + slice);
        std::vector<uint64_t> words;
        for (size_t i = m_nCheckFrom; i < end; ++i) {
            words.clear();
            AppendCell(g_vMapCells[i], words);
            if (words != m_kindWords[m_cells[i]]) {
                std::fprintf(stderr, "a map cell's block changed without SetMapCellBlock (play/map_cell_log.h)\n");
                std::abort();
            }
        }
        m_nCheckFrom = end;
    }
    // A latch written past the log: up to 32,768 latches are compared each
    // time, the whole map of any ordinary stage; a wider map is gone
    // through in turns, as a cell's latch sits in its own cache line and
    // reading all of them every frame would make the check of a wide stage
    // cost many times that of a small one.
    void CheckLatches() {
        const size_t n = g_vMapCells.size();
        if (n == 0) return;
        if (m_nLatchFrom >= n) m_nLatchFrom = 0;
        const size_t end = std::min(n, m_nLatchFrom + size_t{32768});
        for (size_t i = m_nLatchFrom; i < end; ++i) {
            if (static_cast<uint64_t>(static_cast<int64_t>(g_vMapCells[i].m_nLatch)) == m_kindLatch[m_cells[i]])
                continue;
            std::fprintf(stderr, "a map cell's latch changed without NoteMapCellLatch (play/map_cell_log.h)\n");
            std::abort();
        }
        m_nLatchFrom = end;
    }
    size_t m_nCheckFrom = 0;
    size_t m_nLatchFrom = 0;
#endif

    std::vector<std::vector<uint64_t>> m_kindWords;  // each kind's words
    std::vector<uint64_t> m_kindHash;                // ... their hash
    std::vector<uint64_t> m_kindLatch;               // ... and their last word, the latch
    std::map<std::vector<uint64_t>, uint32_t> m_index;  // the kinds by their words
    std::vector<uint32_t> m_cells;                      // every cell's kind, in map order
    std::vector<uint64_t> m_scratch;
    uint64_t m_sum = 0;
    bool m_bRead = false;
    const cMapCell* m_data = nullptr;
    size_t m_size = 0;
    uint64_t m_serial = 0;
    std::vector<size_t> m_changed;
    std::vector<size_t> m_latches;
};

cCellDigestCache g_CellDigestCache;

}  // namespace

uint64_t CellDigestShare(size_t index, uint64_t wordsHash) {
    return Scramble(Scramble(static_cast<uint64_t>(index) + 0x9E3779B97F4A7C15ull) ^ wordsHash);
}

uint64_t CurrentCellDigest() { return g_CellDigestCache.Current(); }
