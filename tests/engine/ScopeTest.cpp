/*
 * Exercises nk::Scope, which holds cancellations and runs them on cancelAll or on destruction,
 * against a fake service that records the ids cancelled while still live. The last two tests turn
 * to whileAlive and sharedFrom, where the question is who owns a shared object at each step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scope.hpp"
#include "engine/core/SharedFrom.hpp"
#include "support/CountingAllocator.hpp"

namespace {

// A service that hands out ids, some of which end on their own.
struct FakeService {
    // Ids index this directly with no bounds check, so a test can add at most 32767; the largest
    // one here uses 64 + 10000 = 10064.
    std::vector<bool> live = std::vector<bool>(1 << 15);  // by id; sized up front, so adding allocates nothing
    std::vector<nk::Scope::Id> cancelled;
    nk::Scope::Id next = 1;

    nk::Scope::Id add() {
        live[next] = true;
        return next++;
    }
    void end(nk::Scope::Id id) { live[id] = false; }
    void cancel(nk::Scope::Id id) {
        // A second cancel of an id, or one after end, is not recorded, so a duplicate in cancelled
        // would mean a live registration was cancelled twice.
        if (live[id]) cancelled.push_back(id);
        end(id);
    }
    bool isActive(nk::Scope::Id id) const { return live[id]; }
    bool anyLive() const { return std::find(live.begin(), live.end(), true) != live.end(); }
};

TEST(Scope, EndsEveryRegistrationOnceNewestFirst) {
    FakeService service;
    std::vector<std::string> log;
    {
        nk::Scope scope;
        scope.hold<&FakeService::cancel>(service, service.add());
        scope.hold([&log] { log.push_back("listener"); });
        scope.hold<&FakeService::cancel, &FakeService::isActive>(service, service.add());
        scope.cancelAll();
        // The service handed out 1 and then 2, with the plain callable held between them; newest
        // first gives {2, 1}.
        EXPECT_EQ(service.cancelled, (std::vector<nk::Scope::Id>{2, 1}));
        EXPECT_EQ(log, std::vector<std::string>{"listener"});
        EXPECT_TRUE(scope.empty());

        // Registrations made after a stop belong to the next life, ended by the destructor.
        scope.hold<&FakeService::cancel>(service, service.add());
    }
    EXPECT_EQ(service.cancelled, (std::vector<nk::Scope::Id>{2, 1, 3}));
    EXPECT_EQ(log.size(), 1u);
}

TEST(Scope, ARegistrationMadeWhileCancellingIsEndedToo) {
    FakeService service;
    nk::Scope scope;
    // The callable adds a registration while cancelAll is already running, so cancelAll has to go
    // on until nothing is left, or id 1 would stay live.
    scope.hold([&] { scope.hold<&FakeService::cancel>(service, service.add()); });
    scope.cancelAll();
    EXPECT_TRUE(scope.empty());
    EXPECT_FALSE(service.anyLive());
    EXPECT_EQ(service.cancelled.size(), 1u);
}

TEST(Scope, RegistrationsThatEndedOnTheirOwnMakeRoomInsteadOfGrowingIt) {
    FakeService service;
    nk::Scope scope;
    auto oneShot = [&] {
        auto id = scope.hold<&FakeService::cancel, &FakeService::isActive>(service, service.add());
        service.end(id);  // fired its last
    };
    // Each registration has ended before the next one is held, so its place can be taken again and
    // the size need not pass 64.
    for (int i = 0; i < 64; ++i) oneShot();  // reach a steady capacity
    testsupport::AllocationWindow window;
    for (int i = 0; i < 10000; ++i) oneShot();
    EXPECT_EQ(window.count(), 0);
    EXPECT_LE(scope.size(), 64u);
}

TEST(Scope, WhileAliveCallsItsTargetOnlyWhileItLives) {
    auto target = std::make_shared<int>(0);
    auto add = nk::whileAlive(target, [](int& t, int n) { t += n; });
    add(2);
    EXPECT_EQ(*target, 2);
    std::weak_ptr<int> watch = target;
    target.reset();
    EXPECT_TRUE(watch.expired());  // the callable does not keep it alive
    add(3);                        // and does nothing now
}

struct Base : std::enable_shared_from_this<Base> {
    virtual ~Base() = default;
};
// The enable_shared_from_this is that of Base, so plain shared_from_this would give a
// shared_ptr<Base>; sharedFrom has to give the derived type back.
struct Derived : Base {
    int n = 5;
};

TEST(SharedFrom, IsOneMoreOwnerOfTheObjectAsItsOwnType) {
    auto owner = std::make_shared<Derived>();
    std::shared_ptr<Derived> again = nk::sharedFrom(*owner);
    EXPECT_EQ(again.get(), owner.get());
    EXPECT_EQ(owner.use_count(), 2);  // the same ownership, not a second one
    std::weak_ptr<Base> watch = owner;
    // From here again is the sole owner, so the object must survive this reset and end with the
    // next one.
    owner.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(again->n, 5);
    again.reset();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
