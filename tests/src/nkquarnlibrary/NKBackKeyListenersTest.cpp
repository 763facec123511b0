/*
 * Drives the list of back key listeners and the locks that silence it. A press goes through
 * bk::dispatch, which decides from phase, key and environment whether the key is taken, then calls
 * the listener at the front unless some tracker holds a lock. Most tests share a fixture whose
 * listeners append their names to one vector, so the order of answers can be compared. The tests
 * count on an empty list at their start, and the services they look at all come from the runtime
 * built for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Error.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"
#include "engine/display/DeviceProfile.hpp"
#include "engine/input/KeyInput.hpp"
#include "engine/native/Alert.hpp"
#include "engine/native/ExitRequest.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKBackKeyListeners.hpp"
#include "nkquarnlibrary/NKRequire.hpp"

namespace bk = NKBackKeyListeners;

namespace {

class BackKey : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::string> calls;

    // Each call makes a new function object, so a test that wants to remove a listener later must
    // keep the handle it got here; asking again for the same name gives a different listener.
    bk::Listener named(const std::string& name) {
        return nk::makeFunction([this, name](const nk::Values&) {
            calls.push_back(name);
            return nk::Values{};
        });
    }
    bool pressBack() { return bk::dispatch("up", "back"); }
};

TEST(BackKeyDispatch, OnlyTheBackKeyGoingUpIsTakenAndAlwaysAnsweredAsHandled) {
    struct Case {
        const char* phase;
        const char* key;
        bool simulator;
        bool handled;
    };
    // The two "b" rows going up differ only in the environment: the key is refused on a device and
    // taken in the simulator. Going down is refused in both.
    const Case cases[] = {
        {"up", "back", false, true},    {"down", "back", false, false}, {"up", "b", false, false},
        {"up", "b", true, true},        {"down", "b", true, false},     {"up", "a", true, false},
        {"up", "menu", false, false},   {"up", "back", true, true},
    };
    for (const auto& c : cases) {
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        // The environment has to be set before dispatch, which reads it to decide whether "b"
        // counts as the back key.
        runtime.service<nk::DeviceProfile>().environment = c.simulator ? "simulator" : "device";
        int calls = 0;
        // The listener returns no values, yet a taken key is expected to give true: the answer
        // comes from the key and not from what the listener returns.
        bk::insertBackKeyListener(nk::makeFunction([&](const nk::Values&) { return ++calls, nk::Values{}; }));
        EXPECT_EQ(bk::dispatch(c.phase, c.key), c.handled) << c.phase << " " << c.key << " " << c.simulator;
        EXPECT_EQ(calls, c.handled ? 1 : 0) << c.phase << " " << c.key << " " << c.simulator;
    }
}

TEST_F(BackKey, AnEmptyListStillTakesTheKey) { EXPECT_TRUE(pressBack()); }

TEST_F(BackKey, LoadingTheModuleSubscribesToThePlatformsKeyEvents) {
    // The modules must be registered before the require below, which finds the module by its name.
    registerModules(runtime.service<nk::ModuleLoader>());
    nk::Value module = NKRequire::require("nkquarnlibrary.NKBackKeyListeners");
    auto& keys = runtime.service<nk::KeyInput>();
    int ordinary = 0;
    // This handler returns false, so it never claims a key itself and the true expected for the
    // first event can only come from the module's subscription.
    keys.add([&](const nk::KeyEvent&) {
        ++ordinary;
        return false;
    });
    ASSERT_TRUE(module["insertBackKeyListener"].isFunction());
    // Called through the module record, the listener lands in the same list that the key events
    // reach, which is why its name shows up in `calls`.
    module["insertBackKeyListener"].call({nk::Value(named("screen"))});
    EXPECT_TRUE(keys.dispatch({"up", "back"}));
    EXPECT_FALSE(keys.dispatch({"down", "back"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"screen"}));
    EXPECT_EQ(ordinary, 1) << "the back key going up ends with the list; other keys go on";
}

TEST_F(BackKey, TheContentStartedLastAnswersAndTheQuitConfirmationStandsLast) {
    auto home = named("home"), popup = named("popup");
    // Added first, then pushed back by each insert: without a position an insert goes to the
    // front, so the list reads popup, home, quit confirmation.
    bk::addHomeBackKeyListener();
    bk::insertBackKeyListener(home);
    bk::insertBackKeyListener(popup);
    pressBack();
    bk::removeBackKeyListener(popup);
    pressBack();
    EXPECT_EQ(calls, (std::vector<std::string>{"popup", "home"}));
    // With both screens gone the confirmation is at the front, and only the next press opens the
    // alert.
    bk::removeBackKeyListener(home);
    EXPECT_TRUE(runtime.service<nk::NativeAlerts>().shown().empty());
    pressBack();
    auto alert = runtime.service<nk::NativeAlerts>().front();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Exit Game");
    EXPECT_EQ(alert->message(), "Do you really want to quit?");
    EXPECT_EQ(alert->buttons(), (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(BackKey, QuitConfirmationEndsTheAppOnlyOnYes) {
    auto& alerts = runtime.service<nk::NativeAlerts>();
    bk::addConfirmExit();
    pressBack();
    ASSERT_TRUE(alerts.press("No"));
    EXPECT_FALSE(runtime.service<nk::ExitRequest>().requested());
    EXPECT_TRUE(alerts.shown().empty());
    int exits = 0;
    runtime.service<nk::SystemEvents>().add([&](const nk::SystemEvent& e) {
        exits += e.type == nk::SystemEventType::ApplicationExit;
    });
    // Events are delivered before counting, so an exit event wrongly queued by "No" would be seen
    // here.
    runtime.deliverEvents();
    EXPECT_EQ(exits, 0);
    pressBack();
    ASSERT_TRUE(alerts.press("Yes"));
    // The request is set as soon as "Yes" is pressed, while the exit event reaches its listeners
    // only with the delivery that follows.
    EXPECT_TRUE(runtime.service<nk::ExitRequest>().requested());
    runtime.deliverEvents();
    EXPECT_EQ(exits, 1) << "the app goes away through its exit event";
}

TEST_F(BackKey, ListEditsWorkOnFirstOccurrencesAndPositions) {
    auto a = named("a"), b = named("b"), c = named("c");
    bk::addHomeBackKeyListener();
    bk::addHomeBackKeyListener();
    // Duplicates are kept: two adds give two entries and one removal takes out one, which leaves a
    // single confirmation.
    bk::removeHomeBackKeyListener();
    EXPECT_EQ(bk::listeners(), (nk::Values{bk::quitConfirmation()}));

    bk::insertBackKeyListener(a);
    // Positions count from 1. The list grows from a, quit to a, b, quit with position 2, then to
    // a, b, a, quit with position 3.
    bk::insertBackKeyListener(b, 2);
    bk::insertBackKeyListener(a, 3);
    EXPECT_EQ(bk::listeners(), (nk::Values{a, b, a, bk::quitConfirmation()}));
    bk::removeBackKeyListener(a);
    EXPECT_EQ(bk::listeners(), (nk::Values{b, a, bk::quitConfirmation()}));
    bk::removeBackKeyListener(c);  // not listed: nothing
    EXPECT_EQ(bk::listeners().size(), 3u);

    // Unlike an insert, this replaces the whole list: three entries go in one step and c alone
    // remains.
    bk::addBackKeyListener(c);
    EXPECT_EQ(bk::listeners(), (nk::Values{c}));
    bk::addConfirmExit();
    EXPECT_EQ(bk::listeners(), (nk::Values{bk::quitConfirmation(), c}));
    // Without an argument the removal empties the list.
    bk::removeBackKeyListener();
    EXPECT_TRUE(bk::listeners().empty());
}

TEST_F(BackKey, NoListenerIsReachedWhileAnyTrackerHoldsALock) {
    bk::insertBackKeyListener(named("screen"));
    auto first = nk::newTable(), second = nk::newTable();
    bk::lock(first);
    bk::lock(second);
    // A locked press is still reported as handled, so the key goes no further although no listener
    // hears of it.
    EXPECT_TRUE(pressBack());
    bk::unlock(first);
    // Locks are held per tracker, so releasing the first leaves the second in force.
    EXPECT_TRUE(bk::isLocked());
    EXPECT_TRUE(pressBack());
    EXPECT_TRUE(calls.empty());
    bk::unlock(second);
    EXPECT_FALSE(bk::isLocked());
    pressBack();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(BackKey, ADiscardedTrackerNoLongerHoldsItsLock) {
    {
        auto tracker = nk::newTable();
        bk::lock(tracker);
        EXPECT_TRUE(bk::isLocked());
    }
    // The lock does not keep its tracker alive; once the last handle is gone at the end of the
    // block, the lock lapses without an unlock.
    EXPECT_FALSE(bk::isLocked());
}

TEST_F(BackKey, LockingTwiceOrUnlockingWithoutALockStopsAfterPrintingTheTracker) {
    auto tracker = nk::newTable();
    bk::lock(tracker);
    try {
        bk::lock(tracker);
        // FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : NKBackKeyListeners : lock : Cannot lock - listeners are already locked by this tracker.");
    }
    EXPECT_EQ(runtime.console().lines().size(), 1u);
    // The refused second lock added nothing, so one unlock is enough and the next one is already
    // an error.
    bk::unlock(tracker);
    try {
        bk::unlock(tracker);
        FAIL();
    } catch (const nk::Error& e) {
        EXPECT_STREQ(e.what(),
                     "ERROR : NKBackKeyListeners : unlock : Cannot unlock - listeners are not locked by this tracker.");
    }
    EXPECT_EQ(runtime.console().lines().size(), 2u);
    EXPECT_FALSE(bk::isLocked());
}

TEST_F(BackKey, AListenerThatRemovesItselfWhileAnsweringIsSafe) {
    bk::Listener self;
    self = nk::makeFunction([&](const nk::Values&) {
        bk::removeBackKeyListener(self);
        calls.push_back("closed");
        return nk::Values{};
    });
    bk::insertBackKeyListener(self);
    auto weak = std::weak_ptr<nk::Function>(self);
    self.reset();  // the list alone holds it now
    pressBack();
    EXPECT_EQ(calls, (std::vector<std::string>{"closed"}));
    EXPECT_TRUE(bk::listeners().empty());
}

}  // namespace
