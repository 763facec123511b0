/*
 * Exercises handles that read an object while it is entered in the current runtime's table and
 * read null once it has left. A test object enters itself on construction and leaves on
 * destruction or by an explicit call, and handles are copied out in between. The cases cover reuse
 * of a freed slot, many objects at once, allocation at a steady size and an object that outlives
 * its runtime. Apart from that last case, a fixture provides the runtime, which must exist before
 * the first object is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/Runtime.hpp"
#include "support/CountingAllocator.hpp"

namespace {

struct Thing {
    int id = 0;
    nk::HandleSlot<Thing> slot;
    // The slot member is already constructed when the body runs, so the object can enter itself
    // here.
    explicit Thing(int i) : id(i) { slot.enter(*this); }
    nk::Handle<Thing> handle() const { return slot.handle(); }
};

class HandleTest : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
};

TEST_F(HandleTest, ReadsTheObjectUntilItLeavesAndEveryCopyReadsNullAfter) {
    Thing a(1);
    nk::Handle<Thing> h = a.handle(), copy = h;
    ASSERT_TRUE(h.isSet());
    EXPECT_EQ(h.get(), &a);
    EXPECT_EQ(copy.get(), &a);
    a.slot.enter(a);  // entering again keeps the handle
    EXPECT_EQ(a.handle(), h);

    a.slot.leave();
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    // After leaving, the object hands out an unset handle rather than its former one.
    EXPECT_FALSE(a.handle().isSet());
    EXPECT_EQ(nk::Handle<Thing>().get(), nullptr);
}

TEST_F(HandleTest, ASlotTakenAgainIsNeverTheOldObject) {
    nk::Handle<Thing> old;
    {
        Thing gone(1);
        old = gone.handle();
    }  // destroyed: its slot is free
    // This object may take the slot just freed, so a handle must tell apart the successive users
    // of a slot, not just its position.
    Thing next(2);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(next.handle().get(), &next);
    EXPECT_NE(next.handle(), old);

    // A pooled object that leaves and comes back is a new object to the handles of its first life.
    nk::Handle<Thing> firstLife = next.handle();
    next.slot.leave();
    next.slot.enter(next);
    EXPECT_EQ(firstLife.get(), nullptr);
    EXPECT_EQ(next.handle().get(), &next);
}

TEST_F(HandleTest, ManyObjectsKeepTheirOwnHandles) {
    std::vector<std::unique_ptr<Thing>> things;
    for (int i = 0; i < 100; ++i) things.push_back(std::make_unique<Thing>(i));
    std::vector<nk::Handle<Thing>> handles;
    for (const auto& t : things) handles.push_back(t->handle());
    // Destroys the even ids 0 to 98, which leaves the 50 odd ones that the table size must show at
    // the end.
    for (int i = 0; i < 100; i += 2) things[static_cast<std::size_t>(i)].reset();
    for (int i = 0; i < 100; ++i) {
        Thing* t = handles[static_cast<std::size_t>(i)].get();
        if (i % 2 == 0) {
            EXPECT_EQ(t, nullptr) << i;
        } else {
            ASSERT_NE(t, nullptr) << i;
            EXPECT_EQ(t->id, i);
        }
    }
    EXPECT_EQ(nk::HandleTable<Thing>::current()->size(), 50u);
}

TEST_F(HandleTest, LeavingAndEnteringAtTheSteadyPeakAllocatesNothing) {
    std::vector<std::unique_ptr<Thing>> things;
    for (int i = 0; i < 64; ++i) things.push_back(std::make_unique<Thing>(i));
    // Opened after the 64 objects have entered, so the growth to the peak is not counted. In each
    // round all 64 leave before any enters again, and the table must refill from the room it
    // already has.
    testsupport::AllocationWindow window;
    for (int round = 0; round < 1000; ++round) {
        for (auto& t : things) t->slot.leave();
        for (auto& t : things) t->slot.enter(*t);
        for (auto& t : things) ASSERT_EQ(t->handle().get(), t.get());
    }
    EXPECT_EQ(window.count(), 0);
}

TEST(HandleWithoutRuntime, ReadsNullAndAnObjectMayOutliveItsRuntime) {
    // Declared outside the inner block so that it is destroyed after the runtime; its slot must
    // then still be able to leave.
    std::unique_ptr<Thing> survivor;
    nk::Handle<Thing> h;
    {
        nk::Runtime runtime{nk::RuntimeOptions::forTests()};
        survivor = std::make_unique<Thing>(7);
        h = survivor->handle();
        EXPECT_EQ(h.get(), survivor.get());
    }
    EXPECT_EQ(h.get(), nullptr);  // no runtime: nothing to read
    survivor.reset();              // leaves the table it kept
}

}  // namespace
