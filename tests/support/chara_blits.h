// The tests' chara blits: a table a test fills (the graphics layer's calls
// until it does), installed through Service<ICharaBlits>.
#pragma once
#include "platform/service.h"
#include "play/chara_effect_handlers.h"

namespace testsupport {

class cTestCharaBlits : public ICharaBlits {
public:
    CharaBlitOps ops = DefaultCharaBlits();
    const CharaBlitOps& Ops() override { return ops; }
};

}  // namespace testsupport
