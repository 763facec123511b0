// The first transition registry: the wrappers in front of the engine's
// tweens (every caller's tween registered, `add` false left out), cancel all,
// the platform's own functions in NK.old, and the per-record controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKScrollList.hpp"
#include "nkquarnlibrary/NKTransition.hpp"
#include "nkquarnlibrary/old/NKTransitionV1.hpp"
#include "tests/support/ControlsHarness.hpp"

namespace {

namespace v1 = NKTransitionV1;
using nk::Table;
using nk::TransitionHandle;
using nk::Value;

class TransitionV1 : public testsupport::ControlsHarness {
protected:
    // A failed ASSERT here returns only from this helper, so the calling test still goes on.
    // Anything a test swaps into the platform's transition functions has to be in place before
    // this call.
    void load() { ASSERT_TRUE(NKRequire::require("NKTransition-v1").isTable()); }
    Value module() { return v1::moduleValue(); }

    std::shared_ptr<nk::Rect> square() { return onStage(nk::Rect::create(10, 10)); }
    // A tween of the object's x to 100 (over 1000 ms unless `params` says) through the module's `to`.
    Value moveRight(const nk::DisplayObjectPtr& o, const Value& add = {}, nk::TablePtr params = nullptr) {
        // The table passed in is written to: x is overwritten each time, while a time already set
        // is kept. Callers that want separate tweens should therefore pass a fresh table each
        // time.
        if (!params) params = Table::make();
        params->set("x", 100);
        if (params->get("time").isNil()) params->set("time", 1000);
        return module()["to"].call1({Value(o), Value(params), add});
    }
    static nk::TransitionHandlePtr handle(const Value& v) { return v.as<TransitionHandle>(); }
};

// The three squares cover a nil, a true and a false `add`; only false keeps a tween out of the
// registry. At 500 of 1000 ms each is near x = 50, and the margin of 2 allows for where the last
// frame falls.
TEST_F(TransitionV1, CancelAllStopsRegisteredTweensAndAddFalseRunsOn) {
    load();
    auto registered = square(), absent = square(), unregistered = square();
    moveRight(registered);
    moveRight(absent, true);
    moveRight(unregistered, false);
    runFor(500);
    module()["cancelAll"].call({});
    // Brings the total to 1500 ms, past the full duration, so a tween that cancel all missed would
    // show up at 100.
    runFor(1000);
    EXPECT_NEAR(registered->x(), 50, 2);
    EXPECT_NEAR(absent->x(), 50, 2);
    EXPECT_EQ(unregistered->x(), 100);
}

TEST_F(TransitionV1, SecondCancelAllHandsTheSameHandlesAgainAndNoListenerRunsTwice) {
    // The cancel that stands when the module loads is the one it wraps.
    auto& engine = NKTransition::platform();
    std::vector<TransitionHandle*> cancelled;
    auto platformCancel = engine.cancelOperation();
    // Must come before load(), since the module wraps the cancel it finds at that moment. The
    // other three operations are handed back unchanged.
    engine.replace(engine.toOperation(), engine.fromOperation(), engine.dissolveOperation(),
                   [&cancelled, platformCancel](TransitionHandle& h) {
                       // Noted before the platform's cancel runs, so a handle that was already
                       // cancelled is still counted when it comes again.
                       cancelled.push_back(&h);
                       platformCancel(h);
                   });
    load();
    int listenerCalls = 0;
    auto counting = [&] {
        return Table::record({{"onCancel", Value(nk::makeFunction([&listenerCalls](const nk::Values&) {
                                   ++listenerCalls;
                                   return nk::Values{};
                               }))}});
    };
    Value a = moveRight(square(), {}, counting()), b = moveRight(square(), {}, counting());
    runFor(100);
    v1::cancelAll();
    v1::cancelAll();
    // Cancelled handles stay registered while `a` and `b` hold them, so both passes hand over the
    // same pair in the order of registration. The listener count still ends at 2, one for each
    // tween.
    std::vector<TransitionHandle*> twice{handle(a).get(), handle(b).get(), handle(a).get(), handle(b).get()};
    EXPECT_EQ(cancelled, twice);
    EXPECT_EQ(listenerCalls, 2);
}

TEST_F(TransitionV1, EveryCallersTweenIsRegisteredWhileItIsHeld) {
    load();
    auto list = onStage(NKScrollList::newHorizontalScrollList(
        Table::record({{"numItems", 10}, {"itemCallback", rects(60, 20)}, {"centerX", 160}, {"centerY", 240}})));
    // A baseline rather than zero, so the check doesn't depend on what building the list has
    // registered.
    std::size_t before = v1::registeredCount();
    list->focusOnNumber(6, 300);
    EXPECT_GT(v1::registeredCount(), before) << "the scroll list's own tween";
    double from = list->getItems().front()->contentBounds().xMin;
    runFor(100);
    v1::cancelAll();
    double stopped = list->getItems().front()->contentBounds().xMin;
    runFor(400);
    // Shows that the list was under way after 100 of its 300 ms. Without this, the next check
    // would also pass for a list that never moved.
    EXPECT_NE(stopped, from);
    EXPECT_EQ(list->getItems().front()->contentBounds().xMin, stopped) << "cancel all reached it";
}

TEST_F(TransitionV1, RegistryLastsAsLongAsTheLiveTweens) {
    load();
    auto o = square();
    for (int round = 0; round < 100; ++round) {
        // The returned handles are dropped at once, so the test itself keeps none of the 5000
        // tweens alive. Their own 10 ms replaces the default of 1000, and the 50 ms run below
        // finishes each batch.
        for (int i = 0; i < 50; ++i) moveRight(o, {}, Table::record({{"time", 10}}));
        runFor(50);
    }
    EXPECT_EQ(v1::registeredCount(), 0u);
    // The size also takes in places left by handles that have gone, so it may stay above the count
    // of 0. It must follow the 50 tweens of one round, not the 5000 of all rounds.
    EXPECT_LE(v1::registrySize(), 128u) << "handles that have gone make room for new ones";
}

TEST_F(TransitionV1, OldRecordHoldsThePlatformsOwnFunctions) {
    load();
    Value old = runtime.global("NK")["old"];
    for (const char* name : {"transitionTo", "transitionFrom", "transitionDissolve", "transitionCancel"}) {
        EXPECT_TRUE(old[name].isFunction()) << name;
    }
    auto moved = square(), from = square(), src = square(), dst = square(), cancelled = square();
    dst->setAlpha(0);
    std::size_t registered = v1::registeredCount();
    old["transitionTo"].call({Value(moved), Value(Table::record({{"x", 40}, {"time", 100}}))});
    old["transitionFrom"].call({Value(from), Value(Table::record({{"y", 40}, {"time", 100}}))});
    old["transitionDissolve"].call({Value(src), Value(dst), 100, 0});
    Value h = old["transitionTo"].call1({Value(cancelled), Value(Table::record({{"x", 40}, {"time", 100}}))});
    EXPECT_EQ(v1::registeredCount(), registered) << "the platform's own functions register nothing";
    old["transitionCancel"].call({h});
    old["transitionCancel"].call({});
    runFor(200);
    EXPECT_EQ(moved->x(), 40);
    // transitionFrom takes the given value as the start, so y runs from 40 back to the 0 it had
    // before.
    EXPECT_EQ(from->y(), 0);
    EXPECT_EQ(src->alpha(), 0);
    EXPECT_EQ(dst->alpha(), 1);
    EXPECT_EQ(cancelled->x(), 0);
}

TEST_F(TransitionV1, ControlsKeepTweensUnderIdsOrPositions) {
    load();
    auto object = Table::make();
    runtime.global("addTransitionControlsToTable").call({Value(object)});
    auto call = [&](const char* name, nk::Values args) {
        // The functions expect the table itself as first argument, as in a Lua colon call.
        args.insert(args.begin(), Value(object));
        return object->get(name).call1(args);
    };
    auto o = square();
    Value first = moveRight(o), second = moveRight(square());
    // Without an id the tween is kept under the next free position, which is returned: 1, then 2.
    EXPECT_EQ(call("startTransition", {first}), Value(1));
    EXPECT_EQ(call("startTransition", {second}), Value(2));

    Value replaced = moveRight(square());
    EXPECT_EQ(call("startTransition", {Value("move"), replaced}), Value("move"));
    Value newer = moveRight(square());
    call("startTransition", {Value("move"), newer});
    EXPECT_TRUE(handle(replaced)->cancelled()) << "a new tween under an id stops the old";
    EXPECT_EQ(object->get("transitions")["move"], newer);

    call("cancelTransition", {Value("nothing here")});
    call("cancelAllTransitions", {});
    EXPECT_TRUE(handle(first)->cancelled() && handle(newer)->cancelled());
    EXPECT_EQ(object->get("transitions")["move"], newer) << "cancel all keeps the entries";
    // The tween is already cancelled here, yet its entry must still go.
    call("cancelTransition", {Value("move")});
    EXPECT_TRUE(object->get("transitions")["move"].isNil()) << "cancel forgets the id";

    EXPECT_EQ(failure([&] { call("startTransition", {Value("id"), Value(3)}); }),
              "ERROR : NKTransition : startTransition - expected a tween handle");
    EXPECT_EQ(failure([&] { call("startTransition", {}); }),
              "ERROR : NKTransition : startTransition - expected a tween handle");
}

TEST_F(TransitionV1, CancelTakesAMissingHandleWithoutEffect) {
    load();
    module()["cancel"].call({});
    // A value that is no handle is ignored just like a missing one, whereas startTransition raises
    // an error for it.
    module()["cancel"].call({Value(7)});
    auto o = square();
    Value h = moveRight(o);
    module()["cancel"].call({h});
    runFor(200);
    EXPECT_EQ(o->x(), 0);
}

}  // namespace
