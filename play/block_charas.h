// The block charas of a chara list, in list order: what the solid tests
// walk instead of the whole list. Whether a chara is a block chara is fixed
// when it is made, so the view is taken again only when the list gained,
// lost or reordered charas (its stamp changed); the liveness of each block
// chara (dead, acting) is still read at every test.
#pragma once
#include <vector>

#include "play/chara_computer.h"

// Valid until the list changes; walking it while charas are made or removed
// is not allowed (the solid tests fire no events inside their walks).
const std::vector<cCharaComputer*>& BlockCharasOf(const cCheckedList<cCharaComputer>& list);
