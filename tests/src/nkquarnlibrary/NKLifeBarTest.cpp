/*
 * Exercises the segmented life bar with simulated time: a test completes a parameter record,
 * creates the bar from it, sets a value and steps the runtime by frames before reading positions,
 * scales, mask values or the label. The fixture supplies the record and turns positions into fill
 * shares. The tests run from plain placement through chains of animated segments, cancelling and
 * pausing to the other animation kinds, defaults, a caller's routine, the label and rendered
 * pixels.
 */
#include <gtest/gtest.h>

#include "StyleFixture.hpp"
#include "engine/display/Shapes.hpp"
#include "nkquarnlibrary/NKLifeBar.hpp"
#include "nkquarnlibrary/NKTable.hpp"

namespace {

using nk::Table;
using nk::Value;

class LifeBarTest : public StyleFixture {
protected:
    // Three 100 x 10 segments of 10 each, moved by the default kind.
    nk::TablePtr params(const char* animation = NKLifeBar::kLifeBarAnimationMove) {
        // Segments are 100 wide, so the move kind carries them from x -100 (empty) to 0 (full).
        // Speed 0 stands for a fixed 200 ms a segment, and an explicit false keeps the default
        // mask out.
        return Table::record({{"fillImages", Table::list({rects(100, 10), rects(100, 10), rects(100, 10)})},
                              {"barValue", 10},
                              {"speed", 0},
                              {"mask", false},
                              {"animation", animation}});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(10);
    }
    // How full each segment looks under the move kind (0 empty, 1 full).
    static std::vector<double> fills(const NKLifeBar::LifeBar& bar) {
        std::vector<double> out;
        // The share of the path already covered: x -50 gives (-50 + 100) / (0 + 100) = 0.5.
        for (const auto& image : bar.fillImages) out.push_back((image->x() - bar.initialX) / (bar.finalX - bar.initialX));
        return out;
    }
};

TEST_F(LifeBarTest, SegmentsFillOneAfterAnother) {
    struct Case {
        double value;
        std::vector<double> shown;
    };
    // One bar goes through these values in order, so 30 after 35 and 4 after 30 also check
    // lowering. With 10 a segment, 15 fills the first and leaves 5 / 10 for the second; -5 and 35
    // are held to the ends.
    const Case cases[] = {
        {0, {0, 0, 0}}, {-5, {0, 0, 0}}, {15, {1, 0.5, 0}}, {20, {1, 1, 0}}, {35, {1, 1, 1}}, {30, {1, 1, 1}}, {4, {0.4, 0, 0}},
    };
    auto bar = NKLifeBar::newBar(params());
    EXPECT_EQ(bar->initialX, -100);
    EXPECT_EQ(bar->finalX, 0);
    for (const Case& c : cases) {
        bar->setValue(c.value);
        auto shown = fills(*bar);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], c.shown[i], 1e-9) << c.value << " segment " << i + 1;
    }
}

TEST_F(LifeBarTest, WithoutABarValueEverySegmentShowsEmpty) {
    auto p = params();
    // With nothing per segment there is no share to compute, so even 50 must leave the segments at
    // their empty position.
    p->set("barValue", 0);
    auto bar = NKLifeBar::newBar(p);
    bar->setValue(50);
    EXPECT_EQ(fills(*bar), (std::vector<double>{0, 0, 0}));
}

TEST_F(LifeBarTest, FillingUpwardsAnimatesEachSegmentInTurnAndCompletesOnce) {
    auto p = params();
    p->set("initialValue", 5);
    auto bar = NKLifeBar::newBar(p);
    int completions = 0;
    // From 5 to 25 the chain has three steps: segment 1 from 0.5 to 1, segment 2 to 1, segment 3
    // to 0.5. The completion belongs to the last step, so it is due at 600 ms, not at 200 or 400.
    bar->setValue(25, true, [&] { ++completions; });
    frames(20);  // 200 ms a segment with speed 0
    EXPECT_EQ(fills(*bar), (std::vector<double>{1, 0, 0}));
    frames(20);
    EXPECT_EQ(fills(*bar), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(completions, 0);
    frames(20);
    EXPECT_EQ(fills(*bar), (std::vector<double>{1, 1, 0.5}));
    EXPECT_EQ(completions, 1);
    frames(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(LifeBarTest, DrainingRunsFromTheLastSegmentDown) {
    auto p = params();
    p->set("initialValue", 30);
    auto bar = NKLifeBar::newBar(p);
    // Going from 30 to 5 empties segment 3, then 2, then takes 1 back to half. The first 200 ms
    // cover only segment 3.
    bar->setValue(5, true);
    frames(20);
    EXPECT_EQ(fills(*bar), (std::vector<double>{1, 1, 0}));
    frames(40);
    EXPECT_EQ(fills(*bar), (std::vector<double>{0.5, 0, 0}));
    bool done = false;
    bar->setValue(5, true, [&] { done = true; });  // the same value: the draining path, the same picture
    frames(59);  // three steps of 200 ms, as speed 0 takes whatever the distance
    EXPECT_FALSE(done);
    frames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(fills(*bar), (std::vector<double>{0.5, 0, 0}));
}

TEST_F(LifeBarTest, ANewValueCancelsTheRunningChainAndStopDropsTheCompletion) {
    auto bar = NKLifeBar::newBar(params());
    bool first = false, second = false;
    bar->setValue(30, true, [&] { first = true; });
    frames(10);
    // This comes 100 ms into the chain towards 30. The old chain must end without its callback, or
    // it would go on filling segments 2 and 3 against the new target.
    bar->setValue(10, true, [&] { second = true; });
    frames(60);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(fills(*bar), (std::vector<double>{1, 0, 0}));

    bool third = false;
    bar->setValue(20, true, [&] { third = true; });
    frames(10);
    double where = bar->fillImages[1]->x();
    bar->stop();
    frames(40);
    EXPECT_FALSE(third);
    EXPECT_EQ(bar->fillImages[1]->x(), where);
}

TEST_F(LifeBarTest, PauseHoldsTheAnimation) {
    auto bar = NKLifeBar::newBar(params());
    bar->setValue(10, true);
    frames(10);
    bar->pause();
    double where = bar->fillImages[0]->x();
    frames(30);
    EXPECT_EQ(bar->fillImages[0]->x(), where);
    bar->resume();
    // The 100 ms before the pause and these 110 ms together pass the 200 ms step; the 300 ms in
    // between do not count.
    frames(11);
    EXPECT_EQ(fills(*bar)[0], 1);
}

TEST_F(LifeBarTest, TheMoveSpeedSetsTheDuration) {
    auto p = params();
    // Speed counts points per ms here: one segment of 50 points takes 50 / 0.5 = 100 ms, so five
    // frames show half.
    p->set("speed", 0.5);
    p->set("fillImages", Table::list({rects(50, 10)}));
    auto bar = NKLifeBar::newBar(p);
    bar->setValue(10, true);  // 50 points: 100 ms
    frames(5);
    EXPECT_NEAR(fills(*bar)[0], 0.5, 1e-9);
    frames(6);
    EXPECT_EQ(fills(*bar)[0], 1);
}

TEST_F(LifeBarTest, TheOtherKindsReachTheirTargets) {
    auto scale = params(NKLifeBar::kLifeBarAnimationScaleFill);
    scale->set("speed", 0.01);
    auto scaled = NKLifeBar::newBar(scale);
    EXPECT_EQ(scaled->fillImages[2]->xScale(), 0.00001);  // empty, never exactly 0
    EXPECT_EQ(scaled->fillImages[2]->yScale(), 1);
    scaled->setValue(25, true);
    frames(40);
    EXPECT_EQ(scaled->fillImages[0]->xScale(), 1);
    EXPECT_EQ(scaled->fillImages[1]->xScale(), 1);
    // The tiny scale of an empty segment must not shift the others: blended in, it would give
    // 0.500005 for a half and miss this tolerance.
    EXPECT_NEAR(scaled->fillImages[2]->xScale(), 0.5, 1e-9);

    auto rot = params(NKLifeBar::kLifeBarAnimationRotate);
    rot->set("initialAngle", -90);
    rot->set("finalAngle", 90);
    auto rotated = NKLifeBar::newBar(rot);
    EXPECT_EQ(rotated->fillImages[0]->rotation(), -90);
    rotated->setValue(5, true);
    frames(21);
    EXPECT_EQ(rotated->fillImages[0]->rotation(), 0);

    auto maskMove = params(NKLifeBar::kLifeBarAnimationMoveMask);
    maskMove->set("mask", "assets/General/mask_life_bar");
    auto masked = NKLifeBar::newBar(maskMove);
    ASSERT_TRUE(masked->fillGroup->mask());
    masked->setValue(25, true);
    frames(61);
    // The mask belongs to the whole group, so the three steps move the same one and the last step
    // decides: segment 3 at half gives -100 + 0.5 * 100 = -50, not a place at 25 / 30 of the path.
    EXPECT_DOUBLE_EQ(masked->fillGroup->maskX(), -50);

    auto maskScale = params(NKLifeBar::kLifeBarAnimationScaleMask);
    maskScale->set("mask", "assets/General/mask_life_bar");
    maskScale->set("maskScale", Table::record({{"x", 2}, {"y", 3}}));
    maskScale->set("speed", 0.02);
    auto maskScaled = NKLifeBar::newBar(maskScale);
    maskScaled->setValue(5, true);
    frames(20);
    EXPECT_DOUBLE_EQ(maskScaled->fillGroup->maskScaleX(), 1);
    EXPECT_DOUBLE_EQ(maskScaled->fillGroup->maskScaleY(), 3);
}

TEST_F(LifeBarTest, DefaultsCompleteTheCallersRecordWithTheLifeBarMask) {
    runtime.setGlobal("generalResourcesFolder", "assets/General/");  // the game's folder of shared images
    auto p = Table::record({{"fillImages", Table::list({rects(20, 4)})}});
    auto bar = NKLifeBar::newBar(p);
    EXPECT_EQ(p->get("mask"), Value("assets/General/mask_life_bar"));
    EXPECT_EQ(p->get("animation"), Value(NKLifeBar::kLifeBarAnimationMove));
    EXPECT_TRUE(bar->hasMask);
    EXPECT_TRUE(bar->fillGroup->mask());
}

TEST_F(LifeBarTest, ARoutineMayTakeThePlaceOfTheKinds) {
    std::vector<std::pair<double, double>> seen;
    auto p = params();
    // The routine gets the segment number, counted from 1, in args[1], the share to show in
    // args[2] and its completion in args[4]. Calling that at once lets the chain run on inside
    // setValue, so done is set before it returns.
    p->set("animation", Value(nk::makeFunction([&](const nk::Values& args) {
               seen.emplace_back(args[1].asNumber(), args[2].asNumber());
               args[4].call();
               return nk::Values{};
           })));
    auto bar = NKLifeBar::newBar(p);
    seen.clear();
    bool done = false;
    bar->setValue(15, true, [&] { done = true; });
    EXPECT_TRUE(done);
    // The segment beyond the value is emptied first, then the chain fills upwards: 1 gets 1 and 2
    // gets 5 / 10.
    EXPECT_EQ(seen, (std::vector<std::pair<double, double>>{{3, 0}, {1, 1}, {2, 0.5}}));
}

TEST_F(LifeBarTest, TheLabelledBarCountsToTheValueOverTheTotal) {
    auto p = params();
    // The label's total is separate from the segments, which hold 30 together.
    p->set("totalValue", 250);
    p->set("labelStyle", Table::record({{"font", "Helvetica"}, {"size", 12}}));
    auto bar = NKLifeBar::newLabeled(p);
    EXPECT_EQ(p->get("mask"), Value(false));  // the caller's own value stands
    ASSERT_TRUE(bar->label);
    EXPECT_EQ(*bar->label->textString(), "0/250");
    bar->setValue(25, true);
    frames(70);
    EXPECT_EQ(*bar->label->textString(), "25/250");
    EXPECT_EQ(fills(*bar), (std::vector<double>{1, 1, 0.5}));
    bar->setValue(250);
    EXPECT_EQ(*bar->label->textString(), "250/250");
}

}  // namespace

#include <filesystem>

#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"

namespace {

TEST_F(LifeBarTest, TheMaskShowsOnlyTheFilledPartOfTheTrack) {
    auto green = Value(nk::makeFunction1([](const nk::Values&) {
        auto r = nk::Rect::create(148, 20);
        r->setFillColor(nk::Color{0, 1, 0, 1});
        return Value(r);
    }));
    auto bar = NKLifeBar::newBar(Table::record({{"fillImages", Table::list({green})}, {"barValue", 100},
                                               {"x", 240}, {"y", 160}, {"initialValue", 50}}));
    runtime.service<nk::Stage>().root().insert(bar);
    runtime.frame(16);
    auto& renderer = runtime.service<nk::Renderer>();
    // Bits 8 to 15 of the pixel hold green. A 148 wide bar centred on 240 spans 166 to 314, so
    // half a fill ends at 240; 236 and 250 lie on either side of that edge.
    auto isGreen = [&](int x) { return ((renderer.pixelAt(x, 160) >> 8) & 0xff) > 200; };
    EXPECT_TRUE(isGreen(180));
    EXPECT_TRUE(isGreen(236));
    EXPECT_FALSE(isGreen(250));
    EXPECT_FALSE(isGreen(300));
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "life-bar-half.png"));
}

}  // namespace
