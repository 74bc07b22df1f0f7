#include "play/block_charas.h"

namespace {

// One list's view: the solid tests of a frame ask about the same list.
struct View {
    const cCheckedList<cCharaComputer>* list = nullptr;
    uint64_t stamp = 0;
    std::vector<cCharaComputer*> charas;
};

View g_View;

}  // namespace

const std::vector<cCharaComputer*>& BlockCharasOf(const cCheckedList<cCharaComputer>& list) {
    if (g_View.list != &list || g_View.stamp != list.Stamp()) {
        g_View.list = &list;
        g_View.stamp = list.Stamp();
        g_View.charas.clear();
        for (const cCharaComputer& c : list)
            if (c.m_Def.m_bBlockChara) g_View.charas.push_back(const_cast<cCharaComputer*>(&c));
    }
    return g_View.charas;
}
