// The map scroll's bars and overlay: bar parameters, slider geometry and
// follow, fading, slider drags, and the overlay between the map's items and
// the hit area.
#include <gtest/gtest.h>

#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKWidget/ButtonBasic.hpp"
#include "support/CaseNames.hpp"
#include "tests/src/nkquarnlibrary/MapScrollFixture.hpp"

namespace {

using nk::Table;
using nk::TouchPhase;
using nk::Value;

// The viewport these tests share is 400 by 240 points, x 40 to 440 and y 40 to 280, with its
// centre at (240, 160). The expected figures below follow from that.
class MapBars : public testsupport::MapScrollFixture {
protected:
    // A map twice the viewport on both axes, centred on it.
    void twice(Value bars = {}, bool overlay = false) {
        // The ground spans x -160 to 640 and y -80 to 400, so the map can travel 200 points left
        // or right and 120 up or down before an edge meets the viewport.
        ground(800, 480, -160, -80);
        scrollable(4, bars, overlay);
    }
    // The cast is unchecked, so the shape passed in must really be a Rect.
    static nk::Color fillOf(const nk::DisplayObjectPtr& shape) {
        return std::static_pointer_cast<nk::Rect>(shape)->fill().color;
    }
};

struct BarCase {
    std::string name;
    std::function<Value()> params;
    double thickness;
    // Given on the 0 to 255 scale, while fill components run from 0 to 1: 175 is compared as 175 /
    // 255, about 0.686.
    float grey;
    bool fades;
};

class MapBarParams : public MapBars, public ::testing::WithParamInterface<BarCase> {};

TEST_P(MapBarParams, TheParametersGiveThicknessColourAndFading) {
    const auto& c = GetParam();
    twice(c.params());
    EXPECT_EQ(scroll->bottomSlider()->height(), c.thickness);
    EXPECT_EQ(scroll->sideSlider()->width(), c.thickness);
    EXPECT_NEAR(fillOf(scroll->bottomSlider()).r, c.grey / 255, 1e-6);
    EXPECT_NEAR(fillOf(scroll->sideSlider()).b, c.grey / 255, 1e-6);
    EXPECT_EQ(scroll->fadeEnabled(), c.fades);
    EXPECT_FALSE(scroll->bottomBar()->isVisible()) << "plain tracks are made hidden";
    EXPECT_EQ(scroll->bottomBar()->y(), kBottom + c.thickness);
    EXPECT_EQ(scroll->sideBar()->x(), kRight + c.thickness);
    EXPECT_EQ(scroll->barGroup()->alpha(), 1);
}

// Nil and an empty record are different inputs. Nil gives 5-point bars in grey 175 that fade,
// while an empty record gives 10-point bars in grey 75 that stay.
INSTANTIATE_TEST_SUITE_P(Cases, MapBarParams,
                         ::testing::Values(BarCase{"defaults", [] { return Value(); }, 5, 175, true},
                                           BarCase{"an empty record", [] { return Value(Table::make()); }, 10, 75, false}),
                         [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

// A slider's length is the viewport side squared over the map side: 400 * 400 / 800 = 200 across
// and 240 * 240 / 480 = 120 down. Its position is that of its centre.
TEST_F(MapBars, ASliderShowsTheViewportsShareAndFollowsTheMap) {
    twice();
    EXPECT_EQ(scroll->xProportion(), 0.5);
    EXPECT_EQ(scroll->bottomSlider()->width(), 200);
    EXPECT_EQ(scroll->bottomSlider()->x(), 240);
    EXPECT_EQ(scroll->sideSlider()->height(), 120);
    EXPECT_EQ(scroll->sideSlider()->y(), 160);
    // The slider runs against the map, scaled by track over map: 200 points left moves it 200 *
    // 400 / 800 = 100 right, from 240 to 340. Half its width more is 440, the track's end.
    scroll->moveGroup(-200, 0);
    EXPECT_EQ(scroll->bottomSlider()->x(), 340);
    EXPECT_EQ(scroll->bottomSlider()->contentBounds().xMax, kRight) << "at the track's right end";
    scroll->moveGroup(0, 120);
    EXPECT_EQ(scroll->sideSlider()->contentBounds().yMin, kTop);
}

// The expected values are worked out from the map's bounds after the zoom, so a slider merely
// scaled from its old place would be caught. The earlier move takes the map off centre, since a
// centred map would leave both sliders at the middle whatever the formula.
TEST_F(MapBars, AfterAZoomTheSlidersStandWhereASetUpAtThatScaleWouldPutThem) {
    twice();
    scroll->moveGroup(-100, -40);
    scroll->hideBars();
    // The map's centre is at x 140 before this, 100 left of the viewport's. At 1.05 the distance
    // is 105 and the width 840, so the slider stays at 240 + 400 * 105 / 840 = 290 while its width
    // shrinks to about 190.5.
    scroll->zoom(1.05);
    const nk::Bounds r = rect();
    EXPECT_NEAR(scroll->xProportion(), 400 / r.width(), 1e-12);
    EXPECT_NEAR(scroll->bottomSlider()->width(), 400 * 400 / r.width(), 1e-9);
    EXPECT_NEAR(scroll->bottomSlider()->x(), 240 + 400 * (240 - (r.xMin + r.xMax) / 2) / r.width(), 1e-9);
    EXPECT_NEAR(scroll->sideSlider()->y(), 160 + 240 * (160 - (r.yMin + r.yMax) / 2) / r.height(), 1e-9);
    EXPECT_FALSE(scroll->bottomSlider()->isVisible()) << "the visibility hideBars set is kept";
    scroll->showBars();
    scroll->zoom(0.95);
    EXPECT_TRUE(scroll->sideSlider()->isVisible());
    EXPECT_FALSE(scroll->sideBar()->isVisible()) << "plain tracks come back only when the side track should show";
}

// Time is counted from the last move: 490 ms is still within the 500 ms wait, 750 ms is 250 ms
// into the fade, and 1050 ms is past its end at 1000 ms.
TEST_F(MapBars, TheBarsFadeOutHalfASecondAfterTheMapRestsAndComeBackWithinOneHundredFifty) {
    twice();
    auto bars = scroll->barGroup();
    scroll->moveGroup(-10, 0);
    runFor(490);
    EXPECT_EQ(bars->alpha(), 1);
    runFor(260);
    EXPECT_NEAR(bars->alpha(), 0.5, 0.06) << "half way through the 500 ms fade-out";
    runFor(300);
    EXPECT_EQ(bars->alpha(), 0);
    // A move during or after the fade brings the bars back over 150 ms, so 75 ms is about half way
    // and 165 ms is past the end.
    scroll->moveGroup(-10, 0);
    runFor(75);
    EXPECT_NEAR(bars->alpha(), 0.5, 0.08);
    runFor(90);
    EXPECT_EQ(bars->alpha(), 1);
    // Forty frames last longer than the 500 ms wait, so the bars stay opaque only if each move
    // starts the wait afresh.
    for (int i = 0; i < 40; ++i) {
        scroll->moveGroup(-1, 0);
        frames();
    }
    EXPECT_EQ(bars->alpha(), 1) << "the bars stay while the map keeps moving";
}

TEST_F(MapBars, DraggingASliderMovesTheMapByTheMapToViewportRatio) {
    twice();
    scroll->enableBarControl();
    // The finger travels 20 points right, and the map goes 20 * 800 / 400 = 40 points the other
    // way, from -160 to -200.
    touchPath({{240, kBottom + 5}, {250, kBottom + 5}, {260, kBottom + 5}});
    EXPECT_EQ(rect().xMin, -200);
    EXPECT_EQ(scroll->bottomSlider()->x(), 260) << "a track as long as the viewport: the slider follows the finger";
    // Dragging the side slider up by 10 brings the map down by 20, from -80 to -60.
    touchPath({{kRight + 5, 160}, {kRight + 5, 150}});
    EXPECT_EQ(rect().yMin, -60);
    scroll->disableBarControl();
    touchPath({{260, kBottom + 5}, {300, kBottom + 5}});
    EXPECT_EQ(rect().xMin, -200);
}

// A track made from an image starts out visible, unlike a plain one. The shouldShow field is read
// from the side track's record, yet it decides for both tracks.
TEST_F(MapBars, ImageTracksShowUntilHiddenAndComeBackOnlyWhenTheSideTrackShouldShow) {
    auto image = [](double w, double h) {
        return Value(Table::record({{"file", "assets/Gallery/mask_timed_fill.png"}, {"width", w}, {"height", h}}));
    };
    twice(Value(Table::record({{"bottomBarBG", image(400, 8)}, {"sideBarBG", image(8, 240)}, {"customArrow", image(6, 6)}})));
    auto bottom = scroll->bottomBar(), side = scroll->sideBar();
    EXPECT_TRUE(bottom->isVisible());
    EXPECT_EQ(bottom->contentBounds().xMin, kLeft);
    EXPECT_EQ(bottom->y(), kBottom + 8);
    EXPECT_EQ(side->x(), kRight + 8);
    EXPECT_EQ(side->contentBounds().yMin, kTop);
    ASSERT_TRUE(scroll->bottomArrow() && scroll->sideArrow());
    EXPECT_EQ(scroll->bottomArrow()->rotation(), 90);
    // Children are numbered from 1, so the index numChildren() is the last child, the one drawn on
    // top.
    EXPECT_EQ(scroll->barGroup()->childAt(scroll->barGroup()->numChildren()), scroll->sideArrow()) << "arrows on top";
    scroll->moveGroup(-200, 0);
    EXPECT_EQ(scroll->bottomArrow()->x(), scroll->bottomSlider()->x());
    scroll->hideBars();
    EXPECT_FALSE(bottom->isVisible());
    scroll->showBars();
    EXPECT_FALSE(side->isVisible());
    // With the flag set, showBars brings back both tracks and hideBars then leaves them alone,
    // hiding just the sliders.
    side->record().set("shouldShow", true);
    scroll->showBars();
    EXPECT_TRUE(bottom->isVisible());
    scroll->hideBars();
    EXPECT_TRUE(side->isVisible()) << "tracks that should show stay";
    EXPECT_FALSE(scroll->sideSlider()->isVisible());
}

// The masked scroll group and the bar group are siblings inside an outer group. If the bars stayed
// within the scroll group, as they do without a mask, the mask would cut them off, for they lie
// outside the viewport.
TEST_F(MapBars, AMaskClipsTheMapButNotTheBars) {
    ground(800, 480, -160, -80);
    auto mask = Table::record({{"maskFile", "assets/Gallery/mask_map_view"}, {"centerX", 240}, {"centerY", 160}});
    NKMapScroll::addMapScrolling(map, borders(), {}, Value(mask), 4, false);
    scroll = NKMapScroll::of(*map);
    ASSERT_TRUE(scroll && scroll->nonMaskGroup());
    auto outer = scroll->nonMaskGroup();
    EXPECT_EQ(outer->childAt(1), scroll->scrollGroup());
    EXPECT_EQ(outer->childAt(2), scroll->barGroup());
    EXPECT_TRUE(scroll->scrollGroup()->mask());
    EXPECT_EQ(scroll->scrollGroup()->maskX(), 240);
    EXPECT_FALSE(scroll->barGroup()->mask());
    // A fresh map is needed here, because the first one has already been wrapped. The refusal must
    // come before any reparenting, which the parent check proves.
    ground(800, 480, -160, -80);
    EXPECT_EQ(failure([&] {
                  NKMapScroll::addMapScrolling(map, borders(), {}, Value(Table::record({{"maskFile", "nowhere.png"}})), 4, false);
              }),
              "ERROR : NKMapScroll : addMapScrolling - maskParams.maskFile nowhere.png does not load");
    EXPECT_EQ(map->parent(), parent.get()) << "a refused set-up leaves the map where it was";
}

// A map of two basic-button items over its ground, with the overlay.
class MapOverlay : public MapBars {
protected:
    // The items must be in the map before scrolling is set up, as a script would have them. Each
    // release is recorded under the item's number, so a test can tell which one was reached.
    void SetUp() override {
        MapBars::SetUp();
        ground(800, 480, -160, -80);
        for (int i = 1; i <= 2; ++i) {
            auto item = ButtonBasic::newButton(Table::record(
                {{"contents", rects(40, 40)}, {"onRelease", recorder.call("map item " + std::to_string(i))}}));
            item->setPosition(i == 1 ? 200 : 300, 160);
            map->insert(item);
        }
        scrollable(4, {}, true);
    }
};

// The hit area counts no touch afterwards, so a tap that an item consumes leaves nothing behind to
// be mistaken for a pan or a pinch.
TEST_F(MapOverlay, TapsPassThroughToTheMapsItemsOneAfterAnother) {
    tapAt(200, 160);
    tapAt(300, 160);
    tapAt(200, 160);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"map item 1", "map item 2", "map item 1"}));
    EXPECT_EQ(scroll->numTouches(), 0u);
}

TEST_F(MapOverlay, ADragOverTheGroundPansAndTheEndedTouchReachesTheOverlay) {
    touchPath({{100, 100}, {80, 90}, {60, 80}});
    EXPECT_EQ(rect().xMin, -200);
    EXPECT_EQ(scroll->overlayTouches(), 0);
    EXPECT_FALSE(scroll->hasFirstTouch());
}

// A touch that begins on an item is known to the overlay alone. When a second finger lands, the
// hit area must learn of both, or it could not measure the distance between them.
TEST_F(MapOverlay, ASecondFingerHandsTheFirstToTheHitAreaAndPinches) {
    touches().touch(TouchPhase::Began, 200, 160, 1);  // on item 1
    EXPECT_EQ(scroll->overlayTouches(), 1);
    EXPECT_EQ(scroll->numTouches(), 0u);
    touches().touch(TouchPhase::Began, 100, 160, 2);
    EXPECT_EQ(scroll->overlayTouches(), 2);
    EXPECT_EQ(scroll->numTouches(), 2u);
    // A move without displacement sets the reference distance of 100 points. The next one makes it
    // 110, which still zooms by a single step of 1.05.
    touches().touch(TouchPhase::Moved, 100, 160, 2);
    touches().touch(TouchPhase::Moved, 90, 160, 2);
    EXPECT_NEAR(map->xScale(), 1.05, 1e-12);
    touches().touch(TouchPhase::Ended, 90, 160, 2);
    touches().touch(TouchPhase::Ended, 200, 160, 1);
    EXPECT_EQ(scroll->numTouches(), 0u);
    EXPECT_EQ(scroll->overlayTouches(), 0);
    EXPECT_TRUE(recorder.take().empty()) << "the item never saw its release";
}

TEST_F(MapOverlay, SuspendingTheAppForgetsEveryTouch) {
    touches().touch(TouchPhase::Began, 200, 160, 1);
    touches().touch(TouchPhase::Began, 100, 160, 2);
    ASSERT_EQ(scroll->numTouches(), 2u);
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, ""});
    EXPECT_EQ(scroll->numTouches(), 0u);
    EXPECT_EQ(scroll->overlayTouches(), 0);
    EXPECT_FALSE(scroll->hasFirstTouch());
}

// An end can arrive where no map object handles it. Without the stage listener the overlay would
// go on counting a finger that has left.
TEST_F(MapOverlay, AnUnconsumedEndOutsideTheViewportIsCountedByTheStageListener) {
    touches().touch(TouchPhase::Began, 100, 100, 1);
    ASSERT_EQ(scroll->numTouches(), 1u);
    scroll->resetMapScrollTouches();
    stage().releaseFocus(1);
    touches().touch(TouchPhase::Began, 20, 300, 4);  // outside the viewport, where nothing listens
    touches().touch(TouchPhase::Moved, 20, 300, 4);
    scroll->resetMapScrollTouches();
    // The touch starts on item 1, and giving up its focus means that its end at (20, 300) finds
    // neither item nor overlay, so only the stage can count it.
    touches().touch(TouchPhase::Began, 200, 160, 5);
    stage().releaseFocus(5);
    EXPECT_EQ(scroll->overlayTouches(), 1);
    touches().touch(TouchPhase::Ended, 20, 300, 5);
    EXPECT_EQ(scroll->overlayTouches(), 0);
    EXPECT_FALSE(scroll->hasFirstTouch());
    touches().touch(TouchPhase::Ended, 20, 300, 4);
    touches().touch(TouchPhase::Ended, 100, 100, 1);
}

}  // namespace
