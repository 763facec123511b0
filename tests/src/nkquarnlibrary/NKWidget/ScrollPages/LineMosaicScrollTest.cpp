// The free-scroll controller: following the finger, the glide after release,
// the range's ends, positions set by code, and animated page removal.
#include <gtest/gtest.h>

#include <random>

#include "nkquarnlibrary/NKWidget/ScrollPages/Controllers/LineMosaicScroll.hpp"
#include "tests/src/nkquarnlibrary/NKWidget/ScrollPages/PagesFixture.hpp"

namespace {

using nk::Table;
using nk::TouchPhase;
using nk::Value;

class FreeScroll : public testsupport::PagesFixture {
protected:
    // Fetched from the container at each call, so it must not be used once a test has let go of
    // the container.
    LineMosaicScroll::ControllerPtr controller() { return container->controller().as<LineMosaicScroll::Controller>(); }
    // `count` pages 100 x 100, three a line, scrolling along y in a viewport of 200.
    void tiles(int count, nk::TablePtr config = Table::make(), nk::Value comparator = {}) {
        // Written into the caller's table. The default argument is evaluated per call, so tests
        // without a config do not share one.
        config->set("scrollSize", 200);
        auto model = modelConfig("y", 300, 200);
        // Has to be in the model's config before the container is made; it decides whether
        // removePages can find a builder.
        model->set("comparator", comparator);
        make(LineMosaicScroll::kModulePath, model, config);
        for (int i = 1; i <= count; ++i) add(100, 100, std::to_string(i), i);
    }
    // The content moves against the scroll position: position 300 shows as y = -300.
    double y() const { return container->content()->y(); }
    void start() { container->gameObject().gameObject_start(); }
    // A drag down the touch area from y 180 in steps of `step` per frame, not yet released.
    void dragUp(int steps, double step) {
        touches().touch(TouchPhase::Began, 150, 180);
        // One frame per touch step makes the distance per frame equal to `step`, which is the
        // speed the glide starts from.
        frames();
        for (int i = 1; i <= steps; ++i) {
            touches().touch(TouchPhase::Moved, 150, 180 - i * step);
            frames();
        }
    }
};

TEST_F(FreeScroll, AReleaseAtTwentyPointsAFrameGlidesOnLosingOnePointSixEachFrame) {
    tiles(30);
    start();
    // Four steps of 20 take the finger from 180 to 100 and the content to -80, leaving a speed of
    // 20 at release.
    dragUp(4, 20);
    ASSERT_DOUBLE_EQ(y(), -80);
    touches().touch(TouchPhase::Ended, 150, 100);
    std::vector<double> moves;
    double total = 0;
    for (int i = 0; i < 13; ++i) {
        const double before = y();
        frames();
        moves.push_back(before - y());
        total += moves.back();
    }
    // The first frame already loses 1.6, giving 18.4, and the twelfth moves 18.4 - 17.6 = 0.8. The
    // thirteenth stands still. The sum is 12 * (18.4 + 0.8) / 2 = 115.2.
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(moves[static_cast<std::size_t>(i)], 18.4 - 1.6 * i, 1e-9) << "frame " << i + 1;
    EXPECT_EQ(moves[12], 0);
    EXPECT_NEAR(total, 115.2, 1e-9);
    EXPECT_EQ(controller()->velocity(), 0);
}

TEST_F(FreeScroll, TheContentRestsAgainstTheEndsOfTheRange) {
    tiles(30);
    start();
    touchPath({{150, 20}, {150, 150}, {150, 190}});  // down, past the start
    EXPECT_EQ(y(), 0);
    // Frames after the release show that neither a glide nor a rebound moves the content off the
    // end.
    frames(30);
    EXPECT_EQ(y(), 0);
    controller()->setScrollPosition(790);
    // Dragging 150 further from 790 would reach 940. Ten lines of 100 less the viewport of 200
    // leave 800 as the limit.
    dragUp(5, 30);
    EXPECT_EQ(y(), -800) << "the last line's end meets the viewport's end";
    touches().touch(TouchPhase::Ended, 150, 30);
    frames(30);
    EXPECT_EQ(y(), -800);
}

TEST_F(FreeScroll, ContentShorterThanTheViewportStaysAtTheStart) {
    std::vector<std::string> reports;
    auto config = Table::record({{"onEnterFrame", Value(nk::makeFunction([&reports](const nk::Values& a) {
                                      reports.push_back(std::to_string(nk::arg(a, 1)["currentPosition"].asInt()) + "/" +
                                                        std::to_string(nk::arg(a, 1)["totalPosition"].asInt()));
                                      return nk::Values{};
                                  }))}});
    // Three pages make one line of 100, shorter than the viewport by 100, which is the -100
    // reported as total position.
    tiles(3, config);
    start();
    touchPath({{150, 180}, {150, 120}, {150, 60}});
    EXPECT_EQ(y(), 0);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "0/-100");
}

TEST_F(FreeScroll, ADragThatBeganElsewhereStartsWhereItEntersWithoutAJump) {
    tiles(30);
    start();
    touches().touch(TouchPhase::Began, 400, 100);  // beside the touch area
    frames();
    // The first move inside the area only sets the reference point. The next one, from 100 to 70,
    // scrolls by 30.
    touches().touch(TouchPhase::Moved, 150, 100);
    frames();
    EXPECT_EQ(y(), 0);
    touches().touch(TouchPhase::Moved, 150, 70);
    frames();
    EXPECT_EQ(y(), -30);
    touches().touch(TouchPhase::Ended, 150, 70);
    frames();
}

TEST_F(FreeScroll, APositionSetByCodeIsClampedOnlyWhileTheControllerRuns) {
    tiles(30, Table::record({{"startPosition", 300}}));
    controller()->setScrollPosition(5000);
    EXPECT_EQ(y(), -5000) << "stopped: left unclamped";
    // Starting clamps the 5000 set earlier to 800 and does not go back to the configured
    // startPosition of 300.
    start();
    EXPECT_EQ(y(), -800);
    controller()->setScrollPosition(-40);
    EXPECT_EQ(y(), 0);
    controller()->setScrollPosition(250);
    EXPECT_EQ(controller()->getScrollPosition(), 250);
    EXPECT_EQ(pages(), (std::vector<std::string>{"7", "8", "9", "10", "11", "12", "13", "14", "15"}));
}

TEST_F(FreeScroll, TheStartPositionOpensTheView) {
    tiles(30, Table::record({{"startPosition", 300}}));
    start();
    EXPECT_EQ(controller()->getScrollPosition(), 300);
    EXPECT_EQ(pages().front(), "7") << "line 3 touches the window at 300";
}

TEST_F(FreeScroll, RemovedPagesLetTheOthersGlideInOneDelayStepApart) {
    // The comparator lets the model find the builder to remove. Pages 1 to 3 start at x 50, 150
    // and 250 on the first line, page 4 below at x 50.
    tiles(4, Table::make(), byKey());
    start();
    frames();
    auto p2 = page(1), p3 = page(2), p4 = page(3);
    double doneAt = -1;
    const double t0 = runtime.now();
    // With a transition of 300 and a delay step of 50, the three remaining pages set off one after
    // another, and completion comes at 300 + 3 * 50 = 450.
    controller()->removePages({builders[0]}, ScrollPages::PageAnimation{300, 50, false, [&] { doneAt = runtime.now() - t0; }});
    EXPECT_FALSE(page(0)) << "the removed builder's page goes at once";
    // Advances in frames of 1 ms, so it overshoots by less than a frame; the tolerance of 1.01
    // below allows for that.
    auto runUntil = [&](double ms) {
        while (runtime.now() - t0 < ms) runtime.frame(1);
    };
    // The checks at 25, 75 and 125 fall between the starts: one more page has moved each time
    // while the next still rests.
    runUntil(25);
    EXPECT_LT(p2->x(), 150);
    EXPECT_EQ(p3->x(), 250);
    runUntil(75);
    EXPECT_LT(p3->x(), 250);
    EXPECT_EQ(p4->y(), 150);
    runUntil(125);
    EXPECT_LT(p4->y(), 150);
    runUntil(440);
    EXPECT_EQ(doneAt, -1);
    runUntil(460);
    EXPECT_NEAR(doneAt, 450, 1.01);
    EXPECT_EQ(p2->x(), 50);
    EXPECT_EQ(p4->x(), 250);
    EXPECT_EQ(p4->y(), 50);
}

TEST_F(FreeScroll, RemovingBuildersTheModelCannotFindStillCompletes) {
    tiles(4);  // the default comparator finds nothing
    start();
    bool done = false;
    controller()->removePages({builders[0]}, ScrollPages::PageAnimation{300, 50, false, [&] { done = true; }});
    EXPECT_EQ(container->model()->builderCount(), 4u);
    // Completion comes within 310 ms, so with nothing removed the transition time of 300 is not
    // followed by three delay steps.
    runFor(310);
    EXPECT_TRUE(done);
}

TEST_F(FreeScroll, AContainerRemovedMidAnimationIsNeverCalledBack) {
    tiles(4, Table::make(), byKey());
    start();
    frames();
    bool done = false;
    controller()->removePages({builders[0]}, ScrollPages::PageAnimation{300, 50, false, [&] { done = true; }});
    runFor(100);
    // Taking the container off its parent is not enough; the fixture's own pointer and builders
    // are dropped too, so they keep nothing alive.
    container->removeSelf();
    container.reset();
    builders.clear();
    // Runs well past the 450 ms at which the animation would have completed.
    runFor(600);
    EXPECT_FALSE(done);
}

TEST_F(FreeScroll, AnimationWithoutItsTimesIsRefused) {
    tiles(1);
    // Goes through the module's record because a params table can lack a field, whereas the C++
    // PageAnimation above is given both times.
    auto record = nk::get(NKRequire::require(LineMosaicScroll::kModulePath), "transitionAllPagesToTargetPosition");
    EXPECT_EQ(failure([&] { record.call({container->controller(), Value(Table::record({{"delayStep", 5}}))}); }),
              "ERROR : LineMosaicScroll : transitionAllPagesToTargetPosition - params.transitionTime must be a number");
    EXPECT_EQ(failure([&] { record.call({container->controller(), Value(Table::record({{"transitionTime", 5}}))}); }),
              "ERROR : LineMosaicScroll : transitionAllPagesToTargetPosition - params.delayStep must be a number");
}

// After seeded drags and releases, exactly the builders whose lines meet the window have pages.
TEST_F(FreeScroll, AfterSeededDragsOnlyTheLinesInTheWindowHavePages) {
    tiles(60);
    start();
    // The fixed seed repeats the same drags from run to run, so a failing round can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(5, 195);
    for (int round = 0; round < 60; ++round) {
        double from = along(random), to = along(random);
        touchPath({{150, from}, {150, (from + to) / 2}, {150, to}});
        // Waits 0 to 39 frames, so the check meets glides in progress as well as content at rest.
        frames(static_cast<int>(random() % 40));
        const double position = y();
        for (std::size_t i = 0; i < builders.size(); ++i) {
            // mosaicLineIndex counts from 1, the vector from 0.
            const auto& line = mosaic().lines()[static_cast<std::size_t>(builders[i]->get("mosaicLineIndex").asInt() - 1)];
            const double c = line.scrollCoord + position;
            // Compares centres: the viewport's is 100, and two spans meet when their centres are
            // no further apart than half their summed sizes. A line of 100 allows 150, so at c =
            // -50 it just touches the edge and still needs its page.
            const bool meets = std::abs(c - 100) <= (line.scrollSize + 200) / 2;
            ASSERT_EQ(static_cast<bool>(page(i)), meets) << "round " << round << ", page " << i + 1;
        }
        // Catches pages that left the window but stayed behind as children of the content.
        ASSERT_EQ(container->content()->numChildren(), mosaic().pageCount());
    }
}

}  // namespace
