// The charas of a list in list order, as a vector of the list's iterators:
// what the long walks over every chara read instead of following the
// list's links one node after the other, so that the charas ahead are
// fetched from memory while one is worked on. The view is taken again only
// when the list gained, lost or reordered charas (its stamp changed).
#pragma once
#include <cstddef>
#include <iterator>
#include <vector>

#include "play/chara_computer.h"

using CharaListIt = cCheckedList<cCharaComputer>::iterator;

// The one view kept: of the list last asked for, at its stamp then.
struct CharaOrderView {
    const cCheckedList<cCharaComputer>* list = nullptr;
    uint64_t stamp = 0;
    std::vector<CharaListIt> order;
};
extern CharaOrderView g_CharaOrderView;
void TakeCharaOrder(cCheckedList<cCharaComputer>& list);

// Valid until the list changes.
inline const std::vector<CharaListIt>& CharaOrderOf(cCheckedList<cCharaComputer>& list) {
    if (g_CharaOrderView.list != &list || g_CharaOrderView.stamp != list.Stamp()) TakeCharaOrder(list);
    return g_CharaOrderView.order;
}

// Asks the memory for the chara's flags that the walks test first.
inline void PrefetchCharaFlags(const cCharaComputer& c) {
    __builtin_prefetch(&c.m_bActing);
    __builtin_prefetch(&c.m_bRemoved);
}

// How far ahead of the chara worked on the walks fetch.
inline constexpr size_t kCharaFetchAhead = 8;

// Walks the list as `for (cCharaComputer& c : list)` does: skip(c), free of
// side effects, passes a chara over; visit(c) returning true ends the walk
// (and the result is true). Charas that the visits add or take out are met
// exactly as the plain walk meets them: once the list changed, the walk goes
// on along the list itself from the chara just visited.
template <class Skip, class Visit>
bool WalkCharasInOrder(cCheckedList<cCharaComputer>& list, Skip&& skip, Visit&& visit) {
    const std::vector<CharaListIt>& order = CharaOrderOf(list);
    const uint64_t stamp = list.Stamp();
    const size_t n = order.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kCharaFetchAhead < n) PrefetchCharaFlags(*order[i + kCharaFetchAhead]);
        const CharaListIt it = order[i];
        if (skip(*it)) continue;
        if (visit(*it)) return true;
        if (list.Stamp() == stamp) {
            CharaOrderOf(list);  // taken again if a visit took another list's view
            continue;
        }
        // The view is no longer the list's.
        for (CharaListIt next = std::next(it); next != list.end(); ++next) {
            if (skip(*next)) continue;
            if (visit(*next)) return true;
        }
        return false;
    }
    return false;
}
