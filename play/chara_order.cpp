/*
 * Rebuilds the single shared view: records the list and its stamp, then stores every iterator in
 * list order.
 */
#include "play/chara_order.h"

CharaOrderView g_CharaOrderView;

void TakeCharaOrder(cCheckedList<cCharaComputer>& list) {
    CharaOrderView& view = g_CharaOrderView;
    view.list = &list;
    view.stamp = list.Stamp();
    view.order.clear();
    for (auto it = list.begin(); it != list.end(); ++it) view.order.push_back(it);
}
