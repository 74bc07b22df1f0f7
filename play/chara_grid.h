// The charas of a group list filed by the squares of a grid that their shot
// boxes cover: which charas a box may meet, in list order, without testing
// every chara. A chara whose box is not a finite box of reasonable size is
// a candidate for every box.
#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

class cChara;

class cCharaGrid {
public:
    using Node = std::list<cChara*>::iterator;

    // Files the charas of the list by their shot boxes as they are now.
    void Build(std::list<cChara*>& charas);
    // The charas whose shot box (as filed) may meet the box, in list order;
    // every chara that meets it is among them. false when the box is too
    // large, inverted or not finite: then every chara is a candidate.
    bool Candidates(const double box[4], std::vector<Node>& out);

private:
    struct Pair {
        int64_t x, y;
        uint32_t index;
        uint32_t bucket = 0;
    };
    std::vector<Node> m_nodes;       // the list's nodes in list order
    std::vector<uint32_t> m_always;  // the charas that are candidates everywhere
    std::vector<Pair> m_pairs;       // a chara and a square it covers
    uint32_t m_mask = 0;
    std::vector<uint32_t> m_start;  // bucket b's charas: m_filed[m_start[b] .. m_start[b + 1])
    std::vector<uint32_t> m_fill;
    std::vector<uint32_t> m_filed;
    std::vector<uint32_t> m_found;
};
