/*
 * Exercises the content stack's rules for positions, lifecycle, auto-pop, fallback contents, touch
 * locks and the back key. Most tests push probes built by a registered test module; each probe
 * writes its starts and stops into a shared log, and the tests compare that log and the names on
 * the stack with exact expectations. The stack has to be started before auto-pop can work, since
 * starting it creates the set of flagged contents and stopping it drops that set. Further tests
 * create their own runtime to cover the simulator and the loading of the real modules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKContentStack.hpp"
#include "nkquarnlibrary/NKDefaultContent.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace cs = NKContentStack;

namespace {

// Joins the values with commas, taking strings as they are and everything else through toString,
// so {"bye", 2} becomes "bye,2". An empty list gives an empty string.
std::string describe(const nk::Values& values) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : ",") + (v.isString() ? v.asString() : v.toString());
    return out;
}

// A content that writes its lifecycle into a log. Built by the module
// "Test.Probe" with (name, flagsItself): a flagging probe behaves as a dimming
// backdrop and marks itself for auto-pop in its onStart.
class Probe : public cs::Content {
public:
    // The probe keeps a plain pointer to the log, so the vector must outlive every start and stop
    // of the probe.
    static std::shared_ptr<Probe> make(std::vector<std::string>& log, std::string name, bool flags) {
        auto p = std::make_shared<Probe>();
        p->log_ = &log;
        p->name_ = std::move(name);
        p->flags_ = flags;
        p->installLifecycle();
        return p;
    }
    const std::string& name() const { return name_; }
    int stops = 0;

protected:
    // The base handler runs first. The entry then records whether the probe was already the top
    // when it started, which is how the tests see that pushing comes before starting.
    void onStart(const cs::ContentStackPtr& stack, const nk::Values& rest) override {
        Content::onStart(stack, rest);
        log_->push_back("start " + name_ + (rest.empty() ? "" : " " + describe(rest)) +
                        (stack && stack->peekContent().get() == this ? " (top)" : ""));
        if (flags_ && stack) stack->setWillPopContent(self());
    }
    // The entry is written before the base handler runs. A stop that arrives without a stack is
    // marked in the text, so it cannot pass for a normal one.
    void onStop(const cs::ContentStackPtr& stack, const nk::Values& rest) override {
        ++stops;
        log_->push_back("stop " + name_ + (rest.empty() ? "" : " " + describe(rest)) + (stack ? "" : " without stack"));
        Content::onStop(stack, rest);
    }

private:
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
    bool flags_ = false;
};

class ContentStackTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> log;
    int built = 0;
    // Members are destroyed in reverse order, so this handle to the stack goes before the log that
    // the probes write to and before the runtime.
    cs::ContentStackPtr stack = cs::ContentStack::create();

    // The module has to be registered before the first push, and the stack started before a probe
    // can flag itself. built counts constructor calls, so a test can prove that nothing was
    // constructed.
    void SetUp() override {
        runtime.service<nk::Stage>().root().insert(stack);
        runtime.service<nk::ModuleLoader>().registerModule("Test.Probe", [this](const std::string&) {
            return cs::contentModule([this](cs::ContentStack&, const nk::Values& args) {
                ++built;
                return Probe::make(log, nk::arg(args, 0).asString("?"), nk::arg(args, 1).truthy());
            });
        });
        stack->gameObject_start();
    }

    // Both values reach the module's constructor as arguments and the probe's onStart as well,
    // hence log entries such as "start a a,false". The result is null if the content is not a
    // Probe.
    std::shared_ptr<Probe> push(const std::string& name, bool flags = false) {
        return std::dynamic_pointer_cast<Probe>(stack->pushContentAndStart("Test.Probe", {name, flags}));
    }
    // Lists the stack from bottom to top, since position 1 is the bottom; a content that is not a
    // Probe shows as "?".
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (std::size_t i = 1; i <= stack->numContents(); ++i) {
            auto p = std::dynamic_pointer_cast<Probe>(stack->peekContent(static_cast<long long>(i)));
            out.push_back(p ? p->name() : "?");
        }
        return out;
    }
    // Turns the thrown error into its text, so that a test can compare the whole message; a pop
    // that succeeds gives "no error".
    std::string popError(cs::Position index) {
        try {
            stack->popContentAtIndex(index);
        } catch (const nk::Error& e) {
            return e.what();
        }
        return "no error";
    }
};

using Names = std::vector<std::string>;

TEST_F(ContentStackTest, PositionsCountFromTheBottomOrFromTheFreePlaceAboveTheTop) {
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_EQ(stack->peekContent(), nullptr);
    auto a = push("a");
    auto b = push("b");
    auto c = push("c");
    EXPECT_EQ(stack->peekContent(1), a);
    // Negative positions are added to the free place above the top. With three contents that place
    // is 4, so -2 means 2 (b), -1 means 3 (c) and -4 means 0, where nothing stands. Peeking at 0
    // gives the top.
    EXPECT_EQ(stack->peekContent(-2), b);
    EXPECT_EQ(stack->peekContent(-1), c);
    EXPECT_EQ(stack->peekContent(0), c);
    EXPECT_EQ(stack->peekContent(), c);
    EXPECT_EQ(stack->peekContent(5), nullptr);
    EXPECT_EQ(stack->peekContent(-4), nullptr);
    EXPECT_EQ(stack->getIndexOfContent(a.get()), 1);
    EXPECT_EQ(stack->getIndexOfContent(c.get()), 3);
    EXPECT_EQ(stack->getIndexOfContent(nullptr), std::nullopt);

    // Position 1 lifts a, b and c by one. With four contents the free place is 5, so -1 then means
    // 4: the new content takes c's place and c moves up. No position at all means on top.
    stack->pushContentAtIndex(1, "Test.Probe", {"bottom"});
    stack->pushContentAtIndex(-1, "Test.Probe", {"under top"});
    stack->pushContentAtIndex(std::nullopt, "Test.Probe", {"top"});
    EXPECT_EQ(names(), (Names{"bottom", "a", "b", "under top", "c", "top"}));
    EXPECT_EQ(log.size(), 3u) << "pushing alone starts nothing";
}

TEST_F(ContentStackTest, PoppingWhereNoContentStandsNamesTheConvertedPosition) {
    EXPECT_EQ(stack->popContent(), nullptr);
    EXPECT_TRUE(runtime.console().contains(
        "WARNING : NKContentStack : attempting to popContent on an empty contentStack ."));
    push("a");
    push("b");
    push("c");
    // Popping does not read 0 as the top the way peeking does. With three contents 0 becomes 4 and
    // -5 becomes 4 - 5 = -1, while the positive 7 stays as it is.
    EXPECT_EQ(popError(0), "WARNING : NKContentStack : popContentAtIndex : there is no content at index 4 .");
    EXPECT_EQ(popError(7), "WARNING : NKContentStack : popContentAtIndex : there is no content at index 7 .");
    EXPECT_EQ(popError(-5), "WARNING : NKContentStack : popContentAtIndex : there is no content at index -1 .");
    EXPECT_EQ(stack->numContents(), 3u);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ContentStackTest, PoppingAPopupTakesItsFlaggedBackdropWithTheSameArguments) {
    push("screen");
    auto backdrop = push("backdrop", true);
    auto popup = push("popup");
    log.clear();
    EXPECT_EQ(stack->popContent({"x"}), popup);
    EXPECT_EQ(log, (Names{"stop popup x", "stop backdrop x"}));
    EXPECT_EQ(names(), (Names{"screen"}));
    EXPECT_TRUE(backdrop->removed());
    EXPECT_TRUE(popup->removed());
}

TEST_F(ContentStackTest, TwoFlaggedContentsUnderTheTopLeaveWithItAndAreReleased) {
    push("screen");
    // Weak pointers keep the test itself from holding the contents, so expired() at the end shows
    // that the stack let go of them.
    std::weak_ptr<Probe> first = push("first backdrop", true);
    std::weak_ptr<Probe> second = push("second backdrop", true);
    std::weak_ptr<Probe> popup = push("popup");
    log.clear();
    stack->popContent();
    // After each removal the new top is examined again: the second backdrop goes, then the first,
    // and the unflagged screen ends the chain.
    EXPECT_EQ(log, (Names{"stop popup", "stop second backdrop", "stop first backdrop"}));
    EXPECT_EQ(names(), (Names{"screen"}));
    EXPECT_TRUE(first.expired() && second.expired() && popup.expired()) << "nothing keeps a popped content";
}

TEST_F(ContentStackTest, OnlyTheTopIsExaminedForAutoPopAlsoAfterAPopBelowIt) {
    push("a", true);
    push("b");
    push("c");
    // Removing b leaves c on top, and a stays although it is flagged. Popping c then exposes a,
    // which leaves in the same call.
    stack->popContentAtIndex(2);
    EXPECT_EQ(names(), (Names{"a", "c"})) << "the top is not flagged, so nothing more leaves";
    stack->popContent();
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(ContentStackTest, PopOrStopUnderTheTopStopsNowAndRemovesWithTheTopLater) {
    auto screen = push("screen");
    push("fade");
    log.clear();
    // The screen is under the fade, so it is stopped at once with these arguments but stays on the
    // stack, to be removed when it becomes the top.
    EXPECT_EQ(stack->popOrStopContent(screen, {"leaving"}), screen);
    EXPECT_EQ(log, (Names{"stop screen leaving"}));
    EXPECT_FALSE(screen->removed()) << "still displayed until it is exposed";
    EXPECT_TRUE(screen->gameObject().isDead());
    stack->popContent({"later"});
    // The later pop adds no second stop for the screen: only the fade receives "later", and the
    // screen's stop count remains 1.
    EXPECT_EQ(log, (Names{"stop screen leaving", "stop fade later"}));
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_EQ(screen->stops, 1);

    auto alone = push("alone");
    EXPECT_EQ(stack->popOrStopContent(alone), alone);
    EXPECT_TRUE(stack->isEmpty()) << "the top is popped at once";
}

TEST_F(ContentStackTest, PopOrStopWithAContentElsewhereStopsItAndRemovesNothing) {
    auto other = cs::ContentStack::create();
    other->gameObject_start();
    auto stranger = std::dynamic_pointer_cast<Probe>(other->pushContentAndStart("Test.Probe", {"stranger"}));
    push("mine");
    // The stranger belongs to the other stack. It is stopped, yet both stacks keep their one
    // content.
    stack->popOrStopContent(stranger);
    EXPECT_EQ(stranger->stops, 1);
    EXPECT_EQ(other->numContents(), 1u);
    EXPECT_EQ(stack->numContents(), 1u);
}

TEST_F(ContentStackTest, StoppingTheStackPopsEveryContentTopFirstWithTheStopArguments) {
    push("a", true);
    push("b");
    push("c");
    log.clear();
    stack->gameObject_stop({"bye", 2});
    // The flagged content at the bottom also appears just once, so clearing the stack and auto-pop
    // do not stop it twice.
    EXPECT_EQ(log, (Names{"stop c bye,2", "stop b bye,2", "stop a bye,2"}));
    EXPECT_TRUE(stack->isEmpty());
    EXPECT_FALSE(stack->hasAutoPopSet());
    stack->gameObject_start();
    // Starting again makes a fresh set, so no flag survives from the first run, even for a probe
    // of the same name.
    EXPECT_TRUE(stack->hasAutoPopSet());
    auto a = push("a");
    EXPECT_FALSE(stack->willAutoPop(a.get()));
}

TEST_F(ContentStackTest, PushingUnderAContentNotOnTheStackBuildsNothing) {
    auto popped = push("popped");
    stack->popContent();
    auto other = cs::ContentStack::create();
    auto foreign = other->pushContent("Test.Probe", {"foreign"});
    int before = built;
    // A content already popped and one that stands on another stack are treated alike: the result
    // is null, and the unchanged count proves that the module's constructor was not called.
    EXPECT_EQ(stack->pushUnderContent(popped.get(), "Test.Probe", {"x"}), nullptr);
    EXPECT_EQ(stack->pushUnderContentAndStart(foreign.get(), "Test.Probe", {"x"}), nullptr);
    EXPECT_EQ(built, before);
}

TEST_F(ContentStackTest, AContentBuiltUnderAPopupStaysUnstartedUntilItsOwnerStartsIt) {
    push("screen");
    auto popup = push("popup");
    log.clear();
    auto shop = std::dynamic_pointer_cast<Probe>(stack->pushUnderContent(popup.get(), "Test.Probe", {"shop"}));
    EXPECT_EQ(names(), (Names{"screen", "shop", "popup"}));
    EXPECT_TRUE(shop->gameObject().isDead());
    stack->popContent();
    // The owner must pass the stack as the first argument, as the stack does itself. No further
    // arguments follow here, so the log shows "start shop" without the constructor's values.
    shop->gameObject().gameObject_start({nk::Value(stack)});
    EXPECT_EQ(log, (Names{"stop popup", "start shop (top)"}));
    stack->pushUnderContentAndStart(shop.get(), "Test.Probe", {"under"});
    // The first "under" is the probe's name and the second its argument. There is no "(top)",
    // because the shop lies above it.
    EXPECT_EQ(log.back(), "start under under");
    EXPECT_EQ(names(), (Names{"screen", "under", "shop"}));
}

TEST_F(ContentStackTest, AStartedContentIsAlreadyTheTopAndGetsTheConstructorArguments) {
    push("a", false);
    EXPECT_EQ(log, (Names{"start a a,false (top)"}));
}

TEST_F(ContentStackTest, ContentsThatCannotBeBuiltBecomeTheDefaultContent) {
    runtime.service<nk::ModuleLoader>().registerModule("Test.NoNew", [](const std::string&) {
        return nk::Value(nk::Table::record({{"title", "no constructor"}}));
    });
    // The five ways to miss a constructor: a module that cannot be found, a module without "new",
    // a number, nil and an empty table. None of them throws; each push yields a started default
    // content.
    const nk::Value configs[] = {nk::Value("Test.Missing"), nk::Value("Test.NoNew"), nk::Value(42), nk::Value(),
                                 nk::Value(nk::newTable())};
    for (const auto& config : configs) {
        auto content = stack->pushContentAndStart(config);
        auto fallback = std::dynamic_pointer_cast<NKDefaultContent::DefaultContent>(content);
        ASSERT_TRUE(fallback) << config.toString();
        EXPECT_TRUE(fallback->gameObject().isAlive());
        EXPECT_EQ(fallback->active(), true);
    }
    EXPECT_EQ(stack->numContents(), 5u);
}

TEST_F(ContentStackTest, AConstructorThatReturnsNoDisplayObjectStops) {
    auto module = nk::Table::record({{"new", nk::makeFunction1([](const nk::Values&) { return nk::Value(3); })}});
    // Here a constructor exists but gives a number, so there is no fallback: the push throws, and
    // the stack must stay as empty as before.
    EXPECT_THROW(stack->pushContent(nk::Value(module)), nk::Error);
    EXPECT_TRUE(stack->isEmpty());
}

TEST_F(ContentStackTest, TheStackIsAGameObjectWhoseGivenCallbacksAreWrappedAndWrittenBack) {
    std::vector<std::string> calls;
    auto onStart = nk::makeFunction([&](const nk::Values& a) {
        // The first argument is the stack, ahead of those given to gameObject_start, so a.begin()
        // + 1 relies on at least one argument being passed.
        calls.push_back("start " + std::string(cs::stackOf(nk::arg(a, 0)) ? "stack" : "?") + " " +
                        describe(nk::Values(a.begin() + 1, a.end())));
        return nk::Values{};
    });
    auto callbacks = nk::Table::record({{"onStart", onStart}});
    auto config = nk::Table::record({{"width", 100}, {"height", 50},
                                     {"gameObjectConfig", nk::Table::record({{"callbacks", callbacks}})}});
    auto own = cs::ContentStack::create(config);
    EXPECT_NE(callbacks->get("onStart"), nk::Value(onStart)) << "the wrapped callback is written back";
    EXPECT_TRUE(callbacks->get("onStop").isFunction());
    // The wrapper adds the stack's own work to the given callback: the set appears with the start,
    // and the caller's onStart still runs.
    EXPECT_FALSE(own->hasAutoPopSet());
    own->gameObject_start({"go"});
    EXPECT_TRUE(own->hasAutoPopSet());
    EXPECT_EQ(calls, (Names{"start stack go"}));
    EXPECT_EQ(own->backing()->width(), 100);
    EXPECT_EQ(own->backing()->height(), 50);
}

TEST_F(ContentStackTest, TheBackingCoversTheScreenWithEightPointsToSpare) {
    nk::Bounds screen = NKTouchLocker::screenArea();
    nk::Bounds b = stack->backing()->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, screen.xMin - 8);
    EXPECT_DOUBLE_EQ(b.yMin, screen.yMin - 8);
    EXPECT_DOUBLE_EQ(b.xMax, screen.xMax + 8);
    EXPECT_DOUBLE_EQ(b.yMax, screen.yMax + 8);
    EXPECT_FALSE(stack->backing()->isVisible());
    // The invisible backing lies at the bottom, with the group that holds the contents above it.
    EXPECT_EQ(stack->childAt(1), stack->backing());
    EXPECT_EQ(stack->childAt(2).get(), &stack->stack());
}

TEST_F(ContentStackTest, AGlobalLockOnTheStackStaysAboveContentsPushedLater) {
    push("a");
    NKTouchLocker::lockGlobalTouch(*stack, 8);
    push("b");
    // Later contents go into the stack's inner group and not beside the lock, so the lock remains
    // the last child and is hit first.
    EXPECT_EQ(stack->childAt(stack->numChildren()), NKTouchLocker::touchLock(*stack));
    auto hit = runtime.service<nk::Stage>().propagation(240, 160);
    ASSERT_FALSE(hit.empty());
    EXPECT_EQ(hit.front(), NKTouchLocker::touchLock(*stack));
}

TEST_F(ContentStackTest, PushingWithTheLoadingContentPushesTheTargetWhenTheLoadingContentCalls) {
    // The loading module registered below has a name that begins with this library path.
    runtime.setGlobal("configNK", nk::Table::record({{"libPath", "nkquarnlibrary."}}));
    nk::Value loadingParams;
    runtime.service<nk::ModuleLoader>().registerModule(
        "nkquarnlibrary.NKContents.NKContentLoading.NKContentLoading", [&](const std::string&) {
            return cs::contentModule([&](cs::ContentStack&, const nk::Values& args) {
                loadingParams = nk::arg(args, 0);
                return Probe::make(log, "loading", false);
            });
        });
    stack->pushContentAndStartWithLoading("Test.Probe", {"home"});
    EXPECT_EQ(names(), (Names{"loading"}));
    ASSERT_TRUE(loadingParams["callback"].isFunction());
    // The test plays the loading content's part: it leaves the stack first and then calls back, so
    // home arrives on an empty stack and becomes its only content.
    stack->popContent();
    loadingParams["callback"].call();
    EXPECT_EQ(names(), (Names{"home"}));
    EXPECT_EQ(log.back(), "start home home (top)");
}

TEST(ContentStackOnTheSimulator, PushingWithTheLoadingContentPushesTheTargetAtOnce) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // The environment is set before the push, where it makes the stack skip the loading content.
    // No loading module is registered here, and the log holds the target alone.
    runtime.service<nk::DeviceProfile>().environment = "simulator";
    std::vector<std::string> log;
    runtime.service<nk::ModuleLoader>().registerModule("Test.Probe", [&](const std::string&) {
        return cs::contentModule([&](cs::ContentStack&, const nk::Values& args) {
            return Probe::make(log, nk::arg(args, 0).asString(), false);
        });
    });
    auto stack = cs::ContentStack::create();
    stack->gameObject_start();
    stack->pushContentAndStartWithLoading("Test.Probe", {"home"});
    EXPECT_EQ(log, (Names{"start home home (top)"}));
}

}  // namespace

#include "nkquarnlibrary/NKBackKeyListeners.hpp"

namespace {

TEST_F(ContentStackTest, TheContentStartedLastAnswersTheBackKeyUntilItIsDeactivated) {
    std::vector<std::string> backs;
    auto listening = [&](const std::string& name) {
        auto c = push(name);
        c->setBackKeyListener([&backs, name] { backs.push_back(name); });
        c->gameObject().gameObject_stop();  // started again below, now with its listener
        c->gameObject().gameObject_start({nk::Value(stack)});
        return c;
    };
    auto screen = listening("screen");
    auto popup = listening("popup");
    // The popup was started last, so it alone answers. Once deactivated it no longer listens,
    // although it is still on the stack, and the next press reaches the screen. After both pops a
    // third press finds no listener.
    NKBackKeyListeners::dispatch("up", "back");
    popup->deactivate();
    NKBackKeyListeners::dispatch("up", "back");
    stack->popContent();
    stack->popContent();
    NKBackKeyListeners::dispatch("up", "back");
    EXPECT_EQ(backs, (Names{"popup", "screen"}));
    EXPECT_TRUE(NKBackKeyListeners::listeners().empty());
}

}  // namespace

#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace {

TEST(ContentStackModule, LoadingItLoadsTheModulesItBuildsOnFirstAndGivesNew) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto& loader = runtime.service<nk::ModuleLoader>();
    registerModules(loader);
    nk::Value module = NKRequire::require("nkquarnlibrary.NKContentStack");
    auto stack = cs::stackOf(module["new"].call1());
    ASSERT_TRUE(stack);
    EXPECT_TRUE(stack->gameObject().isDead());
    // The whole list is compared, so a module loaded in another order or in addition fails the
    // test. It is read after "new" has been called and covers that call too.
    EXPECT_EQ(loader.loadOrder(), (std::vector<std::string>{"nkquarnlibrary.NKContentStack", "nkquarnlibrary.NKGameObject",
                                                            "nkquarnlibrary.NKTouchLocker",
                                                            "nkquarnlibrary.NKDefaultContent"}));
}

}  // namespace
