// The walks over the charas through the list's view meet the charas exactly
// as a plain walk over the list does, also when a visit makes charas, takes
// some out, reorders the list or walks another list.
#include "play/chara_order.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using List = cCheckedList<cCharaComputer>;

// Each test chara gets a distinct key, and the walks record those keys, so two walks can be
// compared as plain key lists.
cCharaComputer Chara(int key) {
    cCharaComputer c;
    c.m_nKey = key;
    c.m_bActing = key % 5 != 0;  // keys 5, 10, ... are passed over
    return c;
}

// Keys run from 1 to count in list order. Charas(12) holds keys 1 to 12, and the skip in WalkOnce
// leaves out 5 and 10.
List Charas(int count) {
    List list;
    for (int key = 1; key <= count; ++key) list.push_back(Chara(key));
    return list;
}

// A linear search by key that returns end() when no chara has it. The actions only ask for keys
// that Charas(12) puts in the list.
CharaListIt KeyIn(List& list, int key) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->m_nKey == key) return it;
    return list.end();
}

// What a visit of the chara with key `at` does to the list (once); true
// ends the walk.
using Action = std::function<bool(List&, List& other)>;

struct Walked {
    std::vector<int> keys;
    bool stopped = false;
};

// Each call builds a fresh list of 12 and another of 3, so the plain run and the viewed run of a
// case start from the same charas.
template <class Walk>
Walked WalkOnce(int at, const Action& action, Walk walk) {
    List list = Charas(12), other = Charas(3);
    Walked w;
    bool done = false;
    w.stopped = walk(
        list, [](const cCharaComputer& c) { return !c.m_bActing; },
        [&](cCharaComputer& c) {
            w.keys.push_back(c.m_nKey);
            // A visit is recorded before this check, so the keys list shows every chara met,
            // including those met after the action ran.
            if (c.m_nKey != at || done) return false;
            // `done` keeps the action to a single run, even if the walk meets key `at` again.
            done = true;
            // The action's result becomes the visit's result. True stops the walk, and `stopped`
            // records that.
            return action(list, other);
        });
    return w;
}

// The reference walk is a range-for straight over the list. It skips charas the predicate matches
// and returns true at the first visit that does.
template <class Skip, class Visit>
bool PlainWalk(List& list, Skip&& skip, Visit&& visit) {
    for (cCharaComputer& c : list) {
        if (skip(c)) continue;
        if (visit(c)) return true;
    }
    return false;
}

TEST(CharaOrderTest, WalksMeetTheCharasAsThePlainWalk) {
    const auto viewWalk = [](List& l, auto&& skip, auto&& visit) { return WalkCharasInOrder(l, skip, visit); };
    const auto plainWalk = [](List& l, auto&& skip, auto&& visit) { return PlainWalk(l, skip, visit); };
    const struct {
        std::string name;
        int at;
        Action action;
    } cases[] = {
        {"nothing changes", 3, [](List&, List&) { return false; }},
        {"the walk ends", 4, [](List&, List&) { return true; }},
        {"charas made at the end", 3,
         [](List& l, List&) {
             l.push_back(Chara(20));
             l.push_back(Chara(25));  // passed over
             l.push_back(Chara(21));
             return false;
         }},
        {"a chara made first", 6,
         [](List& l, List&) {
             l.push_front(Chara(22));
             return false;
         }},
        {"a chara made right after", 6,
         [](List& l, List&) {
             // Key 23 is inserted directly after the chara being visited, so it is the next
             // element a walk from key 6 comes to.
             l.insert(std::next(KeyIn(l, 6)), Chara(23));
             return false;
         }},
        {"a later chara taken out", 2,
         [](List& l, List&) {
             l.erase(KeyIn(l, 4));
             return false;
         }},
        {"an earlier chara taken out", 7,
         [](List& l, List&) {
             l.erase(KeyIn(l, 1));
             return false;
         }},
        {"the next chara taken out", 8,
         [](List& l, List&) {
             // Key 9 is erased while key 8 is visited. A walk from 8 then has 10 next, which it
             // skips, and goes on to 11.
             l.erase(KeyIn(l, 9));
             return false;
         }},
        {"a later chara moved first", 3,
         [](List& l, List&) {
             l.splice(l.begin(), l, KeyIn(l, 11));
             return false;
         }},
        {"another list walked and changed", 2,
         [](List&, List& other) {
             WalkCharasInOrder(other, [](const cCharaComputer&) { return false; },
                               [](cCharaComputer&) { return false; });
             other.push_back(Chara(30));
             // Asking for the order of the other list after it grew must not disturb the outer
             // walk over `list`.
             CharaOrderOf(other);
             return false;
         }},
        {"the same list walked inside, then a chara made", 4,
         [](List& l, List&) {
             int seen = 0;
             WalkCharasInOrder(l, [](const cCharaComputer&) { return false; }, [&](cCharaComputer&) {
                 ++seen;
                 return false;
             });
             l.push_back(Chara(24));
             // If the nested walk sees anything but all 12 charas, the action returns true. The
             // viewed run's `stopped` then differs from the plain run's.
             return seen != 12;
         }},
    };
    for (const auto& c : cases) {
        const Walked plain = WalkOnce(c.at, c.action, plainWalk);
        const Walked viewed = WalkOnce(c.at, c.action, viewWalk);
        EXPECT_EQ(viewed.keys, plain.keys) << c.name;
        EXPECT_EQ(viewed.stopped, plain.stopped) << c.name;
    }
}

TEST(CharaOrderTest, ViewFollowsTheListItWasAskedFor) {
    List a = Charas(3), b = Charas(2);
    // Order sizes of 3 for a and 2 for b, then 4 for a after the push_back, show the view is
    // rebuilt for the list asked for.
    EXPECT_EQ(CharaOrderOf(a).size(), 3u);
    EXPECT_EQ(CharaOrderOf(b).size(), 2u);
    a.push_back(Chara(4));
    const std::vector<CharaListIt>& order = CharaOrderOf(a);
    ASSERT_EQ(order.size(), 4u);
    // The entries are list iterators in list order, so they point at keys 1 to 4.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(order[size_t(i)]->m_nKey, i + 1);
}

}  // namespace
