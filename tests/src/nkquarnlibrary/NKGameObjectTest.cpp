/*
 * Exercises the life cycle of a game object, which moves between dead, alive and paused, and how
 * that cycle spreads to children, broadcasts, timers and transitions. Most tests build objects
 * whose callbacks append to a shared log, then compare the entire log, so order, arguments and the
 * state seen are checked together. A notification center owned by the fixture delivers broadcasts
 * to the objects bound to it. The later tests cover lifetime: objects that are destroyed, removed
 * from display or released from inside their own callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Group.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKGameObject.hpp"

namespace {

using nk::Table;
using nk::Value;
using nk::Values;
using NKGameObject::GameObject;
using NKGameObject::GameObjectPtr;

// Each argument brings its own leading space, so an empty list adds nothing to a log entry, and a
// nil followed by "s" gives " nil s".
std::string joined(const Values& args) {
    std::string s;
    for (const auto& a : args) s += " " + a.toString();
    return s;
}

class GameObjects : public ::testing::Test {
protected:
    // Declared first, so it is built before the center and destroyed after it.
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> log;
    NKNotification::CenterPtr center = NKNotification::newCenter();

    // A game object whose callbacks log "<name>.<callback> <state seen> <args>".
    GameObjectPtr make(const std::string& name, bool bound = false) {
        // `name` is copied into both lambdas because the callbacks outlive this call; `what` can
        // stay a pointer since it is given string literals.
        auto cb = [this, name](const char* what) {
            return [this, name, what](GameObject& o, const Values& args) {
                log.push_back(name + "." + what + " " + o.state().asString() + joined(args));
            };
        };
        NKGameObject::Notifications n;
        // An unbound object gets neither event names nor an observer, so it changes state only
        // through direct calls or through its parent.
        if (bound) {
            n.pause = "kPause";
            n.resume = "kResume";
            n.stop = "kStop";
            n.notificationsObserver = center;
        }
        return NKGameObject::make({cb("onStart"), cb("onStop"), cb("onPause"), cb("onResume")}, n);
    }
};

TEST_F(GameObjects, CallbacksSeeTheStateBeingLeftAndTheirArguments) {
    auto o = make("o");
    EXPECT_TRUE(o->isDead());
    // The state changes after the callback has run, so `onStart` still sees `kStateDead` and
    // `onPause` still sees `kStateAlive`.
    o->gameObject_start({1, 2});
    EXPECT_TRUE(o->isAlive());
    o->gameObject_pause();
    o->gameObject_resume({"r"});
    o->gameObject_stop({Value(), "s"});
    EXPECT_EQ(log, (std::vector<std::string>{"o.onStart kStateDead 1 2", "o.onPause kStateAlive",
                                             "o.onResume kStatePaused r", "o.onStop kStateAlive nil s"}));
}

TEST_F(GameObjects, CallsTheStateDoesNotAcceptAreIgnored) {
    auto o = make("o");
    // Of the eight calls below two take effect. The first three meet a dead object, the second
    // start and the resume meet an alive one, and the last pause meets one already paused.
    o->gameObject_stop();
    o->gameObject_pause();
    o->gameObject_resume();
    o->gameObject_start();
    o->gameObject_start();
    o->gameObject_resume();
    o->gameObject_pause();
    o->gameObject_pause();
    EXPECT_EQ(log, (std::vector<std::string>{"o.onStart kStateDead", "o.onPause kStateAlive"}));
}

TEST_F(GameObjects, StartAndResumeRunTheParentFirstPauseAndStopTheChildrenFirst) {
    auto parent = make("p");
    auto child = make("c");
    parent->gameObject_insert(child);
    parent->gameObject_start({"a", "b"});  // children start without arguments
    // Only the object called directly gets the call's arguments. The child is paused before its
    // parent and resumed after it, so a parent can rely on being active whenever its children are.
    parent->gameObject_pause();
    parent->gameObject_resume();
    parent->gameObject_stop();
    EXPECT_EQ(log, (std::vector<std::string>{"p.onStart kStateDead a b", "c.onStart kStateDead",
                                             "c.onPause kStateAlive", "p.onPause kStateAlive",
                                             "p.onResume kStatePaused", "c.onResume kStatePaused",
                                             "c.onStop kStateAlive", "p.onStop kStateAlive"}));
}

TEST_F(GameObjects, StoppingAPausedObjectResumesThenStopsWithTheStopsArguments) {
    auto parent = make("p");
    auto child = make("c");
    parent->gameObject_insert(child);
    parent->gameObject_start();
    parent->gameObject_pause();
    log.clear();
    // Both objects are resumed before they are stopped, and the 7 given to stop reaches the
    // parent's `onResume` as well as its `onStop`. The child is back to `kStateAlive` when it
    // stops, while the parent's `onStop` still sees `kStatePaused`.
    parent->gameObject_stop({7});
    EXPECT_EQ(log, (std::vector<std::string>{"p.onResume kStatePaused 7", "c.onResume kStatePaused",
                                             "c.onStop kStateAlive", "p.onStop kStatePaused 7"}));
    EXPECT_TRUE(parent->isDead());
    EXPECT_TRUE(child->isDead());
}

TEST_F(GameObjects, InsertingBringsTheChildToTheParentsState) {
    auto parent = make("p");
    parent->gameObject_start();
    parent->gameObject_pause();
    log.clear();
    auto dead = make("d");
    // A dead child cannot be paused directly, so reaching the paused parent's state takes a start
    // and then a pause, with both callbacks run.
    parent->gameObject_insert(dead);
    EXPECT_EQ(log, (std::vector<std::string>{"d.onStart kStateDead", "d.onPause kStateAlive"}));
    EXPECT_TRUE(dead->isPaused());

    auto untouched = make("u");
    // With `noAutoSync` the link is made but the child keeps its state, here dead under a paused
    // parent.
    parent->gameObject_insert(untouched, {.noAutoSync = true});
    EXPECT_TRUE(untouched->isDead());

    auto running = make("r");
    running->gameObject_start();
    auto alive = make("a");
    alive->gameObject_start();
    alive->gameObject_insert(running);  // alive parent: a live child is left alone
    EXPECT_TRUE(running->isAlive());
    auto deadParent = make("dp");
    // An object has one parent at a time, so the insert takes it away from `alive` first. The new
    // parent is dead, and the running child is stopped to match.
    deadParent->gameObject_insert(running);  // moves it, and stops it
    EXPECT_FALSE(alive->hasChild(*running));
    EXPECT_EQ(running->gameObject_parent, deadParent);
    EXPECT_TRUE(running->isDead());
}

TEST_F(GameObjects, AChildInsertedFromOnStartIsStartedOnceByTheChildWalk) {
    auto child = make("c");
    GameObjectPtr parent;
    parent = NKGameObject::make({.onStart = [&](GameObject& o, const Values&) {
        log.push_back("p.onStart");
        o.gameObject_insert(child);  // synchronised to the dead state: no effect
    }});
    // The children are walked after `onStart` returns, so the child inserted inside it is already
    // in the list and gets its one start there.
    parent->gameObject_start();
    EXPECT_EQ(log, (std::vector<std::string>{"p.onStart", "c.onStart kStateDead"}));
}

TEST_F(GameObjects, AnObjectWhoseOnStartStopsItIsStartedCompletelyThenStopped) {
    auto child = make("c");
    GameObjectPtr o = NKGameObject::make(
        {.onStart = [&](GameObject& self, const Values&) {
             log.push_back("onStart");
             // The object is still in `kStateDead` here, where a stop would normally be ignored.
             // During a start it is held back instead, with its arguments, until the children have
             // been started too.
             self.gameObject_stop({"queued"});
         },
         .onStop = [&](GameObject& self, const Values& args) { log.push_back("onStop " + self.state().asString() + joined(args)); }});
    o->gameObject_insert(child, {.noAutoSync = true});
    o->gameObject_start();
    EXPECT_EQ(log, (std::vector<std::string>{"onStart", "c.onStart kStateDead", "c.onStop kStateAlive",
                                             "onStop kStateAlive queued"}));
}

TEST_F(GameObjects, BroadcastsFollowTheStateOfEachBoundObject) {
    auto a = make("a", true);
    auto b = make("b", true);
    a->gameObject_start();
    b->gameObject_start();
    EXPECT_TRUE(center->notify("kPause", {1, 2}).empty());  // the listeners answer nothing
    EXPECT_EQ(log, (std::vector<std::string>{"a.onStart kStateDead", "b.onStart kStateDead",
                                             "a.onPause kStateAlive 1 2", "b.onPause kStateAlive 1 2"}));
    // A bound object listens only for what its state accepts: pausing swaps its `kPause` entry for
    // one on `kResume`, while `kStop` stays bound throughout. That is why the stop below still
    // reaches both paused objects.
    EXPECT_FALSE(center->hasEvent("kPause"));  // bound to the resume name now
    EXPECT_EQ(center->listenerCount("kResume"), 2u);
    center->notify("kStop");
    EXPECT_TRUE(a->isDead() && b->isDead());
    EXPECT_FALSE(center->hasEvent("kResume"));
    EXPECT_FALSE(center->hasEvent("kStop"));
}

TEST_F(GameObjects, EachObjectTakesOutItsOwnBroadcastsWhenItStopsOrGoes) {
    // The vector holds the only owning references, so erasing an element destroys that object.
    std::vector<GameObjectPtr> objects;
    for (int i = 0; i < 5; ++i) objects.push_back(make("o" + std::to_string(i), true));
    for (auto& o : objects) o->gameObject_start();
    // Five objects are bound. Stopping "o2" leaves 4 entries and erasing "o0" leaves 3, so the
    // final broadcast reaches "o1", "o3" and "o4" in the order they were started.
    objects[2]->gameObject_stop();
    EXPECT_EQ(center->listenerCount("kPause"), 4u);
    EXPECT_EQ(center->listenerCount("kStop"), 4u);
    objects.erase(objects.begin());  // gone while alive: its entries go with it
    EXPECT_EQ(center->listenerCount("kPause"), 3u);
    EXPECT_EQ(center->listenerCount("kStop"), 3u);
    log.clear();
    center->notify("kPause");
    EXPECT_EQ(log, (std::vector<std::string>{"o1.onPause kStateAlive", "o3.onPause kStateAlive", "o4.onPause kStateAlive"}));
}

TEST_F(GameObjects, APausedBroadcastReachesChildrenThroughTheirParentOnly) {
    auto parent = make("p", true);
    auto child = make("c", true);
    parent->gameObject_insert(child);
    parent->gameObject_start();
    log.clear();
    // Both objects were made with the broadcast names, yet each is paused once and the child goes
    // first, the same order as a direct pause of the parent.
    center->notify("kPause");
    EXPECT_EQ(log, (std::vector<std::string>{"c.onPause kStateAlive", "p.onPause kStateAlive"}));
}

TEST_F(GameObjects, TeardownStandsForTheStopName) {
    NKGameObject::Notifications n;
    n.teardown = "kTeardown";
    n.notificationsObserver = center;
    // No callbacks are given, which is allowed: the state still changes and there is simply
    // nothing to call.
    auto o = NKGameObject::make({}, n);
    o->gameObject_start();
    center->notify("kTeardown");
    EXPECT_TRUE(o->isDead());
}

TEST_F(GameObjects, StoppingEndsTimersTransitionsAndRegistrations) {
    auto o = make("o", true);
    o->gameObject_start();
    int fired = 0;
    o->startTimer(Value("t"), 100, [&](const NKPausableTimer::TimerEvent&) { ++fired; }, 0);
    auto record = Table::record({{"x", 0}});
    bool cancelled = false;
    nk::TransitionParams p;
    p.set("x", 100).onCancel = [&] { cancelled = true; };
    o->transitionTo(std::make_shared<nk::TableProperties>(record), p, "move");
    // Registering through the object's `scope()` ties the listener to its life, so the stop
    // removes it without a call of its own. The back key listener below works the same way.
    NKNotification::listen(o->scope(), center, "kScore", [&](const Values&) {
        ++fired;
        return Values{};
    });
    auto backKey = nk::makeFunction([](const Values&) { return Values{}; });
    NKBackKeyListeners::insertBackKeyListener(o->scope(), backKey);
    // Stops short of the timer's delay of 100, so the timer and the transition are both still
    // pending when the object is stopped. The frame of 1000 afterwards would have fired the timer
    // had it survived.
    runtime.frame(50);
    o->gameObject_stop();
    runtime.frame(1000);
    center->notify("kScore");
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(cancelled);
    // Adding both counts also catches a timer that was merely set aside as paused instead of being
    // ended.
    EXPECT_EQ(o->timerCount() + o->pausedTimerCount(), 0u);
    EXPECT_FALSE(center->hasEvent("kPause") || center->hasEvent("kStop") || center->hasEvent("kScore"));
    EXPECT_TRUE(NKBackKeyListeners::listeners().empty());
}

TEST_F(GameObjects, PausingHoldsTimersAndTransitionsWhereTheyStand) {
    auto o = make("o");
    o->gameObject_start();
    std::vector<double> fired;
    o->startTimer(1000, [&](const NKPausableTimer::TimerEvent& e) { fired.push_back(e.time); });
    auto record = Table::record({{"x", 0}});
    nk::TransitionParams p;
    p.time = 1000;
    o->transitionTo(std::make_shared<nk::TableProperties>(record), p.set("x", 100));
    // After 300 of 1000 `x` stands at 30. The 500 spent paused do not count, and the remaining 700
    // bring it to 100. The timer therefore fires at 300 + 500 + 700 = 1500 on the runtime's clock,
    // though its delay was 1000.
    for (int i = 0; i < 300; ++i) runtime.frame(1);
    o->gameObject_pause();
    for (int i = 0; i < 500; ++i) runtime.frame(1);
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 30);
    o->gameObject_resume();
    for (int i = 0; i < 700; ++i) runtime.frame(1);
    EXPECT_EQ(fired, (std::vector<double>{1500}));
    EXPECT_DOUBLE_EQ(record->get("x").asNumber(), 100);
}

TEST_F(GameObjects, ChildrenAreHeldWeaklyAndRemovalWarns) {
    auto parent = make("p");
    {
        auto child = make("c");
        parent->gameObject_insert(child);
        EXPECT_EQ(parent->children().size(), 1u);
    }
    // The parent does not keep its child alive: once the block's own reference ends, the child is
    // gone from the list, and the start below logs the parent alone.
    EXPECT_TRUE(parent->children().empty());
    parent->gameObject_start();
    EXPECT_EQ(log, (std::vector<std::string>{"p.onStart kStateDead"}));

    auto stray = make("s");
    // Removing an object that is not a child, or one that has no parent, is only a warning, so the
    // test goes on with the same objects.
    parent->gameObject_remove(stray);
    stray->gameObject_removeSelf();
    EXPECT_TRUE(runtime.console().contains("WARNING : NKGameObject : remove - no such child"));
    EXPECT_TRUE(runtime.console().contains("WARNING : NKGameObject : removeSelf - no parent"));
    // The parent is alive by now, so inserting also starts `stray`; this is the state it keeps
    // after being unlinked.
    parent->gameObject_insert(stray);
    stray->gameObject_removeSelf();
    EXPECT_FALSE(parent->hasChild(*stray));
    EXPECT_EQ(stray->gameObject_parent, nullptr);
    EXPECT_TRUE(stray->isAlive());  // unlinking leaves the state alone
}

TEST_F(GameObjects, AGoneObjectIsNeverCalledBack) {
    int calls = 0;
    {
        auto o = make("o", true);
        o->gameObject_start();
        o->startTimer(10, [&](const NKPausableTimer::TimerEvent&) { ++calls; }, 0);
    }
    runtime.frame(100);
    center->notify("kPause");
    EXPECT_EQ(calls, 0);
    // Destroying a live object is not a stop: `onStop` is bound but does not run, and the log ends
    // with the start.
    EXPECT_EQ(log, (std::vector<std::string>{"o.onStart kStateDead"}));
}

TEST_F(GameObjects, RecordsCarryTheFeaturesAsFunctionFields) {
    auto record = Table::make();
    Values seen;
    auto callbacks = Table::record({{"onStart", nk::makeFunction([&](const Values& a) {
                                         seen = a;
                                         return Values{};
                                     })}});
    auto o = NKGameObject::addFeaturesTo(Value(record), Value(callbacks), Value());
    EXPECT_EQ(NKGameObject::of(record), o);
    // A function field takes the record itself as its first argument, in the manner of a method's
    // self, and passes it on, so the callback receives the record followed by "x".
    record->get("gameObject_start").call({record, "x"});
    EXPECT_TRUE(o->isAlive());
    EXPECT_EQ(seen, (Values{record, "x"}));
}

TEST_F(GameObjects, ADisplayObjectCarriesAGameObjectThatFallsSilentWhenItIsRemoved) {
    auto group = nk::Group::create();
    NKGameObject::Notifications n;
    n.pause = "kPause";
    n.notificationsObserver = center;
    // One counter serves the pause callback, the timer, both transition callbacks and the score
    // listener, so a final 0 rules out all of them together.
    int calls = 0;
    auto o = NKGameObject::addFeaturesTo(Value(group), {.onPause = [&](GameObject&, const Values&) { ++calls; }}, n);
    EXPECT_EQ(NKGameObject::of(group), o);
    EXPECT_EQ(o->owner(), Value(group));
    o->gameObject_start();
    o->startTimer(10, [&](const NKPausableTimer::TimerEvent&) { ++calls; }, 0);
    nk::TransitionParams p;
    p.set("x", 100).onComplete = [&] { ++calls; };
    p.onCancel = [&] { ++calls; };
    o->transitionTo(group, p);
    NKNotification::listen(o->scope(), center, "kScore", [&](const Values&) {
        ++calls;
        return Values{};
    });
    runtime.frame(5);
    // At 5 the timer's delay of 10 has not passed and the transition is under way. Removing the
    // group ends both without running `onCancel`, unlike a stop, which does run it.
    group->removeSelf();
    runtime.frame(1000);
    center->notify("kPause");
    center->notify("kScore");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(center->hasEvent("kPause") || center->hasEvent("kScore"));
    EXPECT_LT(group->x(), 100);
}

TEST_F(GameObjects, ACallbackMayDropTheLastReferenceToItsObject) {
    auto held = std::make_shared<GameObjectPtr>();
    *held = NKGameObject::make({.onStop = [held, this](GameObject&, const Values&) {
        // The callback owns `held` and the object owns the callback, so this reset also breaks the
        // cycle that would otherwise keep all of them alive.
        held->reset();  // the only owner lets go inside the routine
        // Reaches `log` through the lambda's captured `this`, so the object that stores the lambda
        // has to live until the callback returns, even though its last outside reference is gone.
        log.push_back("stopped");
    }});
    // Watches the object without owning it, to show that it is really freed once the stop has
    // finished.
    std::weak_ptr<GameObject> weak = *held;
    (*held)->gameObject_start();
    (*held)->gameObject_stop();
    EXPECT_EQ(log, (std::vector<std::string>{"stopped"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(GameObjects, WrongArgumentsStopWithTheirMessages) {
    // Returns an empty string when nothing is thrown, so a missing error fails the comparison
    // instead of passing unnoticed.
    auto message = [](auto&& f) {
        try {
            f();
        } catch (const nk::Error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([] { NKGameObject::addFeaturesTo(Value(3), Value(), Value()); }),
              "ERROR : NKGameObject : addFeaturesTo - trying to extend non-table object 3");
    EXPECT_EQ(message([] { NKGameObject::addFeaturesTo(Value(Table::make()), Value("x"), Value()); }),
              "ERROR : NKGameObject : addFeaturesTo - argument 'callbacks' expected nil or table, got type string "
              "value x instead.");
    EXPECT_EQ(message([] { NKGameObject::addFeaturesTo(Value(Table::make()), Value(), Value(true)); }),
              "ERROR : NKGameObject : addFeaturesTo - argument 'notifications' expected nil or table, got type "
              "boolean value true instead.");
}

}  // namespace
