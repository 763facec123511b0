// A steady frame of running tweens allocates nothing.
#include <gtest/gtest.h>

#include "engine/core/Runtime.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKTransitionImproved.hpp"
#include "support/CountingAllocator.hpp"

namespace {

namespace ti = NKTransitionImproved;

TEST(TweenFrameAllocationTest, ASteadyFrameOfRunningTweensAllocatesNothing) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    std::vector<std::shared_ptr<nk::Rect>> objects;
    int fracs = 0;
    for (int i = 0; i < 200; ++i) {
        auto rect = nk::Rect::create(10, 10);
        objects.push_back(rect);
        ti::TweenParams p;
        p.set(ti::kX, 100 + i).set(ti::kAlpha, 0.5).set(ti::kMaskScaleX, 2).set(ti::kRotation, 90);
        p.time = 100;
        p.transition = ti::curveNames()[i % ti::kCurveCount];
        p.loopCount = -1;
        p.loopDirection = i % 2 ? "bounce" : "forward";
        p.onFrac = {{0.5, [&fracs](const nk::ObjectPtr&, double) { ++fracs; }}};
        ti::to(rect, p);
    }
    runtime.frame(16);
    {
        testsupport::AllocationWindow window;  // the window sees an allocation made inside it
        // Through a volatile pointer: an optimiser may drop an unused new-delete pair.
        ti::TweenParams* volatile made = new ti::TweenParams;
        delete made;
        EXPECT_GE(window.count(), 1);
    }
    testsupport::AllocationWindow window;
    for (int i = 0; i < 30; ++i) runtime.frame(16);  // steps, fractions and loop boundaries
    EXPECT_EQ(window.count(), 0);
    EXPECT_GT(fracs, 200);
    EXPECT_EQ(ti::liveCount(), 200u);
}

TEST(TweenFrameAllocationTest, TweensStartedAndAllCancelledEveryFrameAllocateNothingOnceWarm) {
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    auto rect = nk::Rect::create(10, 10);
    ti::TweenControls controls;
    int cancels = 0;
    // Three tweens under ids, all cancelled a frame later: their runs empty and come back.
    auto cycle = [&] {
        for (const char* id : {"slide", "fade", "grow"}) {
            ti::TweenParams p;
            p.set(ti::kX, 100).set(ti::kAlpha, 0.5).time = 1000;
            p.onCancel = [&cancels](const nk::ObjectPtr&) { ++cancels; };
            controls.startTransition(id, ti::to(rect, p));
        }
        runtime.frame(16);
        controls.cancelAllTransitions();
        runtime.frame(16);
    };
    for (int i = 0; i < 20; ++i) cycle();
    long allocations = 0;
    {
        testsupport::AllocationWindow window;
        for (int i = 0; i < 20; ++i) cycle();
        allocations = window.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(cancels, 120);
    EXPECT_EQ(ti::liveCount(), 0u);
}

}  // namespace
