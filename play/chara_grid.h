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
    // large or not finite: then every chara is a candidate.
    bool Candidates(const double box[4], std::vector<Node>& out);

private:
    struct Entry {
        uint64_t square;
        uint32_t index;
        bool operator<(const Entry& o) const { return square != o.square ? square < o.square : index < o.index; }
    };
    std::vector<Node> m_nodes;       // the list's nodes in list order
    std::vector<Entry> m_entries;    // sorted by square, then list order
    std::vector<uint32_t> m_always;  // the charas that are candidates everywhere
    std::vector<uint32_t> m_found;
};
