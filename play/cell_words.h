// The map cells' part of the play-state hash, kept from frame to frame: a
// cell whose block changed (through the map's one write path,
// play/map_cell_log.h) is read again, the latches are compared every frame,
// and a map made anew is read whole. Each cell's words (its block's fields,
// then its latch) are kept once per distinct kind of cell; the map keeps a
// kind number per cell, so a list costs four bytes a cell.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The words of each kind of cell seen since the map was made; kinds are only
// added, so a number handed out keeps its words.
struct cCellKinds {
    std::vector<std::vector<uint64_t>> words;
};

struct cCellWords {
    std::shared_ptr<const cCellKinds> kinds;
    std::vector<uint32_t> cells;  // every cell's kind, in map order
};

// Test builds (the sanitized ones) read part of the map again each time and
// stop the program when a block was written past the map's write path.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOVARO_CELL_WORDS_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOVARO_CELL_WORDS_CHECK 1
#endif
#endif

// The words of g_vMapCells as they stand. A list handed out earlier is never
// changed afterwards (a change makes a new one).
std::shared_ptr<const cCellWords> CurrentCellWords();
