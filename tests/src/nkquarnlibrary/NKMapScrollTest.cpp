// The map scroll: its wrappers, clamped pans, flings, pinches, zoom limits,
// focus moves, the covering invariant, refused input and a map removed while it moves.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/SystemEvents.hpp"
#include "nkquarnlibrary/NKRequire.hpp"
#include "support/CaseNames.hpp"
#include "tests/src/nkquarnlibrary/MapScrollFixture.hpp"

namespace {

using nk::Table;
using nk::TouchPhase;
using nk::Value;

class MapScroll : public testsupport::MapScrollFixture {};

// Wrapping moves the map's origin to its centre without shifting the picture: x becomes 40 + 800 /
// 2 = 440 and y 40 + 480 / 2 = 280, while the bounds stay put. Within the group the order matters:
// the hit area lies under the map, so the map's items get touches first, and the bars lie over
// both.
TEST_F(MapScroll, TheMapIsWrappedAboveAHitAreaAndAnchoredAtItsCentre) {
    ground(800, 480, 40, 40);
    scrollable();
    auto group = scroll->scrollGroup();
    ASSERT_TRUE(group);
    EXPECT_EQ(parent->childAt(parent->numChildren()), group);
    EXPECT_EQ(group->childAt(1), scroll->hitArea());
    EXPECT_EQ(group->childAt(2), map);
    EXPECT_EQ(group->childAt(3), scroll->barGroup());
    EXPECT_EQ(map->x(), 440);
    EXPECT_EQ(map->y(), 280);
    EXPECT_EQ(rect().xMin, 40);
    EXPECT_EQ(rect().yMax, 520);
    EXPECT_TRUE(scroll->mapControl());
    EXPECT_TRUE(scroll->zoomEnabled());
    EXPECT_FALSE(scroll->barControl());
    EXPECT_EQ(scroll->hitArea()->contentBounds().xMin, 40);
    EXPECT_EQ(scroll->hitArea()->contentBounds().yMax, 280);
}

TEST_F(MapScroll, DragsAreClampedSoTheMapNeverUncoversTheViewport) {
    ground(800, 480, 40, 40);
    scrollable();
    // The 150 ms between points make the touch too long to fling, so the positions checked are
    // those of the drag alone. The map already meets the viewport at its top-left corner, and a
    // pull to the right and down has no room.
    touchPath({{200, 150}, {250, 170}, {300, 190}}, 150);  // towards the top-left corner: held there
    EXPECT_EQ(rect().xMin, 40);
    EXPECT_EQ(rect().yMin, 40);
    // This drag is 200 left and 80 up, and the whole of it is applied. The offsets count what the
    // map really moved, so the held drag before it adds nothing to them.
    touchPath({{300, 200}, {200, 160}, {100, 120}}, 150);
    EXPECT_EQ(rect().xMin, -160);
    EXPECT_EQ(rect().yMin, -40);
    EXPECT_EQ(scroll->xOffset(), -200);
    EXPECT_EQ(scroll->yOffset(), -80);
    // A move by nothing still reports true.
    EXPECT_FALSE(scroll->moveGroup(0, 0) == false);
    // Far more than the room left is asked for, so each axis stops on its own when the map's right
    // and bottom edges reach 440 and 280.
    scroll->moveGroup(-1000, -1000);
    EXPECT_EQ(rect().xMax, 440);
    EXPECT_EQ(rect().yMax, 280);
}

// The map is 300 wide against a viewport of 400, so no x position could cover it, and both moves
// and flings leave x alone. Its height of 480 is enough, so the same call still moves y from 40 to
// -10.
TEST_F(MapScroll, AMapNarrowerThanTheViewportStaysPutAlongThatAxis) {
    ground(300, 480, 90, 40);
    scrollable();
    scroll->moveGroup(-50, -50);
    EXPECT_EQ(rect().xMin, 90);
    EXPECT_EQ(rect().yMin, -10);
    scroll->startMovementWithSpeed(3, 0);
    frames(5);
    EXPECT_EQ(rect().xMin, 90);
}

// The map starts 20 points short of the viewport's left edge. The clamp applies to the resulting
// position, so even a move to the right ends with the edge at 40.
TEST_F(MapScroll, AMapLeavingAGapIsPulledToCloseItByItsFirstMove) {
    ground(800, 480, 60, 40);
    scrollable();
    scroll->moveGroup(5, 0);
    EXPECT_EQ(rect().xMin, 40);
}

// Each frame moves speed times frame time, and the speed drops by a tenth after every move: 2,
// 1.8, 1.62 points a ms and so on. The twenty moves add up to about 17.6 times the frame length,
// less than the 400 points of room, so the clamp never distorts the figures.
TEST_F(MapScroll, AFlingAtTwoPointsAMsMovesOnTheTwentyFramesAfterItsFirst) {
    ground(800, 480, 40, 40);
    scrollable();
    scroll->startMovementWithSpeed(-2, 0);
    std::vector<double> moves;
    // The bound of 30 keeps a fling that failed to end from looping for ever. The expected 21
    // frames are one that notes the time and twenty that move.
    for (int i = 0; i < 30 && scroll->flinging(); ++i) {
        const double before = rect().xMin;
        frames();
        moves.push_back(before - rect().xMin);
    }
    ASSERT_EQ(moves.size(), 21u);
    EXPECT_EQ(moves[0], 0) << "the first frame only notes its time";
    for (std::size_t i = 1; i <= 20; ++i) EXPECT_NEAR(moves[i], 2 * std::pow(0.9, i - 1) * kFrameMs, 1e-9);
    EXPECT_FALSE(scroll->flinging());
}

struct DragTiming {
    std::string name;
    // Time between the points of the path. It decides how long the touch lasts, and that duration
    // is what the fling depends on, since both cases cover the same 100 points.
    double msBetween;
    bool flings;
};

class MapDragTimings : public MapScroll, public ::testing::WithParamInterface<DragTiming> {};

TEST_P(MapDragTimings, OnlyATouchShorterThanAQuarterSecondFlings) {
    ground(800, 480, 40, 40);
    scrollable();
    touchPath({{300, 160}, {250, 160}, {200, 160}}, GetParam().msBetween);
    EXPECT_EQ(scroll->flinging(), GetParam().flings);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapDragTimings,
                         ::testing::Values(DragTiming{"a quick throw", 1000.0 / 60, true},
                                           DragTiming{"a drag of 300 ms", 100, false}),
                         [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

// A touch must stop the map under the finger at once, when it begins and before it moves. The
// cancel at the end leaves no open touch behind.
TEST_F(MapScroll, AFlingStopsWhenATouchIsTakenUp) {
    ground(800, 480, 40, 40);
    scrollable();
    scroll->startMovementWithSpeed(-2, 0);
    frames(2);
    touches().touch(TouchPhase::Began, 200, 160, 3);
    EXPECT_FALSE(scroll->flinging());
    touches().touch(TouchPhase::Cancelled, 200, 160, 3);
}

struct PinchCase {
    double spread;
    double scale;
};

// The fingers start 100 points apart. 105 and 95 each give one step of 0.05, while 104 is too
// small a change and leaves the scale at 1.
class MapPinches : public MapScroll, public ::testing::WithParamInterface<PinchCase> {};

TEST_P(MapPinches, ASpreadOfMoreThanTheSensitivityZoomsOneStep) {
    ground(800, 480, 40, 40);
    scrollable();
    touches().touch(TouchPhase::Began, 190, 160, 1);
    touches().touch(TouchPhase::Began, 290, 160, 2);
    // Two touches alone set no reference distance. The first move does, so it must come before the
    // spread and must not itself change the distance.
    touches().touch(TouchPhase::Moved, 290, 160, 2);  // the reference: 100 points apart
    touches().touch(TouchPhase::Moved, 190 + GetParam().spread, 160, 2);
    EXPECT_NEAR(map->xScale(), GetParam().scale, 1e-12);
    EXPECT_EQ(scroll->numTouches(), 2u);
    touches().touch(TouchPhase::Ended, 190, 160, 1);
    touches().touch(TouchPhase::Ended, 190 + GetParam().spread, 160, 2);
    EXPECT_EQ(scroll->numTouches(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Spreads, MapPinches,
                         ::testing::Values(PinchCase{105, 1.05}, PinchCase{104, 1}, PinchCase{95, 0.95}),
                         [](const auto& info) { return "to" + std::to_string(static_cast<int>(info.param.spread)); });

// While two fingers are down with zoom off, neither panning nor zooming takes place. After one
// lifts, the other needs a new starting point, or the distance between the two fingers would be
// applied to the map as a jump.
TEST_F(MapScroll, WithZoomOffTwoFingersAreIgnoredAndTheOneLeftPansWithoutAJump) {
    ground(800, 480, 40, 40);
    scrollable();
    scroll->canZoom(false);
    touches().touch(TouchPhase::Began, 190, 160, 1);
    touches().touch(TouchPhase::Began, 290, 160, 2);
    touches().touch(TouchPhase::Moved, 350, 100, 2);
    EXPECT_EQ(map->xScale(), 1);
    EXPECT_EQ(rect().xMin, 40);
    touches().touch(TouchPhase::Ended, 350, 100, 2);
    // This move, 20 to the left, only sets the new starting point at x 170. The next goes from 170
    // to 150 and shifts the map from 40 to 20.
    touches().touch(TouchPhase::Moved, 170, 150, 1);
    EXPECT_EQ(rect().xMin, 40) << "the first move of the finger left moves nothing";
    touches().touch(TouchPhase::Moved, 150, 150, 1);
    EXPECT_EQ(rect().xMin, 20);
    touches().touch(TouchPhase::Ended, 150, 150, 1);
}

struct ZoomOutCase {
    std::string name;
    std::function<Value()> zoomParams;
    double scale;
};

// Asking for 0.1 is below every limit used here, so the scale reached is the limit itself.
class MapZoomOut : public MapScroll, public ::testing::WithParamInterface<ZoomOutCase> {};

TEST_P(MapZoomOut, ZoomingOutStopsWhereTheLimitsSay) {
    // The map needs 400 / 800 = 0.5 to fill the width and 240 / 400 = 0.6 to fill the height.
    // Covering both takes the larger, 0.6. Limiting by the larger side takes 0.5, where the map is
    // 200 high and no longer fills the 240 of the viewport.
    ground(800, 400, 40, 40);  // ratios to the viewport: 0.5 across, 0.6 down
    scrollable(GetParam().zoomParams());
    scroll->zoom(0.1);
    EXPECT_NEAR(map->xScale(), GetParam().scale, 1e-12);
    EXPECT_NEAR(map->yScale(), GetParam().scale, 1e-12);
    const nk::Bounds r = rect();
    if (r.width() >= 400) {
        EXPECT_LE(r.xMin, kLeft + 1e-9);
        EXPECT_GE(r.xMax, kRight - 1e-9);
    } else {
        EXPECT_NEAR((r.xMin + r.xMax) / 2, 240, 1e-9) << "a map narrower than the viewport is centred on it";
    }
    // A height of just 240, the case at 0.6, may come out a rounding error below it. The check
    // holds then too, since a map that fits exactly is also centred.
    if (r.height() < 240) { EXPECT_NEAR((r.yMin + r.yMax) / 2, 160, 1e-9); }
}

// A bare number and a record are both accepted as zoom parameters. A max of 0.3 is obeyed although
// the map, now 240 by 120, covers neither axis, and a min of 0.8 stops the zoom before the
// covering limit does.
INSTANTIATE_TEST_SUITE_P(
    Cases, MapZoomOut,
    ::testing::Values(ZoomOutCase{"still covering", [] { return Value(4); }, 0.6},
                      ZoomOutCase{"by the larger side it fits",
                                  [] { return Value(Table::record({{"max", 4}, {"limitByLargerSide", true}})); }, 0.5},
                      ZoomOutCase{"a max below wins", [] { return Value(Table::record({{"max", 0.3}})); }, 0.3},
                      ZoomOutCase{"a min above holds", [] { return Value(Table::record({{"min", 0.8}})); }, 0.8}),
    [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

// The map is four times the viewport on both axes, hence the limit of 0.25. That leaves enough
// room around the moved map for neither zoom to meet an edge, where the clamp would have to shift
// the centre.
TEST_F(MapScroll, AZoomKeepsTheMapPointUnderTheViewportsCentre) {
    ground(1600, 960, -400, -200);
    scrollable();
    EXPECT_EQ(scroll->getMaxZoomOut(), 0.25);
    scroll->moveGroup(-130, -70);
    const nk::Point before = underCentre();
    scroll->zoom(1.05);
    EXPECT_NEAR(underCentre().x, before.x, 1e-9);
    EXPECT_NEAR(underCentre().y, before.y, 1e-9);
    scroll->zoom(0.95);
    EXPECT_NEAR(underCentre().x, before.x, 1e-9);
}

TEST_F(MapScroll, AFocusMoveGlidesAPointToTheCentreInTwentyFiveFrames) {
    ground(800, 480, 40, 40);
    scrollable();
    // The target is taken in the map's own coordinates, so it stays the same point of the map
    // while the map moves. It begins 250 points right of the centre, which makes 10 points for
    // each of the 25 frames.
    const nk::Point target = map->contentToLocal(240 + 250, 160);
    std::vector<std::string> calls;
    scroll->focusOnPoint(target.x, target.y, [&](bool cancelled) { calls.push_back(cancelled ? "cancelled" : "done"); });
    EXPECT_FALSE(scroll->mapControl()) << "map control is off while it glides";
    std::vector<double> moves;
    // Five frames more than the glide needs show that it stops by itself and that the callback is
    // called just once.
    for (int i = 0; i < 30; ++i) {
        const double before = rect().xMin;
        frames();
        moves.push_back(before - rect().xMin);
    }
    for (int i = 0; i < 25; ++i) EXPECT_NEAR(moves[static_cast<std::size_t>(i)], 10, 1e-9) << "frame " << i + 1;
    EXPECT_EQ(moves[25], 0);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
    EXPECT_TRUE(scroll->mapControl());
    EXPECT_NEAR(map->localToContent(target.x, target.y).x, 240, 1e-9);
}

// The first move has switched map control off. Its saved switches must be put back before the
// second saves its own, or the second would save them as off and leave the map locked when it
// ends.
TEST_F(MapScroll, ASecondFocusMoveCancelsTheFirstAndStartsFromWhereItStands) {
    ground(800, 480, 40, 40);
    scrollable();
    std::vector<std::string> calls;
    const nk::Point far = map->contentToLocal(240 + 250, 160);
    scroll->focusOnPoint(far.x, far.y, [&](bool cancelled) { calls.push_back(cancelled ? "first cancelled" : "first"); });
    frames(10);
    EXPECT_NEAR(rect().xMin, -60, 1e-9);
    // Ten frames have taken the map to 40 - 100 = -60. This point now lies 50 left of the centre,
    // so the second glide ends at -60 + 50 = -10.
    const nk::Point back = map->contentToLocal(240 - 50, 160);
    scroll->focusOnPoint(back.x, back.y, [&](bool cancelled) { calls.push_back(cancelled ? "second cancelled" : "second"); });
    EXPECT_EQ(calls, std::vector<std::string>{"first cancelled"});
    frames(25);
    EXPECT_NEAR(rect().xMin, -10, 1e-9);
    EXPECT_EQ(calls, (std::vector<std::string>{"first cancelled", "second"}));
    EXPECT_TRUE(scroll->mapControl()) << "the first move's saved switches are restored";
}

// Centring the point (60, 60) would need the map to go 180 right and 100 down, but its corner is
// already flush with the viewport. The move still counts as done and not as cancelled.
TEST_F(MapScroll, AFocusMoveNearTheEdgeStopsWhereTheMapMeetsTheViewport) {
    ground(800, 480, 40, 40);
    scrollable();
    const nk::Point corner = map->contentToLocal(60, 60);
    bool done = false;
    scroll->focusOnPoint(corner.x, corner.y, [&](bool cancelled) { done = !cancelled; });
    frames(26);
    EXPECT_TRUE(done);
    EXPECT_EQ(rect().xMin, 40);
    EXPECT_EQ(rect().yMin, 40);
}

// After seeded drags, flings and zooms the map never uncovers the viewport.
TEST_F(MapScroll, SeededDragsFlingsAndZoomsNeverUncoverTheViewport) {
    // The map starts with room on all four sides. At its smallest covering scale, 400 / 1000 =
    // 0.4, it is still 280 high, so there is always a position that covers the viewport.
    ground(1000, 700, -100, -60);
    scrollable(Value(Table::record({{"max", 3}})));
    std::mt19937 random(34);
    // The touch points keep 5 points inside the viewport's edges so that each lands on the hit
    // area. The spacing of 10 to 209 ms yields both quick throws and slow drags.
    std::uniform_real_distribution<double> x(45, 435), y(45, 275), speed(-3, 3), factor(0.7, 1.4);
    for (int op = 0; op < 300; ++op) {
        switch (random() % 3) {
            case 0: {
                const double x0 = x(random), y0 = y(random);
                touchPath({{x0, y0}, {x(random), y(random)}, {x(random), y(random)}}, 10.0 + static_cast<double>(random() % 200));
                break;
            }
            case 1: scroll->startMovementWithSpeed(speed(random), speed(random)); break;
            default: scroll->zoom(factor(random)); break;
        }
        // Eight frames are fewer than a fling takes, so the next operation often starts while the
        // map still moves. Checking after each frame catches a gap that would close again by the
        // end.
        for (int f = 0; f < 8; ++f) {
            frames();
            ASSERT_TRUE(coversViewport()) << "operation " << op;
        }
    }
}

// A fade timer, a fling and a focus move are started before the removal, and each could later call
// into a map scroll that is gone. Removing the group must drop them together with the stage and
// suspend listeners, and the focus callback is not called even as cancelled.
TEST_F(MapScroll, AMapRemovedMidFlingMidFocusAndMidFadeIsNeverCalledBack) {
    ground(800, 480, 40, 40);
    scrollable(4, Value(), true);
    bool called = false;
    scroll->moveGroup(-10, 0);  // the fade's timer is pending
    scroll->startMovementWithSpeed(-1, 0);
    const nk::Point p = map->contentToLocal(300, 200);
    frames();
    scroll->focusOnPoint(p.x, p.y, [&](bool) { called = true; });
    frames(2);
    EXPECT_TRUE(scroll->listensOnStage());
    scroll->scrollGroup()->removeSelf();
    EXPECT_FALSE(scroll->listensOnStage());
    EXPECT_FALSE(scroll->listensForSuspend());
    EXPECT_FALSE(scroll->focusing());
    EXPECT_FALSE(scroll->flinging());
    EXPECT_FALSE(NKMapScroll::of(*map));
    // The fixture's own pointer is the last one expected, so once it is reset the weak pointer
    // shows whether a timer or listener still keeps the object alive.
    auto kept = std::weak_ptr<NKMapScroll::MapScroll>(scroll);
    scroll.reset();
    EXPECT_TRUE(kept.expired()) << "nothing else holds the map scroll";
    // Long enough for the 500 ms wait, the 500 ms fade and the 25 frames of the glide to have run,
    // had they been left behind.
    runFor(1500);
    runtime.service<nk::SystemEvents>().dispatch({nk::SystemEventType::ApplicationSuspend, ""});
    tapAt(200, 200);
    EXPECT_FALSE(called);
}

TEST_F(MapScroll, ScriptsReachTheOperationsThroughTheModuleRecordWithTheMapFirst) {
    ground(800, 480, 40, 40);
    Value module = NKRequire::require(NKMapScroll::kModulePath);
    module["addMapScrolling"].call({Value(map), Value(borders()), Value(), Value(), Value(4), Value(true)});
    ASSERT_TRUE(NKMapScroll::of(*map));
    module["zoom"].call({Value(map), Value(1.5)});
    EXPECT_EQ(map->xScale(), 1.5);
    // The limit is relative to the current size. At 1.5 the map is 1200 by 720, and 400 / 1200 and
    // 240 / 720 both give a third.
    EXPECT_NEAR(module["getMaxZoomOut"].call1({Value(map)}).asNumber(), 1.0 / 3, 1e-12);
    std::vector<std::string> calls;
    auto callback = Value(nk::makeFunction([&calls](const nk::Values& a) {
        // A script callback receives a record with a cancelled field, where the C++ callback
        // receives a plain bool.
        calls.push_back(nk::arg(a, 0)["cancelled"].truthy() ? "cancelled" : "done");
        return nk::Values{};
    }));
    module["focusOnPoint"].call({Value(map), Value(0), Value(0), callback});
    module["focusOnPoint"].call({Value(map), Value(10), Value(0), callback});
    frames(25);
    EXPECT_EQ(calls, (std::vector<std::string>{"cancelled", "done"}));
    module["disableMapControl"].call({Value(map)});
    EXPECT_FALSE(NKMapScroll::of(*map)->mapControl());
    EXPECT_EQ(failure([&] { module["zoom"].call({Value(parent), Value(2)}); }),
              "ERROR : NKMapScroll : operation - the first argument must be a map with map scrolling");
}

struct BadMapInput {
    std::string name;
    std::function<void(testsupport::MapScrollFixture&, const nk::GroupPtr&)> call;
    std::string message;
};

// Each refusal must leave the group without a map scroll, so a caller can correct the argument and
// try again on the same group.
class MapScrollBadInput : public MapScroll, public ::testing::WithParamInterface<BadMapInput> {};

TEST_P(MapScrollBadInput, StopsNamingTheArgument) {
    auto group = ground(800, 480, 40, 40);
    EXPECT_EQ(failure([&] { GetParam().call(*this, group); }), GetParam().message);
    EXPECT_FALSE(NKMapScroll::of(*group));
}

// Builds borders from the fields named and no others, so that a case can leave one out.
nk::TablePtr viewport(std::initializer_list<std::pair<Value, Value>> fields) { return Table::record(fields); }

INSTANTIATE_TEST_SUITE_P(
    Cases, MapScrollBadInput,
    ::testing::Values(
        BadMapInput{"no zoomParams",
                    [](auto&, const nk::GroupPtr& g) {
                        NKMapScroll::addMapScrolling(g, viewport({{"xMin", 0}, {"yMin", 0}, {"xMax", 10}, {"yMax", 10}}), {}, {},
                                                     {}, false);
                    },
                    "ERROR : NKMapScroll : addMapScrolling - zoomParams is missing"},
        BadMapInput{"borders missing yMax",
                    [](auto&, const nk::GroupPtr& g) {
                        NKMapScroll::addMapScrolling(g, viewport({{"xMin", 0}, {"yMin", 0}, {"xMax", 10}}), {}, {}, 2, false);
                    },
                    "ERROR : NKMapScroll : addMapScrolling - borders.yMax is missing"},
        BadMapInput{"empty borders",
                    [](auto&, const nk::GroupPtr& g) {
                        // Equal edges already count as empty: 10 and 10 leave a width of zero.
                        NKMapScroll::addMapScrolling(g, viewport({{"xMin", 10}, {"yMin", 0}, {"xMax", 10}, {"yMax", 10}}), {},
                                                     {}, 2, false);
                    },
                    "ERROR : NKMapScroll : addMapScrolling - borders are empty: xMin >= xMax"},
        BadMapInput{"a group without a parent",
                    [](auto&, const nk::GroupPtr&) {
                        NKMapScroll::addMapScrolling(nk::Group::create(),
                                                     viewport({{"xMin", 0}, {"yMin", 0}, {"xMax", 10}, {"yMax", 10}}), {}, {},
                                                     2, false);
                    },
                    "ERROR : NKMapScroll : addMapScrolling - group has no parent"}),
    [](const auto& info) { return plumes::testing::caseName(info.param.name, info.index); });

}  // namespace
