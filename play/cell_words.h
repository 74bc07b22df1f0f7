// The map cells' part of the play-state hash, kept current from frame to
// frame: a digest of every cell, the sum over the cells of a mix of the
// cell's place and the hash of its words (its block's fields, then its
// latch). A cell whose block changed (through the map's one write path,
// play/map_cell_log.h) is read again and its share of the sum replaced, so
// is a cell whose latch was written (the log notes those too) and differs,
// and a map made anew is read whole. So a frame costs what changed,
// whatever the width of the map. The words of each distinct kind of cell
// are kept once; the map keeps a kind number per cell (four bytes a cell).
//
// A one-cell change always changes the digest unless the hashes of the
// cell's old and new words collide: a cell's share is a one-to-one function
// of the hash of its words for a given place.
#pragma once
#include <cstddef>
#include <cstdint>

// Test builds (the sanitized ones) read part of the map again each time and
// look at the latches (every one of an ordinary stage), and stop the program
// when a block or a latch was written past the map's log.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOVARO_CELL_WORDS_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOVARO_CELL_WORDS_CHECK 1
#endif
#endif

// The digest of g_vMapCells as they stand.
uint64_t CurrentCellDigest();

// One cell's share of the digest: `wordsHash` is the hash of its words
// (cStateHasher over them, from its start value).
uint64_t CellDigestShare(size_t index, uint64_t wordsHash);
