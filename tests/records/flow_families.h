// The two command families by one letter, for the tables of flow commands.
#pragma once
#include "records/ed_flow.h"

namespace rec_test {

inline constexpr int C = cEdFlowCmd::FAMILY_CHARA;
inline constexpr int I = cEdFlowCmd::FAMILY_ITEM;

}  // namespace rec_test
