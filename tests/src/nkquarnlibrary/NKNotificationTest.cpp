/*
 * Checks the notification center: listeners registered under an event name, with or without an
 * observer, and definitions, which are nested tables of handlers matched against a path of names.
 * The fixture gives each test a fresh center and a log of calls, so a test can compare both the
 * results notify returns and the order in which listeners ran. Listeners run inside notify, which
 * lets some tests register, deregister and notify again from within one. Others warm the center up
 * and then count heap allocations over a stretch of notifies or deregistrations. The final test
 * loads the module itself and looks at the globals it sets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "support/CountingAllocator.hpp"

namespace {

using nk::FunctionPtr;
using nk::Table;
using nk::Value;
using nk::Values;

class NotificationCenter : public ::testing::Test {
protected:
    // Declared before the center, so it is built first and destroyed last.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    NKNotification::CenterPtr center = NKNotification::newCenter();
    std::vector<std::string> calls;

    // A listener that records its name and answers `result`.
    FunctionPtr answer(std::string name, Value result = {}) {
        // The function keeps a pointer to the fixture for its log, so it must not be called after
        // the test ends. A nil `result` is answered as an empty list, the way a listener without a
        // return value would.
        return nk::makeFunction([this, name, result](const Values&) {
            calls.push_back(name);
            return result.isNil() ? Values{} : Values{result};
        });
    }
    // Builds a path signal: the event's name first, then the phase names below it.
    static Value path(std::initializer_list<Value> items) { return Table::list(items); }
};

TEST_F(NotificationCenter, ResultsAreTheFirstNonNilResultsInCallOrder) {
    center->registerListener("e", answer("a", 1));
    center->registerListener("e", answer("b"));
    // False is a result like any other and is kept; what gets left out is the listener that
    // returns nothing.
    center->registerListener("e", answer("c", false));
    auto twice = answer("d", "x");
    center->registerListener("e", twice);
    center->registerListener("e", twice);  // duplicates are kept
    // One entry per answering listener: 1 from a, nothing from b, false from c, and "x" twice
    // because d is registered twice.
    EXPECT_EQ(center->notify("e"), (Values{1, false, "x", "x"}));
    EXPECT_TRUE(center->notify("nobody").empty());
    center->deregister("e", twice);  // removes both
    EXPECT_EQ(center->notify("e"), (Values{1, false}));
}

TEST_F(NotificationCenter, ListenersReceiveTheCenterThenTheArgumentsWithNilsInPlace) {
    Values seen;
    // Registering returns something that deregister takes later, so a listener written in place
    // can still be removed.
    auto listener = center->registerListener("e", [&](const Values& a) {
        seen = a;
        return Values{};
    });
    center->notify("e", {Value(), true});
    // Center, nil, true: the nil keeps its place, so later arguments don't move up.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Value(center));
    EXPECT_TRUE(seen[1].isNil());
    EXPECT_EQ(seen[2], Value(true));
    center->deregister("e", listener);
    EXPECT_FALSE(center->hasEvent("e"));
}

TEST_F(NotificationCenter, ObserversAreHeldWeaklyAndCalledWithThemselvesFirst) {
    auto method = nk::makeFunction([&](const Values& a) {
        EXPECT_TRUE(a[0].isTable());
        EXPECT_EQ(a[1], Value(center));
        return Values{a[0]["id"]};
    });
    // The center doesn't keep an observer alive; this variable does, for the whole test.
    auto kept = Table::record({{"id", 1}});
    center->registerListener("e", kept, method);
    {
        auto dropped = Table::record({{"id", 2}});
        center->registerListener("e", dropped, method);
        // Both observers are alive here. `dropped` is the second one's sole owner, and it goes at
        // the closing brace.
        EXPECT_EQ(center->notify("e"), (Values{1, 2}));
    }
    EXPECT_EQ(center->notify("e"), (Values{1}));
    // The entry of the vanished observer is passed over by notify but still counted, until a
    // deregister clears it out.
    EXPECT_EQ(center->listenerCount("e"), 2u);
    center->deregister("e", kept, method);  // also drops the entry whose observer has gone
    EXPECT_FALSE(center->hasEvent("e"));
}

TEST_F(NotificationCenter, DeregisteringByIdTakesOutOnlyThatObserversOwnEntry) {
    auto method = answer("m");
    auto other = answer("other");
    auto first = Table::record({{"id", 1}});
    auto second = Table::record({{"id", 2}});
    auto id = center->registerListener("e", first, method);
    center->registerListener("e", second, method);
    // Event, id, observer and method must all agree. An id with the wrong observer, or with the
    // right observer and the wrong method, removes nothing.
    center->deregister("e", id, second.get(), method);  // another observer's id
    center->deregister("e", id, first.get(), other);    // another method
    EXPECT_EQ(center->listenerCount("e"), 2u);
    center->deregister("e", id, first.get(), method);
    EXPECT_EQ(center->listenerCount("e"), 1u);
    // Once the list went and was made anew, its ids count again from the start:
    // an id kept from before leaves the new entries alone.
    center->deregister("e");
    // The new entry gets the very id that `first` had, which makes the stale id below a real test:
    // only the observer tells the two apart.
    EXPECT_EQ(center->registerListener("e", second, method), id);
    center->deregister("e", id, first.get(), method);
    center->notify("e");
    // One call in the whole test, so the second observer's entry survived the stale id.
    EXPECT_EQ(calls, (std::vector<std::string>{"m"}));
}

TEST_F(NotificationCenter, PathsCallPlainListenersFirstThenAtMostOneHandlerPerTree) {
    auto observer = Table::make();
    // A handler sits directly at scoreMultiplier here, while the next tree has a further table
    // there. The same path can thus end early in one tree and go deeper in the other.
    auto tree1 = Table::record(
        {{"kIngame", Table::record({{"scoreMultiplier", answer("t1 prefix", "t1")},
                                     {"coinCollected", answer("t1 coin", "c")}})}});
    auto tree2 = Table::record(
        {{"kIngame",
          Table::record({{"scoreMultiplier", Table::record({{"started", answer("t2 started", "t2")},
                                                            {"ended", answer("t2 ended", "e")}})}})}});
    center->registerDefinition(tree1, observer);
    center->registerListener("kIngame", answer("plain", "p"));
    center->registerDefinition(tree2);
    // The plain listener was registered between the two trees and still runs first. The first tree
    // is answered by its handler at scoreMultiplier, before the path is used up, and the second by
    // the one at started.
    EXPECT_EQ(center->notify(path({"kIngame", "scoreMultiplier", "started"})), (Values{"p", "t1", "t2"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "t1 prefix", "t2 started"}));
    // A path ending on a nested tree calls nothing in it; trees never answer the bare name.
    calls.clear();
    // In the second tree this path stops on a table, so neither started nor ended is called; the
    // first tree's handler still answers.
    EXPECT_EQ(center->notify(path({"kIngame", "scoreMultiplier"})), (Values{"p", "t1"}));
    // A bare name, or a path of one name, reaches plain listeners alone.
    EXPECT_EQ(center->notify("kIngame"), (Values{"p"}));
    EXPECT_EQ(center->notify(path({"kIngame"})), (Values{"p"}));
}

TEST_F(NotificationCenter, DeregisteringADefinitionLeavesNoEmptyTrees) {
    auto observer = Table::make();
    auto def = Table::record(
        {{"kExitGame", answer("exit", 1)},
         {"kIngame", Table::record({{"wonLevel", answer("won", 2)},
                                     {"scoreMultiplier", Table::record({{"started", answer("s", 3)}})}})}});
    center->registerDefinition(def, observer);
    // The same definition and observer again: like plain listeners, definitions are not merged, so
    // wonLevel answers twice.
    center->registerDefinition(def, observer);
    EXPECT_EQ(center->notify(path({"kIngame", "wonLevel"})), (Values{2, 2}));
    center->deregisterDefinition(def, observer);  // removes both registrations
    // Once its last handler is out, the event is gone too; an emptied tree left behind would still
    // make hasEvent true.
    EXPECT_FALSE(center->hasEvent("kIngame"));
    EXPECT_FALSE(center->hasEvent("kExitGame"));
}

TEST_F(NotificationCenter, PartialDeregistrationKeepsTheRestOfATree) {
    auto won = answer("won", 2);
    auto started = answer("s", 3);
    center->registerDefinition(Table::record(
        {{"kIngame", Table::record({{"wonLevel", won}, {"scoreMultiplier", Table::record({{"started", started}})}})}}));
    // A different table holding the same function at the same path: removal goes by path and
    // function, not by which table was registered.
    center->deregisterDefinition(
        Table::record({{"kIngame", Table::record({{"scoreMultiplier", Table::record({{"started", started}})}})}}));
    // wonLevel keeps the definition's entry alive, though the branch beside it is now empty.
    EXPECT_EQ(center->listenerCount("kIngame"), 1u);
    EXPECT_EQ(center->notify(path({"kIngame", "wonLevel"})), (Values{2}));
    EXPECT_TRUE(center->notify(path({"kIngame", "scoreMultiplier", "started"})).empty());
}

TEST_F(NotificationCenter, ChangesDuringANotifyFollowTheSnapshotRules) {
    FunctionPtr second = answer("second", 2);
    // Runs in the middle of the notify and changes the list being gone through. It captures by
    // reference, so `second`, declared above, must outlive the calls.
    FunctionPtr first = nk::makeFunction([&](const Values&) {
        calls.push_back("first");
        center->deregister("e", second);                    // not called by this notify
        center->registerListener("e", answer("late", 3));   // not called by this notify
        EXPECT_EQ(center->notify("other"), (Values{"o"}));  // nested, to completion
        return Values{1};
    });
    center->registerListener("other", answer("other", "o"));
    center->registerListener("e", first);
    center->registerListener("e", second);
    // Just 1: the listener removed on the way is skipped, although it was there when the notify
    // began, and the one added on the way waits for the next.
    EXPECT_EQ(center->notify("e"), (Values{1}));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "other"}));
    calls.clear();
    center->deregister("e", first);
    // With the first listener gone too, only the late one is left. It answers once, since the
    // first ran once and added it once.
    EXPECT_EQ(center->notify("e"), (Values{3}));
}

TEST_F(NotificationCenter, DeregisteringTheWholeEventDuringItsNotifyStopsTheRest) {
    center->registerListener("e", nk::makeFunction([&](const Values&) {
                                 // Removes the list whose listener is running, so notify must get
                                 // through the rest of its work without it, and without calling
                                 // the second listener.
                                 center->deregister("e");
                                 return Values{1};
                             }));
    center->registerListener("e", answer("never", 2));
    EXPECT_EQ(center->notify("e"), (Values{1}));
    EXPECT_FALSE(center->hasEvent("e"));
}

TEST_F(NotificationCenter, ASteadyNotifyAllocatesNothing) {
    std::vector<nk::TablePtr> observers;
    int heard = 0;
    FunctionPtr count = nk::makeFunction([&](const Values& args) {
        // Tells the observer calls from the plain ones. With an observer the second argument is
        // the center, an object; without, it is the first notify argument, the number 1. So only
        // the 50 observer entries are counted.
        heard += args.size() >= 3 && args[1].isObject();  // observer, center, args...
        return Values{};
    });
    for (int i = 0; i < 50; ++i) {
        // The vector owns the observers. The center holds them weakly, so without it they would be
        // gone before the first notify.
        observers.push_back(Table::make());
        center->registerListener("kPauseGameObjects", observers.back(), count);
        center->registerListener("kPauseGameObjects", count);
    }
    // A definition answering a path, and a nested notify from inside a listener.
    const Values innerArgs{1};
    auto inner = nk::makeFunction([&](const Values&) {
        center->notify("kPauseGameObjects", innerArgs);
        return Values{};
    });
    center->registerDefinition(Table::record({{"kIngame", Table::record({{"kPing", inner}})}}), observers.front());
    const Values args{1, "x"};  // a longer string argument is copied into each call's list
    // Building a path allocates a table, so it is made once, outside the counted stretch.
    const Value ping = path({"kIngame", "kPing"});
    center->notify("kPauseGameObjects", args);  // the first notifies size the argument lists
    center->notify(ping);
    // The warm-up notifies also reached the listeners and must not count.
    heard = 0;
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        for (int i = 0; i < 20; ++i) {
            center->notify("kPauseGameObjects", args);
            center->notify(ping, args);
        }
        // Read while the window is still open and before any expectation, so the test's own work
        // stays out of the figure.
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    // 20 rounds of 50 observers, each heard twice: once from the direct notify and once from the
    // nested one that the path's handler sends.
    EXPECT_EQ(heard, 20 * 2 * 50);
}

// Notifies of every shape one after another: long texts where numbers were,
// fewer arguments than the last, long phase and event names. Each listener
// hears exactly its notify's arguments, and once the lists have held as many
// texts at once nothing is copied into the heap.
TEST_F(NotificationCenter, NotifiesOfChangingShapesAllocateNothingOnceWarm) {
    const std::string longText = "a text too long to be kept inside a value, as hud effect names are";
    const std::string longEvent = "anEventNameLongerThanAnyKeptInPlace";
    const std::string longPhase = "scrollingBackgroundSpeedChanged";
    std::string heard;
    // Building the text in `heard` may itself allocate, so during the count the listener returns
    // at once.
    bool listening = true;  // off while allocations are counted
    auto record = [&heard, &listening](const Values& args) {
        if (!listening) return Values{};
        heard.clear();
        for (std::size_t i = 1; i < args.size(); ++i) heard += args[i].toString() + ";";  // after the center
        return Values{};
    };
    center->registerListener(longEvent, record);
    center->registerDefinition(Table::record({{"kIngame", Table::record({{longPhase, nk::makeFunction(record)}})}}));
    struct Notify {
        Value signal;
        Values args;
        std::string expected;
    };
    // Neighbouring rows put a text where a number was, or give fewer arguments than before, so
    // anything left from the previous notify would show in the expected text.
    const Notify rotation[] = {
        {Value(longEvent), {longText, 1}, longText + ";1;"},
        {Value(longEvent), {2, longText, "short"}, "2;" + longText + ";short;"},
        {path({"kIngame", longPhase}), {3.5}, "3.5;"},
        {Value(longEvent), {}, ""},
        {path({"kIngame", longPhase}), {longText}, longText + ";"},
        {Value(longEvent), {true, longText + longText}, "true;" + longText + longText + ";"},
    };
    auto round = [&] {
        for (const Notify& n : rotation) {
            center->notify(n.signal, n.args);
            EXPECT_EQ(heard, n.expected);
        }
    };
    // Lets the argument lists grow to the longest texts and the largest counts in the rotation
    // before allocations are counted.
    for (int i = 0; i < 3; ++i) round();
    long allocations = 0;
    {
        listening = false;
        testsupport::AllocationWindow window;
        for (int i = 0; i < 20; ++i) {
            for (const Notify& n : rotation) center->notify(n.signal, n.args);
        }
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    listening = true;
    // Nothing was compared during the count, so one more checked round shows that the reused lists
    // still carry the right arguments.
    round();
}

TEST_F(NotificationCenter, AHandlerThatRewritesTheSignalPathDoesNotChangeTheNotifyUnderWay) {
    auto signal = Table::list({"kIngame", "kPing"});
    center->registerListener("kIngame", nk::makeFunction([&](const Values&) {
        // Overwrites the first entry of the very table being notified. If notify read the event's
        // name from it again after this, it would look up 200 x's and miss the definition.
        signal->set(1, std::string(200, 'x'));  // the event's name in the path goes away
        calls.push_back("plain");
        return Values{};
    }));
    center->registerDefinition(Table::record({{"kIngame", Table::record({{"kPing", answer("phase")}})}}));
    center->notify(Value(signal));
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "phase"}));
}

// A run's enemies each register one definition of long phase names; one that
// stops leaves without copying anybody's tree or its own record.
TEST_F(NotificationCenter, DeregisteringADefinitionAmongManyAllocatesNothing) {
    int heard = 0;
    std::vector<nk::TablePtr> definitions;
    for (int i = 0; i < 50; ++i) {
        // Made anew for each definition, so removing one definition can't match the handlers of
        // another.
        auto speed = nk::makeFunction([&](const Values&) { ++heard; return Values{}; });
        auto ping = nk::makeFunction([&](const Values&) { return Values{}; });
        definitions.push_back(Table::record(
            {{"kIngame", Table::record({{"scrollingBackgroundSpeedChanged", speed}, {"kEnemyPing", ping}})}}));
        center->registerDefinition(definitions.back());
    }
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        // Takes out every other one, indexes 0, 2, up to 48, so removals fall throughout the list
        // and not just at an end.
        for (int i = 0; i < 25; ++i) center->deregisterDefinition(definitions[static_cast<std::size_t>(i * 2)]);
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    center->notify(path({"kIngame", "scrollingBackgroundSpeedChanged"}));
    EXPECT_EQ(heard, 25);  // exactly the other half still hears
}

TEST_F(NotificationCenter, RecordLevelArgumentShapes) {
    auto fn = answer("f", 1);
    auto observer = Table::make();
    // These calls take loose values and sort them out: nil in the observer's place makes it a
    // plain listener.
    center->registerArgs("e", Value(), Value(fn));  // absent observer: plain listener
    center->registerArgs("e", observer, Value(fn));
    EXPECT_EQ(center->notify("e"), (Values{1, 1}));
    // One call clears the entry with this observer and also the one registered without any.
    center->deregisterArgs("e", observer, Value(fn));  // the observer's and the plain one
    EXPECT_FALSE(center->hasEvent("e"));
    // A value that is no function is turned down with a printed warning instead of an error, and
    // notify then has nothing to call.
    center->registerArgs("e", Value("not a function"));
    EXPECT_TRUE(center->notify("e").empty());
    EXPECT_TRUE(runtime.console().contains(
        "NKNotification :: Warning :: Invalid element registered as listener for event e"));
}

TEST_F(NotificationCenter, AWrongPhaseValueStopsRegistrationKeepingWhatCameBefore) {
    auto def = Table::make();
    def->set("a", answer("a", 1));
    // The 5 is neither a handler nor a nested table, which is what registration stops at.
    def->set("b", Table::record({{"p", 5}}));
    try {
        center->registerDefinition(def);
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(), "NKNotification :: Error :: Wrong listener configuration");
    }
    // There is no rollback: "a" was registered before the bad value was met and goes on answering.
    EXPECT_EQ(center->notify("a"), (Values{1}));
}

TEST(NotificationModule, LoadingBindsTheDefaultCenterAndTheBlockName) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    Value v = NKNotification::load();
    // load hands back the shared default center, not a new one, and the global of the module's
    // name is that same object.
    EXPECT_EQ(v, Value(NKNotification::defaultCenterPtr()));
    EXPECT_EQ(runtime.global("NKNotification"), v);
    // This signal's global holds its own name as text.
    EXPECT_EQ(runtime.global("kNKWillBlockUI"), Value("kNKWillBlockUI"));
}

}  // namespace
