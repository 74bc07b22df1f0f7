#include "play/cell_words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "play/state_hasher.h"
#include "play/map_cell.h"
#include "play/map_cell_log.h"

namespace {

void AppendCell(const cMapCell& cell, std::vector<uint64_t>& out) {
    cStateHasher h(out);
    HashFields(h, static_cast<const cEdBlock&>(cell));
    h.Add(cell.m_nLatch);
}

class cCellWordsCache {
public:
    std::shared_ptr<const cCellWords> Current() {
        const size_t n = g_vMapCells.size();
        const bool sameMap = m_words && m_data == g_vMapCells.data() && m_size == n;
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
        return m_words;
    }

private:
    // The kind of the cell's words, added when new.
    uint32_t KindOf(const cMapCell& cell) {
        m_scratch.clear();
        AppendCell(cell, m_scratch);
        const auto found = m_index.find(m_scratch);
        if (found != m_index.end()) return found->second;
        const auto kind = static_cast<uint32_t>(m_kinds->words.size());
        m_kinds->words.push_back(m_scratch);
        m_index.emplace(m_scratch, kind);
        return kind;
    }
    // The whole map, with the kinds started anew.
    void Read() {
        m_kinds = std::make_shared<cCellKinds>();
        m_index.clear();
        auto fresh = std::make_shared<cCellWords>();
        fresh->kinds = m_kinds;
        fresh->cells.reserve(g_vMapCells.size());
        for (const cMapCell& cell : g_vMapCells) fresh->cells.push_back(KindOf(cell));
        m_words = std::move(fresh);
#ifdef TOVARO_CELL_WORDS_CHECK
        m_nCheckFrom = 0;
#endif
    }
    // The logged cells read again and the latches compared.
    void Update() {
        cCellWords* own = nullptr;
        auto writable = [&]() -> cCellWords& {
            if (!own) {
                if (m_words.use_count() > 1) m_words = std::make_shared<cCellWords>(*m_words);
                own = const_cast<cCellWords*>(m_words.get());  // held by this cache alone now
            }
            return *own;
        };
        for (size_t index : m_changed) {
            if (index >= g_vMapCells.size()) continue;
            const uint32_t kind = KindOf(g_vMapCells[index]);
            if (kind != m_words->cells[index]) writable().cells[index] = kind;
        }
        const std::vector<uint32_t>& cells = m_words->cells;
        for (size_t i = 0; i < g_vMapCells.size(); ++i) {
            const uint64_t latch = static_cast<uint64_t>(static_cast<int64_t>(g_vMapCells[i].m_nLatch));
            if (m_kinds->words[cells[i]].back() == latch) continue;
            const uint32_t kind = KindOf(g_vMapCells[i]);
            writable().cells[i] = kind;
        }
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
            if (words != m_kinds->words[m_words->cells[i]]) {
                std::fprintf(stderr, "a map cell's block changed without SetMapCellBlock (play/map_cell_log.h)\n");
                std::abort();
            }
        }
        m_nCheckFrom = end;
    }
    size_t m_nCheckFrom = 0;
#endif

    std::shared_ptr<cCellKinds> m_kinds;
    std::map<std::vector<uint64_t>, uint32_t> m_index;  // the kinds by their words
    std::vector<uint64_t> m_scratch;
    std::shared_ptr<const cCellWords> m_words;
    const cMapCell* m_data = nullptr;
    size_t m_size = 0;
    uint64_t m_serial = 0;
    std::vector<size_t> m_changed;
};

cCellWordsCache g_CellWordsCache;

}  // namespace

std::shared_ptr<const cCellWords> CurrentCellWords() { return g_CellWordsCache.Current(); }
