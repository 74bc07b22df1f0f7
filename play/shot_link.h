// A shot that points at a chara, as the chara keeps it: kind 0 aims at or
// homes on the chara, 4 was fired by it. A chara keeps its links in the
// order they were made; a shot knows its own entries, so that it leaves
// them without a search.
#pragma once
#include <cstdint>
#include <list>

class cShot;

struct ShotLink {
    cShot* lpShot = nullptr;
    int32_t nKind = 0;
};
using ShotLinks = std::list<ShotLink>;
