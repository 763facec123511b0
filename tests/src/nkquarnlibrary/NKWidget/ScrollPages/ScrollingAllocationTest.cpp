// Steady frames of the scrolling views allocate nothing: a free-scroll glide
// with its report, a snap controller at rest, and a map that keeps moving
// with fading bars.
#include <gtest/gtest.h>

#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"
#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineSnapScroll.hpp"
#include "support/CountingAllocator.hpp"
#include "tests/src/nkquarnlibrary/MapScrollFixture.hpp"
#include "tests/src/nkquarnlibrary/NKWidget/ScrollPages/PagesFixture.hpp"

namespace {

using nk::Table;
using nk::TouchPhase;
using nk::Value;

// Counts allocations while scrolling views run, always in the same order: set up, run enough
// frames to get past one-time work, then open an AllocationWindow and run the frames that are
// measured. Whatever happens before the window opens is not counted.
class ScrollingFrames : public testsupport::PagesFixture {};

TEST_F(ScrollingFrames, AFreeGlideWithItsReportAllocatesNothing) {
    double last = 0;
    auto config = Table::record({{"scrollSize", 200}, {"onEnterFrame", Value(nk::makeFunction([&last](const nk::Values& a) {
                                                           last = nk::arg(a, 1)["currentPosition"].asNumber();
                                                           return nk::Values{};
                                                       }))}});
    auto model = modelConfig("y", 300, 200);
    // The 60 pages make 20 lines, 2000 points in all, far less than the lengthened window.
    model->set("minScrollableSize", -100000);  // every page stays built: no page comes or goes
    make(LineMosaicScroll::kModulePath, model, config);
    for (int i = 1; i <= 60; ++i) add(100, 100, std::to_string(i));
    container->gameObject().gameObject_start();
    touches().touch(TouchPhase::Began, 150, 190);
    frames();
    // Five moves of 20 points each, one a frame, leave the content in motion when the touch ends.
    for (int y = 170; y >= 90; y -= 20) {
        touches().touch(TouchPhase::Moved, 150, y);
        frames();
    }
    touches().touch(TouchPhase::Ended, 150, 90);
    frames(2);
    const double before = last;
    testsupport::AllocationWindow window;
    frames(3);
    EXPECT_EQ(window.count(), 0);
    // Guards against a count of zero that comes merely from content standing still.
    EXPECT_GT(last - before, 30) << "it glided meanwhile";
}

TEST_F(ScrollingFrames, ASnapControllerAtRestAllocatesNothing) {
    make(LineSnapScroll::kModulePath, modelConfig("x", 100, 200), Table::record({{"scrollSize", 200}}));
    for (int i = 1; i <= 10; ++i) add(200, 100, std::to_string(i));
    container->gameObject().gameObject_start();
    // Outlasts the 200 ms in which touches are ignored after a start, so only the resting state is
    // measured.
    runFor(300);
    testsupport::AllocationWindow window;
    frames(10);
    EXPECT_EQ(window.count(), 0);
}

class MovingMapFrames : public testsupport::MapScrollFixture {};

TEST_F(MovingMapFrames, AMapThatKeepsMovingWithFadingBarsAllocatesNothing) {
    ground(4000, 480, 40, 40);
    scrollable();  // default bars: fading
    // The first move and its frames come before the window, so what they set up is not counted.
    scroll->moveGroup(-1, 0);
    frames(2);
    testsupport::AllocationWindow window;
    for (int i = 0; i < 30; ++i) {
        scroll->moveGroup(-3, 0);
        frames();
    }
    EXPECT_EQ(window.count(), 0);
    // Moving in each frame keeps the bars fully shown, so this measures a moving map, not a
    // finished fade.
    EXPECT_EQ(scroll->barGroup()->alpha(), 1);
}

}  // namespace
