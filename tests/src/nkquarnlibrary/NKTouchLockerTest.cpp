/*
 * Checks the rectangles that block touches over the whole screen or over one group's content. A
 * lock is inserted into the group as its last child, stays invisible and still takes hits ahead of
 * what lies beneath it. The geometry is tested on a bare blocker first, then through the global
 * and the local lock. A group holds at most one lock, so locking again replaces the old one and a
 * single unlock call clears either kind.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKTouchLocker.hpp"

namespace tl = NKTouchLocker;

namespace {

class TouchLocker : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    // A reference into the runtime's services, so the runtime has to be declared first.
    nk::Stage& stage = runtime.service<nk::Stage>();

    static nk::Bounds edges(const nk::DisplayObjectPtr& o) { return o->contentBounds(); }
};

TEST_F(TouchLocker, BlockerGeometryRoundsTheCornerBeforeApplyingTheMargin) {
    struct Case {
        double margin, w, h, left, top;
        nk::Bounds expected;
    };
    // Halves round upward: 10.5 becomes 11 and -3.5 becomes -3, while 20.49 becomes 20. The margin
    // then widens each side, so the third case runs from 11 - 8 = 3 to 11 + 100 + 8 = 119. The
    // size itself is not rounded.
    const Case cases[] = {
        {0, 100, 50, 0, 0, {0, 0, 100, 50}},
        {8, 100, 50, 0, 0, {-8, -8, 108, 58}},
        {8, 100, 50, 10.5, 20.49, {3, 12, 119, 78}},
        {0, 10, 10, -3.5, -0.6, {-3, -1, 7, 9}},
        {0, 0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto b = tl::newBlocker(c.margin, c.w, c.h, c.left, c.top);
        stage.root().insert(b);
        nk::Bounds got = edges(b);
        EXPECT_DOUBLE_EQ(got.xMin, c.expected.xMin) << c.left;
        EXPECT_DOUBLE_EQ(got.yMin, c.expected.yMin) << c.top;
        EXPECT_DOUBLE_EQ(got.xMax, c.expected.xMax) << c.left;
        EXPECT_DOUBLE_EQ(got.yMax, c.expected.yMax) << c.top;
        b->removeSelf();
    }
}

TEST_F(TouchLocker, AGlobalLockIsInvisibleYetTakesTouchesAndTapsAnywhereOnTheScreen) {
    auto group = nk::Group::create();
    stage.root().insert(group);
    auto button = nk::Rect::create(40, 40);
    button->setPosition(100, 100);
    group->insert(button);
    tl::lockGlobalTouch(*group, 8);
    auto lock = tl::touchLock(*group);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(lock->isVisible());
    // Children count from 1, so this is the topmost one. A lock placed lower would let the button
    // get the touch first.
    EXPECT_EQ(group->childAt(group->numChildren()), lock);
    const auto& m = stage.metrics();
    nk::Bounds b = edges(lock);
    // The screen's origin need not be 0, so the expected edges are built from the stage's metrics
    // and widened by the margin of 8.
    EXPECT_DOUBLE_EQ(b.xMin, m.originX - 8);
    EXPECT_DOUBLE_EQ(b.yMax, m.originY + m.visibleHeight + 8);
    for (const char* name : {"touch", "tap"}) {
        auto hit = stage.propagation(100, 100);
        ASSERT_FALSE(hit.empty());
        EXPECT_EQ(hit.front(), lock) << "the lock is hit before the button under it";
        nk::DisplayEvent e;
        e.name = name;
        e.phase = "began";
        // Returning true marks the event as handled, which keeps it from going on to the button.
        EXPECT_TRUE(lock->dispatchEvent(e)) << name;
    }
}

TEST_F(TouchLocker, AGroupHoldsOneLockAndAnyUnlockRemovesIt) {
    auto group = nk::Group::create();
    group->insert(nk::Rect::create(10, 10));
    tl::lockGlobalTouch(*group, 8);
    auto first = tl::touchLock(*group);
    tl::lockLocalTouch(*group);
    auto second = tl::touchLock(*group);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->removed());
    // The rectangle and one lock. The second call used the other kind of lock, so the replacement
    // works across kinds.
    EXPECT_EQ(group->numChildren(), 2u);
    tl::unlockTouch(*group);
    EXPECT_FALSE(tl::touchLock(*group));
    EXPECT_TRUE(second->removed());
    EXPECT_EQ(group->numChildren(), 1u);
    tl::unlockTouch(*group);  // nothing left to remove
    EXPECT_EQ(group->numChildren(), 1u);
}

TEST_F(TouchLocker, ALocalLockCoversTheGroupsContentInItsOwnCoordinates) {
    auto group = nk::Group::create();
    stage.root().insert(group);
    group->setPosition(50, 30);
    auto r = nk::Rect::create(40, 20);
    r->setPosition(10.4, 5);  // spans 30.4 .. 70.4 wide in content coordinates after the offset
    group->insert(r);
    tl::lockLocalTouch(*group, 2);
    // The group stands at (50, 30), so the lock's corner comes to (38, 23) in content coordinates.
    // Only the corner is rounded; the width stays 40 plus a margin of 2 on either side.
    nk::Bounds b = edges(tl::touchLock(*group));
    // Local corner (-9.6, -5) rounds to (-10, -5); 40 + 4 wide, 20 + 4 high.
    EXPECT_DOUBLE_EQ(b.xMin, 50 - 10 - 2);
    EXPECT_DOUBLE_EQ(b.yMin, 30 - 5 - 2);
    EXPECT_DOUBLE_EQ(b.width(), 44);
    EXPECT_DOUBLE_EQ(b.height(), 24);
}

}  // namespace
