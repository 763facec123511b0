/*
 * Checks how the loading bar turns a value between two bounds into the place or scale of its fill
 * images, and when it reports completion. Tests build fill entries and a bar on the stage through
 * the fixture, change the value, and run the clock in 1 ms steps, so arrival times can be pinned
 * to within a millisecond or two. A shared counter records completions, which shows both missing
 * and repeated callbacks. Bad parameters, custom animations and loading as a module are covered
 * too.
 */
#include <string>
#include <vector>

#include "engine/core/ModuleLoader.hpp"
#include "nkquarnlibrary/NKLoadingBar.hpp"
#include "tests/support/ControlsHarness.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;
using NKLoadingBar::LoadingBarPtr;

class LoadingBarTest : public testsupport::ControlsHarness {
  protected:
    int completions = 0;
    std::function<void()> count() {
        return [this] { ++completions; };
    }
    void runMs(double ms) { runtime.runFor(ms, 1); }
    // A nil speed or animation is left out of the entry altogether, so the bar meets a missing key
    // and not a value.
    static TablePtr fill(double w, Value speed = {}, Value animation = {}) {
        auto entry = Table::record({{"image", rects(w, 20)}});
        if (!speed.isNil()) entry->set("speed", speed);
        if (!animation.isNil()) entry->set("animation", animation);
        return entry;
    }
    LoadingBarPtr make(TablePtr params) { return onStage(NKLoadingBar::create(params)); }
    // Writes fillImages into the given record, replacing what was there. A full run of this 200
    // point fill at the default 0.5 points per ms takes 400 ms, the figure the timing tests rest
    // on.
    LoadingBarPtr oneFill(TablePtr params = nullptr, Value speed = 0.5) {
        if (!params) params = Table::make();
        params->set("fillImages", Table::list({Value(fill(200, speed))}));
        return make(params);
    }
    static double fx(const LoadingBarPtr& bar, std::size_t i = 0) {
        return bar->fillImages[i].image->x();
    }
};

TEST_F(LoadingBarTest, TheMoveAnimationPlacesTheFillByTheValueUnclamped) {
    struct Case {
        const char* name;
        double min, max, value, x;
    };
    // The fill sits at -200 + share * 200, where the share is the distance from minValue over the
    // range. So 150 of 100 gives 1.5 and x 100, and -50 gives 0.5 and x -100, as the distance
    // carries no sign. With bounds 100 to 0, the value 25 is 75 / 100 of the way: x -50.
    const Case cases[] = {
        {"empty", 0, 100, 0, -200},
        {"half", 0, 100, 50, -100},
        {"full", 0, 100, 100, 0},
        {"beyond the end", 0, 100, 150, 100},
        {"below the start", 0, 100, -50, -100},
        {"reversed: min shows empty", 100, 0, 100, -200},
        {"reversed: max shows full", 100, 0, 0, 0},
        {"reversed: a quarter", 100, 0, 25, -50},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        completions = 0;
        auto bar = oneFill(Table::record({{"minValue", k.min}, {"maxValue", k.max}}));
        bar->setValue(k.value, false, count());
        EXPECT_EQ(completions, 1);  // before setValue returns
        EXPECT_NEAR(fx(bar), k.x, 1e-9);
        EXPECT_EQ(bar->value, k.value);
        bar->removeSelf();
    }
}

TEST_F(LoadingBarTest, EqualBoundsShowAnEmptyBarAndNeverComplete) {
    auto bar = oneFill(Table::record({{"minValue", 50}, {"maxValue", 50}, {"initialValue", 50}}));
    // Equal bounds leave no range to divide by: the value and the percent fall back to 0 instead
    // of keeping 70, and the callback is dropped.
    bar->setValue(70, true, count());
    runMs(1000);
    EXPECT_EQ(bar->value, 0);
    EXPECT_EQ(bar->percent, 0);
    EXPECT_NEAR(fx(bar), -200, 1e-9);
    EXPECT_EQ(completions, 0);
}

TEST_F(LoadingBarTest, TwoAnimatedFillsCompleteOnceWhenTheSlowerArrives) {
    // 100 and 250 points at 0.5 points per ms: 200 and 500 ms.
    auto bar = make(Table::record(
        {{"fillImages", Table::list({Value(fill(100, 0.5)), Value(fill(250, 0.5))})}}));
    // The checks stand at 201, 499 and 501 ms, around the two arrivals. The callback waits for the
    // last fill, and the further 500 ms would reveal a second call.
    bar->setValue(100, true, count());
    runMs(201);
    EXPECT_NEAR(fx(bar, 0), 0, 1e-6);
    EXPECT_LT(fx(bar, 1), 0);
    EXPECT_EQ(completions, 0);
    runMs(298);
    EXPECT_EQ(completions, 0);
    runMs(2);
    EXPECT_EQ(completions, 1);
    runMs(500);
    EXPECT_EQ(completions, 1);
}

TEST_F(LoadingBarTest, TheScaleAnimationFollowsTheOrientationAndTheAnchor) {
    struct Case {
        const char* name;
        double orientationX, anchorX, value, xScale;
    };
    // An empty fill keeps a scale of 0.001, and the rest is spread above it: a half is 0.001 + 0.5
    // * 0.999 = 0.5005. Orientation -1 swaps the ends, so an empty bar shows scale 1.
    const Case cases[] = {
        {"empty", 1, 0.5, 0, 0.001},
        {"full", 1, 0.5, 100, 1},
        {"reversed empty", -1, 0.5, 0, 1},
        {"reversed full", -1, 0.5, 100, 0.001},
        {"half from the left", 1, 0, 50, 0.5005},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto bar = oneFill(
            Table::record({{"animation", NKLoadingBar::kLoadingBarAnimationScale},
                           {"orientation", Table::record({{"x", k.orientationX}, {"y", 0}})},
                           {"fillAnchorX", k.anchorX}}));
        bar->setValue(k.value);
        const auto& image = bar->fillImages[0].image;
        EXPECT_NEAR(image->xScale(), k.xScale, 1e-9);
        EXPECT_EQ(image->yScale(), 1);
        // Anchored at its left edge, the image must shrink towards the bar's left side, so the two
        // left bounds coincide.
        if (k.anchorX == 0) {
            EXPECT_NEAR(image->contentBounds().xMin, bar->contentBounds().xMin, 1e-6);
        }
        bar->removeSelf();
    }
    // 200 points wide from 0.25 to 0.75 at 0.5 points per ms: 200 ms.
    auto bar = oneFill(
        Table::record({{"animation", NKLoadingBar::kLoadingBarAnimationScale}, {"minXScale", 0}}));
    // Placed without animation, so the timed change starts at 0.25 and covers 0.5 * 200 = 100
    // points. The checks at 195 and 205 ms enclose its end.
    bar->setPercent(0.25);
    bar->setPercent(0.75, true, count());
    runMs(195);
    EXPECT_EQ(completions, 0);
    runMs(10);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(bar->fillImages[0].image->xScale(), 0.75, 1e-6);
}

TEST_F(LoadingBarTest, StopFreezesTheFillsAndDropsTheCompletion) {
    auto bar = oneFill();
    bar->setValue(100, true, count());  // 400 ms
    runMs(100);
    bar->stop();
    double x = fx(bar);
    EXPECT_NEAR(x, -150, 1);
    // After stop() there is nothing left to resume: the fill stays near -200 + 100 * 0.5 = -150
    // and the callback is gone.
    bar->resume();
    runMs(1000);
    EXPECT_EQ(fx(bar), x);
    EXPECT_EQ(completions, 0);
}

TEST_F(LoadingBarTest, APausedChangeEndsTheRestOfItsTimeAfterResume) {
    auto bar = oneFill();
    bar->setValue(100, true, count());  // 400 ms
    runMs(100);
    bar->pause();
    runMs(2000);
    bar->resume();
    // With the 100 ms before the pause this makes 399 of 400 ms, so the 2000 ms spent paused have
    // not counted.
    runMs(299);
    EXPECT_EQ(completions, 0);
    runMs(2);
    EXPECT_EQ(completions, 1);
}

TEST_F(LoadingBarTest, ANewChangeCancelsTheRunningOneAndItsCompletion) {
    auto bar = oneFill();
    int first = 0;
    bar->setValue(100, true, [&] { ++first; });
    runMs(100);
    bar->setValue(0, true, count());
    runMs(1000);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_NEAR(fx(bar), -200, 1e-6);
}

TEST_F(LoadingBarTest, FillsThatCannotAnimateDoNotHoldBackTheCompletion) {
    // Three fills that cannot run: an unknown animation, no speed and speed 0. Each counts as
    // arrived, or the callback would wait for good. The unknown kind leaves its image at x 0; the
    // other two jump to half, -200 + 100 = -100.
    auto bar = make(
        Table::record({{"fillImages", Table::list({Value(fill(200, {}, "kNoSuchAnimation")),
                                                   Value(fill(200, {})), Value(fill(200, 0))})}}));
    // Cleared after creation, so the counts below cover this setValue alone.
    runtime.console().clear();
    bar->setValue(50, true, count());
    EXPECT_EQ(completions, 1);            // at once: nothing animates
    EXPECT_NEAR(fx(bar, 0), 0, 1e-9);     // never changes
    EXPECT_NEAR(fx(bar, 1), -100, 1e-9);  // shown at once
    EXPECT_NEAR(fx(bar, 2), -100, 1e-9);
    EXPECT_EQ(runtime.console().count(
                  "WARNING : NKLoadingBar : setPercent - fill 2 has no positive speed; its change "
                  "is shown at once"),
              1u);
    EXPECT_EQ(runtime.console().count("fill 3 has no positive speed"), 1u);

    auto empty = make(Table::record({{"fillImages", Table::make()}}));
    empty->setValue(30, true, count());
    EXPECT_EQ(completions, 2);
}

TEST_F(LoadingBarTest, ACustomAnimationIsCalledPerFillAndReportsItsArrival) {
    Value arrived;
    std::vector<std::string> calls;
    // The routine gets the bar, the image, the share, whether to animate, and a function to call
    // on arrival. Keeping that function lets the test choose the moment of arrival itself.
    Value animation(nk::makeFunction([&](const nk::Values& a) {
        calls.push_back(std::to_string(nk::arg(a, 2).asNumber()) +
                        (nk::arg(a, 3).truthy() ? " animated" : ""));
        EXPECT_TRUE(nk::arg(a, 0).as<NKLoadingBar::LoadingBar>());
        EXPECT_TRUE(nk::arg(a, 1).as<nk::DisplayObject>());
        arrived = nk::arg(a, 4);
        return nk::Values{};
    }));
    auto bar = oneFill(Table::record({{"animation", animation}}));
    calls.clear();
    bar->setPercent(0.5, true, count());
    EXPECT_EQ(calls, std::vector<std::string>{"0.500000 animated"});
    EXPECT_EQ(completions, 0);
    arrived.call({});
    arrived.call({});  // a second report counts nothing
    EXPECT_EQ(completions, 1);
}

TEST_F(LoadingBarTest, BadParametersStopNamingTheKey) {
    EXPECT_EQ(
        failure([&] { make(Table::make()); }),
        "ERROR : NKLoadingBar : new - params.fillImages is missing: give a list of fill entries");
    EXPECT_EQ(failure([&] {
                  make(Table::record({{"fillImages", Table::list({Value(Table::make())})}}));
              }),
              "ERROR : NKLoadingBar : new - params.fillImages[1].image is missing");
    // An empty list of fills passes where a missing one fails, so this case gets as far as the
    // reference point.
    EXPECT_EQ(
        failure([&] {
            make(Table::record({{"fillImages", Table::make()}, {"fillReferencePoint", "Middle"}}));
        }),
        "ERROR : NKLoadingBar : new - params.fillReferencePoint Middle is no reference point");
}

TEST_F(LoadingBarTest, TheModuleSetsItsAnimationNamesAndTheReferencePointSetsTheAnchor) {
    auto loaded = runtime.service<nk::ModuleLoader>().load("nkquarnlibrary.NKLoadingBar");
    ASSERT_TRUE(loaded.found) << loaded.message;
    EXPECT_EQ(runtime.global("kLoadingBarAnimationMove"), Value("kLoadingBarAnimationMove"));
    EXPECT_EQ(runtime.global("kLoadingBarAnimationScale"), Value("kLoadingBarAnimationScale"));
    EXPECT_EQ(loaded.value["animationScale"], Value("kLoadingBarAnimationScale"));
    auto params = Table::record({{"fillImages", Table::list({Value(fill(200, 1))})},
                                 {"fillReferencePoint", "TopLeftReferencePoint"},
                                 {"backgroundImage", rects(220, 30)},
                                 {"foregroundImage", rects(220, 30)}});
    auto bar = loaded.value["new"].call1({Value(params)}).as<NKLoadingBar::LoadingBar>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->fillAnchorX, 0);
    EXPECT_EQ(bar->fillAnchorY, 0);
    // Background, fills and foreground are inserted in that order, and childAt counts from 1,
    // which puts the foreground last and on top.
    ASSERT_EQ(bar->numChildren(), 3u);
    EXPECT_EQ(bar->childAt(1), bar->background);
    EXPECT_EQ(bar->childAt(3), bar->foreground);
    EXPECT_EQ(params->get("maxValue"), Value(100));  // completed in place
}

}  // namespace
