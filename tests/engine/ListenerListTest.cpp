/*
 * Checks how a listener list behaves when its listeners change it while it is being walked. The
 * rule that comes out is that a removed entry is not called any more, even in a walk under way,
 * while an added one waits for the next walk. Listeners append letters to a log, and the log after
 * a walk shows who was called and in what order. Further cases cover the lifetime of a removed
 * closure, nested walks, stopping early and a listener that throws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ListenerList.hpp"

namespace {

using List = nk::ListenerList<std::function<void()>>;

// The visitor returns nothing, so the walk runs to the end; a visitor that returns true stops it.
void walkOnce(List& list) {
    list.walk([](std::function<void()>& fn) { fn(); });
}

TEST(ListenerList, ChangesDuringAWalkFollowTheOneRule) {
    struct Case {
        const char* what;
        // Builds three listeners "a", "b", "c"; "b" does the change.
        std::function<void(List&, std::vector<std::string>&, List::Id& a, List::Id& b, List::Id& c)> change;
        // The calls expected in the walk where "b" makes its change, then in a further walk
        // without changes. Removing "a" does not alter the first, as "a" has already been called
        // by then.
        std::vector<std::string> firstWalk, secondWalk;
    };
    const std::vector<Case> cases = {
        {"removes itself",
         [](List& l, std::vector<std::string>&, List::Id&, List::Id& b, List::Id&) { l.remove(b); },
         {"a", "b", "c"},
         {"a", "c"}},
        {"removes a later entry",
         [](List& l, std::vector<std::string>&, List::Id&, List::Id&, List::Id& c) { l.remove(c); },
         {"a", "b"},
         {"a", "b"}},
        {"removes an earlier entry",
         [](List& l, std::vector<std::string>&, List::Id& a, List::Id&, List::Id&) { l.remove(a); },
         {"a", "b", "c"},
         {"b", "c"}},
        {"adds an entry",
         [](List& l, std::vector<std::string>& log, List::Id&, List::Id&, List::Id&) {
             l.add([&log] { log.push_back("d"); });
         },
         {"a", "b", "c"},
         {"a", "b", "c", "d"}},
        {"clears the list",
         [](List& l, std::vector<std::string>&, List::Id&, List::Id&, List::Id&) { l.clear(); },
         {"a", "b"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        List list;
        std::vector<std::string> log;
        // The ids are captured by reference because "b" is added before the id of "c" is known.
        // They have their values by the time the walk starts.
        List::Id a = 0, b = 0, cid = 0;
        bool changed = false;
        a = list.add([&] { log.push_back("a"); });
        b = list.add([&] {
            log.push_back("b");
            // Makes the change once. Otherwise the second walk would add another "d", and the size
            // would be 5 instead of 4.
            if (!changed) {
                changed = true;
                c.change(list, log, a, b, cid);
            }
        });
        cid = list.add([&] { log.push_back("c"); });
        walkOnce(list);
        EXPECT_EQ(log, c.firstWalk);
        log.clear();
        walkOnce(list);
        EXPECT_EQ(log, c.secondWalk);
        // Removed entries must no longer count once the walk is over.
        EXPECT_EQ(list.size(), c.secondWalk.size());
    }
}

TEST(ListenerList, ARemovedListenerLivesUntilItsOwnCallEnds) {
    List list;
    std::string seen;
    List::Id self = 0;
    // The text is held by value inside the closure. Were the closure destroyed by the clear below,
    // the later read of it would touch freed memory.
    self = list.add([&, text = std::string(64, 'x')] {
        list.clear();
        list.remove(self);
        seen = text;  // the closure is still intact after removing itself
    });
    walkOnce(list);
    EXPECT_EQ(seen, std::string(64, 'x'));
    EXPECT_TRUE(list.empty());
}

TEST(ListenerList, NestedWalksSeeRemovalsAtOnceAndSweepAfterTheOuterOne) {
    List list;
    std::vector<std::string> log;
    List::Id c = 0;
    int depth = 0;
    list.add([&] {
        log.push_back("a");
        // Just the first call of "a" starts a nested walk; without the counter it would recurse
        // without end.
        if (depth++ == 0) {
            list.remove(c);
            walkOnce(list);  // a nested walk: "c" is already gone
        }
    });
    list.add([&] { log.push_back("b"); });
    c = list.add([&] { log.push_back("c"); });
    walkOnce(list);
    // The outer "a" starts the nested walk, which calls "a" and "b"; the outer walk then goes on
    // to "b". "c" appears in neither.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b", "b"}));
    EXPECT_EQ(list.size(), 2u);
}

TEST(ListenerList, AVisitorAnsweringTrueStopsTheWalk) {
    nk::ListenerList<int> list;
    for (int i = 1; i <= 5; ++i) list.add(i);
    std::vector<int> seen;
    bool stopped = list.walk([&](int& v) {
        seen.push_back(v);
        return v == 3;
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // Removes 2 and 4 and returns how many went, which leaves 1, 3 and 5 in their order.
    EXPECT_EQ(list.removeIf([](int v) { return v % 2 == 0; }), 2u);
    seen.clear();
    EXPECT_FALSE(list.walk([&](int& v) {
        seen.push_back(v);
        return false;
    }));
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 5}));
    EXPECT_FALSE(list.remove(2));  // already gone
}

TEST(ListenerList, AListenerThatThrowsLeavesTheListUsable) {
    List list;
    int calls = 0;
    List::Id thrower = list.add([&] {
        ++calls;
        throw std::runtime_error("stop");
    });
    list.add([&] { ++calls; });
    // The exception passes through the walk to the caller, so the second listener is not reached
    // and calls stands at 1. The next walk, without the thrower, brings it to 2.
    EXPECT_THROW(walkOnce(list), std::runtime_error);
    list.remove(thrower);
    walkOnce(list);
    EXPECT_EQ(calls, 2);
    // The list must not believe that a walk is still under way after the exception left it.
    EXPECT_FALSE(list.walking());
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
