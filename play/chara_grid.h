// Boxes filed by the squares of a grid that they cover: which boxes a box
// may meet, in the order they were filed, without testing every box. A box
// that is not a finite box of reasonable size is a candidate for every box.
//
// cCharaGrid files the charas of a group list by one of their hit boxes and
// knows whether it is still as the list and the boxes are: it keeps the
// list's stamp and the count of hit box moves (g_nHitBoxMoves) it was filed
// at, so it is filed again only when one of them changed.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "base/checked_vector.h"

class cChara;

class cBoxGrid {
public:
    using Box = std::array<double, 4>;  // left, top, right, bottom

    // Squares of `square` dots a side; a box over more than 8 on an axis is
    // a candidate everywhere.
    explicit cBoxGrid(double square = 128.0) : m_dSquare(square) {}

    // Files the boxes; box i is candidate number i.
    void Build(const std::vector<Box>& boxes);
    // The numbers, `from` or later, of the boxes (as filed) that may meet the
    // box, in ascending order; every filed box that meets it is among them.
    // false when the box is too large, inverted or not finite: then every
    // box is a candidate.
    bool Candidates(const double box[4], uint32_t from, std::vector<uint32_t>& out) const;

private:
    struct Pair {
        int64_t x, y;
        uint32_t index;
        uint32_t bucket = 0;
    };
    double m_dSquare;
    std::vector<uint32_t> m_always;  // the boxes that are candidates everywhere
    std::vector<Pair> m_pairs;       // a box and a square it covers
    uint32_t m_mask = 0;
    std::vector<uint32_t> m_start;  // bucket b's boxes: m_filed[m_start[b] .. m_start[b + 1])
    std::vector<uint32_t> m_fill;
    std::vector<uint32_t> m_filed;
};

class cCharaGrid {
public:
    using List = cCheckedList<cChara*>;
    using Node = std::list<cChara*>::iterator;
    // Which box of the charas is filed.
    enum Which : int { kContactBox = 1, kShotBox = 2 };

    explicit cCharaGrid(Which which = kShotBox, double square = 128.0) : m_which(which), m_grid(square) {}

    // Files the charas of the list by their boxes as they are now.
    void Build(List& charas);
    // The same, and the position of `mark` in the list (the list's size when
    // it is not there).
    uint32_t Build(List& charas, Node mark);
    // Filed from this list, which has not changed since, and no chara's box
    // has moved since.
    bool Current(const List& charas) const;
    // The list positions, at `from` or later, of the charas whose box (as
    // filed) may meet the box, in list order; every chara there that meets
    // it is among them. false when the box is too large, inverted or not
    // finite: then every chara is a candidate.
    bool Candidates(const double box[4], uint32_t from, std::vector<uint32_t>& out) const {
        return m_grid.Candidates(box, from, out);
    }
    // The list node at a position.
    Node NodeAt(uint32_t position) const { return m_nodes[position]; }
    // The filed box of a chara.
    const double* BoxOf(const cChara& chara) const;

private:
    Which m_which;
    const List* m_list = nullptr;
    uint64_t m_stamp = 0;
    uint64_t m_moves = 0;
    std::vector<Node> m_nodes;  // the list's nodes in list order
    std::vector<cBoxGrid::Box> m_boxes;
    cBoxGrid m_grid;
};
