#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKEntity.hpp"
#include "nkquarnlibrary/NKNotification.hpp"
#include "nkquarnlibrary/NKObjectListeners.hpp"

namespace {

class Entities : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> heard;

    void SetUp() override {
        runtime.setGlobal("kPauseNotification", "pause");
        runtime.setGlobal("kResumeNotification", "resume");
        runtime.setGlobal("kRestartNotification", "restart");
        runtime.setGlobal("kGameOverNotification", "gameOver");
        runtime.setGlobal("kExitGameNotification", "exit");
    }
    NKEntity::Callbacks recording(const std::string& who) {
        return {[this, who](NKEntity::Entity&) { heard.push_back(who + " init"); },
                [this, who](NKEntity::Entity&) { heard.push_back(who + " pause"); },
                [this, who](NKEntity::Entity&) { heard.push_back(who + " resume"); },
                [this, who](NKEntity::Entity&) { heard.push_back(who + " finish"); }};
    }
    void post(const char* name) { NKNotification::defaultCenter().notify(name, {"ignored", 1}); }
};

TEST_F(Entities, NotificationsDriveTheLifecycle) {
    auto e = NKEntity::Entity::create(recording("e"));
    e->init();
    e->init();  // once
    post("pause");
    post("resume");
    post("restart");
    EXPECT_EQ(heard, (std::vector<std::string>{"e init", "e pause", "e resume", "e finish", "e init"}));
    EXPECT_TRUE(e->initialized());
    EXPECT_FALSE(e->finished());
    post("gameOver");
    EXPECT_TRUE(e->finished());
    heard.clear();
    post("restart");
    post("exit");
    post("pause");
    EXPECT_TRUE(heard.empty()) << "finish removed the registrations";
    e->init();
    EXPECT_TRUE(heard.empty()) << "a finished entity stays finished";
}

TEST_F(Entities, PauseAndResumeReachTimersAndTweens) {
    auto e = NKEntity::Entity::create();
    e->init();
    int fired = 0;
    e->startTimer(nk::Value("t"), 100, [&](const NKPausableTimer::TimerEvent&) { ++fired; });
    auto box = nk::Rect::create(10, 10);
    nk::place(nullptr, box);
    NKTransitionImproved::TweenParams params;
    params.set(NKTransitionImproved::kX, 100).time = 200;
    e->startTransition("move", NKTransitionImproved::to(box, params));
    runtime.runFor(50);
    post("pause");
    runtime.runFor(500);
    EXPECT_EQ(fired, 0);
    const double xWhilePaused = box->x();
    EXPECT_LT(xWhilePaused, 100);
    post("resume");
    runtime.runFor(300);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(box->x(), 100);
}

TEST_F(Entities, FinishStopsTimersAndCancelsTweensEvenWithoutInit) {
    auto e = NKEntity::Entity::create(recording("e"));
    int fired = 0;
    e->startTimer(nk::Value("t"), 100, [&](const NKPausableTimer::TimerEvent&) { ++fired; });
    auto box = nk::Rect::create(10, 10);
    nk::place(nullptr, box);
    NKTransitionImproved::TweenParams params;
    params.set(NKTransitionImproved::kX, 100).time = 200;
    auto tween = NKTransitionImproved::to(box, params);
    e->startTransition("move", tween);
    e->finish();
    runtime.runFor(300);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(tween->canceled());
    EXPECT_EQ(heard, std::vector<std::string>{"e finish"});
    EXPECT_TRUE(e->finished());
}

TEST_F(Entities, TheCenterHoldsAnEntityWeakly) {
    std::weak_ptr<NKEntity::Entity> weak;
    {
        auto e = NKEntity::Entity::create(recording("gone"));
        e->init();
        weak = e;
    }
    EXPECT_TRUE(weak.expired());
    post("pause");
    EXPECT_EQ(heard, std::vector<std::string>{"gone init"});
}

TEST_F(Entities, ExtendInstallsTheOperationsOnARecord) {
    auto record = nk::Table::make();
    std::vector<nk::Value> got;
    auto cb = nk::makeFunction([&](const nk::Values& a) { got.push_back(nk::arg(a, 0)); return nk::Values{}; });
    NKEntity::extend(record, nk::Value(nk::Table::record({{"onInit", cb}, {"onFinish", cb}})));
    EXPECT_EQ(record->get("initialized"), nk::Value(false));
    EXPECT_EQ(record->get("finished"), nk::Value(false));
    record->get("init").call();
    EXPECT_EQ(record->get("initialized"), nk::Value(true));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], nk::Value(record)) << "callbacks are called with the entity alone";
    post("gameOver");
    EXPECT_EQ(record->get("finished"), nk::Value(true));
    EXPECT_EQ(got.size(), 2u);
    EXPECT_TRUE(NKEntity::of(nk::Value(record)));
}

class Listeners : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::shared_ptr<nk::Rect> object = nk::Rect::create(10, 10);
    nk::FunctionPtr f1 = nk::makeFunction([](const nk::Values&) { return nk::Values{true}; });
    nk::FunctionPtr f2 = nk::makeFunction([](const nk::Values&) { return nk::Values{}; });
    nk::TablePtr table = nk::Table::make();
};

TEST_F(Listeners, FunctionsComeFirstThenObjectListeners) {
    object->addListenerValue("touch", nk::Value(table));
    object->addListenerValue("touch", nk::Value(f1));
    object->addListenerValue("touch", nk::Value(f2));
    auto list = NKObjectListeners::getListenersForEvent(*object, "touch");
    ASSERT_EQ(list->length(), 3u);
    EXPECT_EQ(list->get(1), nk::Value(f1));
    EXPECT_EQ(list->get(2), nk::Value(f2));
    EXPECT_EQ(list->get(3), nk::Value(table));
    EXPECT_NE(list, NKObjectListeners::getListenersForEvent(*object, "touch")) << "a new list each time";
    EXPECT_TRUE(NKObjectListeners::hasListenerForEvent(*object, "touch"));
    EXPECT_FALSE(NKObjectListeners::hasListenerForEvent(*object, "tap"));
    EXPECT_EQ(NKObjectListeners::getListenersForEvent(*object, "tap")->length(), 0u);
}

TEST_F(Listeners, MembershipIsCheckedInTheListOfItsKind) {
    object->addListenerValue("touch", nk::Value(f1));
    object->addListenerValue("tap", nk::Value(table));
    EXPECT_TRUE(NKObjectListeners::isListenerOnObject(*object, "touch", nk::Value(f1)));
    EXPECT_FALSE(NKObjectListeners::isListenerOnObject(*object, "touch", nk::Value(f2)));
    EXPECT_TRUE(NKObjectListeners::isListenerOnObject(*object, "tap", nk::Value(table)));
    EXPECT_FALSE(NKObjectListeners::isListenerOnObject(*object, "touch", nk::Value(table)));
    EXPECT_FALSE(NKObjectListeners::isListenerOnObject(*object, "touch", "text"));
    EXPECT_FALSE(NKObjectListeners::isListenerOnObject(*object, "touch", nk::Value()));
}

TEST_F(Listeners, ValueListenersAreCalledAndCppListenersAreListed) {
    std::vector<std::string> calls;
    auto fn = nk::makeFunction([&](const nk::Values& a) {
        calls.push_back("f:" + nk::get(nk::arg(a, 0), "phase").asString(""));
        return nk::Values{};
    });
    table->set("touch", nk::makeFunction([&](const nk::Values& a) {
        calls.push_back(std::string("t:") + (nk::arg(a, 0) == nk::Value(table) ? "self" : "other"));
        return nk::Values{true};
    }));
    object->addListenerValue("touch", nk::Value(fn));
    object->addListenerValue("touch", nk::Value(table));
    int native = 0;
    object->addEventListener("touch", [&](nk::DisplayEvent& e) { native += e.phase == "ended"; return false; });
    nk::DisplayEvent e;
    e.name = "touch";
    e.phase = "began";
    EXPECT_TRUE(object->dispatchEvent(e));
    EXPECT_EQ(calls, (std::vector<std::string>{"f:began", "t:self"}));
    auto list = NKObjectListeners::getListenersForEvent(*object, "touch");
    ASSERT_EQ(list->length(), 3u) << "the C++ listener is a function listener too";
    EXPECT_TRUE(NKObjectListeners::isListenerOnObject(*object, "touch", list->get(2)));
    list->get(2).call({nk::Value(nk::Table::record({{"name", "touch"}, {"phase", "ended"}}))});
    EXPECT_EQ(native, 1);
    object->removeListenerValue("touch", nk::Value(table));
    EXPECT_FALSE(NKObjectListeners::isListenerOnObject(*object, "touch", nk::Value(table)));
}

TEST_F(Listeners, GlobalsAnswerForNonDisplayValues) {
    NKObjectListeners::moduleValue();
    object->addListenerValue("touch", nk::Value(f1));
    EXPECT_TRUE(runtime.global("hasListenerForEvent").call1({nk::Value(object), "touch"}).asBool());
    EXPECT_FALSE(runtime.global("hasListenerForEvent").call1({nk::Value(table), "touch"}).asBool());
    EXPECT_TRUE(runtime.global("isListenerOnObject").call1({nk::Value(object), "touch", f1}).asBool());
    EXPECT_EQ(runtime.global("getListenersForEvent").call1({nk::Value(object), "touch"})[1], nk::Value(f1));
}

}  // namespace
