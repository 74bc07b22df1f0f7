// The charas of a group list filed by the squares of a grid that their shot
// boxes cover: which charas a box may meet, in list order, without testing
// every chara. A chara whose box is not a finite box of reasonable size is
// a candidate for every box.
//
// The grid knows whether it is still as the list and the boxes are: it
// keeps the list's stamp and the count of hit box moves (g_nHitBoxMoves)
// it was filed at, so it is filed again only when one of them changed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "base/checked_vector.h"

class cChara;

class cCharaGrid {
public:
    using List = cCheckedList<cChara*>;
    using Node = std::list<cChara*>::iterator;

    // Files the charas of the list by their shot boxes as they are now.
    void Build(List& charas);
    // The same, and the position of `mark` in the list (the list's size when
    // it is not there).
    uint32_t Build(List& charas, Node mark);
    // Filed from this list, which has not changed since, and no chara's box
    // has moved since.
    bool Current(const List& charas) const;
    // The list positions, at `from` or later, of the charas whose shot box
    // (as filed) may meet the box, in list order; every chara there that
    // meets it is among them. false when the box is too large, inverted or
    // not finite: then every chara is a candidate.
    bool Candidates(const double box[4], uint32_t from, std::vector<uint32_t>& out);
    // The list node at a position.
    Node NodeAt(uint32_t position) const { return m_nodes[position]; }

private:
    struct Pair {
        int64_t x, y;
        uint32_t index;
        uint32_t bucket = 0;
    };
    const List* m_list = nullptr;
    uint64_t m_stamp = 0;
    uint64_t m_moves = 0;
    std::vector<Node> m_nodes;       // the list's nodes in list order
    std::vector<uint32_t> m_always;  // the charas that are candidates everywhere
    std::vector<Pair> m_pairs;       // a chara and a square it covers
    uint32_t m_mask = 0;
    std::vector<uint32_t> m_start;  // bucket b's charas: m_filed[m_start[b] .. m_start[b + 1])
    std::vector<uint32_t> m_fill;
    std::vector<uint32_t> m_filed;
};
