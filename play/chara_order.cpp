#include "play/chara_order.h"

namespace {

struct View {
    const cCheckedList<cCharaComputer>* list = nullptr;
    uint64_t stamp = 0;
    std::vector<CharaListIt> order;
};

View g_View;

}  // namespace

const std::vector<CharaListIt>& CharaOrderOf(cCheckedList<cCharaComputer>& list) {
    if (g_View.list != &list || g_View.stamp != list.Stamp()) {
        g_View.list = &list;
        g_View.stamp = list.Stamp();
        g_View.order.clear();
        for (auto it = list.begin(); it != list.end(); ++it) g_View.order.push_back(it);
    }
    return g_View.order;
}
