/*
 * These tests drive a scrolling background made of layers, each a looping grid of cells inside its
 * own group. A parameter record goes into the create call, which fills in defaults and writes the
 * groups back into that same record. Motion then comes from the frame events after a start, or
 * directly from the move and position calls, and each layer takes its own share of it. The tests
 * steer through both the C++ methods and the record that scripts see, and check that the two
 * agree. Runtime, stage and renderer come from the fixture, so a parallax must be put on the stage
 * before its pixels can be read.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "StyleFixture.hpp"
#include "engine/display/Stage.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/NKParallax.hpp"
#include "nkquarnlibrary/NKStage.hpp"
#include "nkquarnlibrary/NKStyleLists.hpp"

namespace {

using nk::Table;
using nk::Value;

class ParallaxTest : public StyleFixture {
protected:
    // A layer of one row of 100 x 50 cells, looping.
    static nk::TablePtr layer(Value factor, std::initializer_list<std::pair<Value, Value>> more = {},
                              Value image = rects(100, 50)) {
        // The images nest twice: a list of rows, each row a list of cell records. This builds one
        // row with a single cell, which the looping grid repeats.
        auto row = Table::list({Value(Table::record({{"image", image}}))});
        auto l = Table::record({{"images", Value(Table::list({Value(row)}))}, {"width", 100}, {"height", 50},
                                {"velocityFactor", factor}});
        // The extra pairs are written last, so a test can add a key or replace one of the defaults
        // above.
        for (const auto& [k, v] : more) l->set(k, v);
        return l;
    }
    static nk::TablePtr params(std::initializer_list<nk::TablePtr> layers) {
        auto list = Table::make();
        for (const auto& l : layers) list->append(Value(l));
        return Table::record({{"layers", Value(list)}});
    }
    // Whether the layer's cells, in content coordinates, cover the visible area.
    static bool coversVisibleArea(const NKParallax::Parallax::Layer& layer) {
        // Joins the bounds of the cells into one box and compares its outer edges with the screen.
        // The box would not show a hole between two cells; the pixel test further down looks at
        // what is drawn.
        nk::Bounds view = NKStage::visibleArea();
        nk::Bounds cells;
        for (const auto& cell : layer.group->children()) {
            nk::Bounds b = cell->contentBounds();
            cells.add(b.xMin, b.yMin);
            cells.add(b.xMax, b.yMax);
        }
        return cells.xMin <= view.xMin && cells.xMax >= view.xMax && cells.yMin <= view.yMin && cells.yMax >= view.yMax;
    }
};

TEST_F(ParallaxTest, CompletesItsParamsAndLayersInPlace) {
    auto first = layer(1);
    auto second = layer(1);
    // An empty value stands for a missing factor, so the 1 expected below has to come from the
    // defaults.
    second->set("velocityFactor", Value());
    auto p = params({first, second});
    auto parallax = NKParallax::create(p);

    EXPECT_EQ(p->get("velocity").asNumber(), 1);
    EXPECT_EQ(p->get("orientation")["x"].asNumber(), -1);
    EXPECT_EQ(p->get("orientation")["y"].asNumber(), 0);
    // The fallback of -1 tells a stored 0 from a key that was never filled in.
    EXPECT_EQ(second->get("layerXOffset").asNumber(-1), 0);
    EXPECT_EQ(second->get("velocityFactor").asNumber(), 1);
    EXPECT_EQ(second->get("zIndex").asNumber(), 1);
    EXPECT_EQ(second->get("group").as<nk::Group>(), parallax->layers()[1].group);
    // The record's list counts from 1 and the C++ vector from 0, so entry 1 here and entry 0 there
    // are the same layer.
    EXPECT_EQ(parallax->record().get("layers")[1].as<NKGridController::GridController>(), parallax->layers()[0].grid);

    // Two parallaxes never share one default orientation record.
    auto other = params({layer(1)});
    NKParallax::create(other);
    // Compares the tables themselves, not their contents. With one shared default, a write into
    // the orientation of one parallax would steer the other as well.
    EXPECT_NE(other->get("orientation").asTable(), p->get("orientation").asTable());
}

TEST_F(ParallaxTest, ThreeLayersWithoutZIndexDrawTheFirstInFront) {
    auto parallax = NKParallax::create(params({layer(1), layer(0.5), layer(0.25)}));
    ASSERT_EQ(parallax->numChildren(), 3u);
    // Children count from 1 at the back, so childAt(3) is the frontmost of three and must be the
    // first layer given.
    EXPECT_EQ(parallax->childAt(3), parallax->layers()[0].group);
    EXPECT_EQ(parallax->childAt(1), parallax->layers()[2].group);
}

TEST_F(ParallaxTest, LayerOffsetsPlaceTheLayerGroups) {
    auto parallax = NKParallax::create(params({layer(1, {{"layerXOffset", 7}, {"layerYOffset", 120}})}));
    EXPECT_EQ(parallax->layers()[0].group->x(), 7);
    EXPECT_EQ(parallax->layers()[0].group->y(), 120);
}

TEST_F(ParallaxTest, EachFrameMovesEveryLayerByItsFactorUntilStopped) {
    // A factor may be a record with one number per axis; this one lets the layer follow x and
    // ignore y.
    auto xOnly = Value(Table::record({{"x", 1}, {"y", 0}}));
    auto p = params({layer(0.5), layer(1), layer(xOnly)});
    p->set("orientation", Value(Table::record({{"x", -1}, {"y", 1}})));
    auto parallax = NKParallax::create(p);
    const auto& layers = parallax->layers();

    parallax->record().get("start").call();
    // If this added a second mover, the distances below would double, for example -4 instead of -2
    // for the first layer.
    parallax->start();  // a second start adds no second mover
    double tick = layers[0].grid->tick;
    for (int i = 0; i < 4; ++i) runtime.frame(16);
    // Each frame adds velocity * orientation * factor, whatever its milliseconds: 4 frames * 1 *
    // -1 * 0.5 = -2 across, and 4 * 1 * 1 * 0.5 = 2 down.
    EXPECT_DOUBLE_EQ(layers[0].group->x(), -2);
    EXPECT_DOUBLE_EQ(layers[0].group->y(), 2);
    EXPECT_DOUBLE_EQ(layers[1].group->x(), -4);
    EXPECT_DOUBLE_EQ(layers[2].group->x(), -4);
    EXPECT_DOUBLE_EQ(layers[2].group->y(), 0);
    EXPECT_EQ(layers[0].grid->tick, tick + 4);

    // Velocity 0 keeps the layers still but still updates them.
    parallax->setVelocity(0);
    runtime.frame(16);
    EXPECT_DOUBLE_EQ(layers[1].group->x(), -4);
    EXPECT_EQ(layers[0].grid->tick, tick + 5);

    parallax->record().get("stop").call();
    // The velocity goes back to 1 so that the stillness below can come only from the stop, not
    // from the 0 set earlier.
    parallax->setVelocity(1);
    runtime.frame(16);
    EXPECT_DOUBLE_EQ(layers[1].group->x(), -4);
    EXPECT_FALSE(parallax->running());
}

TEST_F(ParallaxTest, WritesIntoTheRecordSteerTheMotionFromTheNextFrame) {
    auto parallax = NKParallax::create(params({layer(0.5), layer(1)}));
    const auto& layers = parallax->layers();
    Table& fields = parallax->record();
    parallax->start();

    fields.set("velocity", 3);
    runtime.frame(16);
    // One frame at velocity 3 with the default orientation of x -1: 3 * -1 * 0.5 = -1.5, and -3
    // for the layer with factor 1.
    EXPECT_DOUBLE_EQ(layers[0].group->x(), -1.5);
    EXPECT_DOUBLE_EQ(layers[1].group->x(), -3);

    // A new orientation record, and a write into the one in place.
    fields.set("orientation", Value(Table::record({{"x", 0}, {"y", 1}})));
    runtime.frame(16);
    EXPECT_DOUBLE_EQ(layers[1].group->x(), -3);
    EXPECT_DOUBLE_EQ(layers[1].group->y(), 3);
    // The table is changed in place, without setting the field again. The next frame must read it
    // afresh: x goes from -3 to -3 + 2 = -1 and y from 3 to 3 + 2 = 5.
    fields.get("orientation").asTable()->set("x", 1);
    fields.set("velocity", 2);
    runtime.frame(16);
    EXPECT_DOUBLE_EQ(layers[1].group->x(), -1);
    EXPECT_DOUBLE_EQ(layers[1].group->y(), 5);
    EXPECT_EQ(parallax->velocity(), 2);

    // Without an orientation record the layers hold still but keep updating.
    double tick = layers[0].grid->tick;
    fields.set("orientation", Value());
    runtime.frame(16);
    EXPECT_DOUBLE_EQ(layers[1].group->x(), -1);
    EXPECT_EQ(layers[0].grid->tick, tick + 1);
}

TEST_F(ParallaxTest, SetPositionMovesTheGroupAndEachLayerByItsFactorOnScreen) {
    auto parallax = NKParallax::create(params({layer(0.5), layer(1)}));
    parallax->record().get("setPosition").call({Value(10), Value(0)});
    EXPECT_EQ(parallax->x(), 10);
    // On screen the layer travels 10 * 0.5 = 5, but its parent has already moved by 10, so its own
    // x is 5 - 10 = -5. With factor 1 the two cancel out to 0.
    EXPECT_DOUBLE_EQ(parallax->layers()[0].group->x(), -5);
    EXPECT_DOUBLE_EQ(parallax->layers()[1].group->x(), 0);
    parallax->record().get("move").call({Value(-30), Value(0)});
    // A move shifts the layers by distance * factor without applying the orientation: -5 + -30 *
    // 0.5 = -20, and 0 - 30 = -30.
    EXPECT_DOUBLE_EQ(parallax->layers()[0].group->x(), -20);
    EXPECT_DOUBLE_EQ(parallax->layers()[1].group->x(), -30);
}

TEST_F(ParallaxTest, LoadPositionShowsNothingUntilTheNextMotion) {
    auto parallax = NKParallax::create(params({layer(1), layer(0.5)}));
    parallax->loadPosition(250, 0);
    for (const auto& l : parallax->layers()) EXPECT_EQ(l.group->numChildren(), 0u);
    // A move by zero still counts as motion: it places the cells for the loaded position, although
    // nothing shifts.
    parallax->move(0, 0);
    for (const auto& l : parallax->layers()) EXPECT_GT(l.group->numChildren(), 0u);
}

TEST_F(ParallaxTest, LayersKeepTheVisibleAreaCoveredWhileScrollingBothWays) {
    auto parallax = NKParallax::create(params({layer(1, {{"layerXOffset", 33}}), layer(0.3)}));
    runtime.service<nk::Stage>().root().insert(parallax);
    // 300 steps of -37.3 reach -11190, and 300 of 41.9 come back past the start to 1380. The steps
    // do not divide the cell width of 100, so the cell edges meet the screen edges at many
    // different offsets.
    for (double step : {-37.3, 41.9}) {
        for (int i = 0; i < 300; ++i) {
            parallax->move(step, 0);
            for (const auto& l : parallax->layers()) ASSERT_TRUE(coversVisibleArea(l)) << step << " " << i;
        }
    }
}

TEST_F(ParallaxTest, DrawsItsLayersAcrossTheWholeScreenAfterLongMoves) {
    // Cells alternate in colour so the repetition shows in the picture.
    auto striped = [](nk::Color a, nk::Color b) {
        // The counter is shared by all copies of the function, so the colours go on alternating
        // from one cell made to the next.
        auto count = std::make_shared<int>(0);
        return Value(nk::makeFunction1([a, b, count](const nk::Values&) {
            auto r = nk::Rect::create(100, 40);
            r->setFillColor((*count)++ % 2 ? a : b);
            return Value(r);
        }));
    };
    auto acrossOnly = [] { return Value(Table::record({{"x", true}, {"y", false}})); };
    auto front = layer(1, {{"layerYOffset", 180}, {"loops", acrossOnly()}}, striped({1, 0, 0, 1}, {0, 0, 1, 1}));
    auto back = layer(0.3, {{"layerYOffset", 80}, {"loops", acrossOnly()}}, striped({0, 1, 0, 1}, {1, 1, 0, 1}));
    auto parallax = NKParallax::create(params({front, back}));
    runtime.service<nk::Stage>().root().insert(parallax);
    // 50 moves take the front layer 1234.5 to the left and the back layer, with factor 0.3,
    // 370.35, so both are many cells away from where they began.
    for (int i = 0; i < 50; ++i) parallax->move(-24.69, 0);

    auto& renderer = runtime.service<nk::Renderer>();
    nk::Bounds view = NKStage::visibleArea();
    // Height 100 samples the back layer, offset by 80, and height 200 the front one, offset by
    // 180. The columns are half a unit inside each screen edge, plus the middle.
    for (double y : {100.0, 200.0}) {
        for (double x : {view.xMin + 0.5, view.xMax - 0.5, (view.xMin + view.xMax) / 2}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // The mask drops the top eight bits, so a bare black pixel gives 0 and each stripe
            // colour gives something else.
            EXPECT_NE(renderer.pixelAt(x, y) & 0xffffff, 0u);
        }
    }
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "parallax.png"));
}

TEST_F(ParallaxTest, ARemovedOrDroppedParallaxStopsMoving) {
    auto& frames = runtime.service<nk::FrameEvents>();
    // Counted before any parallax starts, because the check is that the number returns to this
    // value, not that it is zero.
    std::size_t before = frames.listenerCount();
    {
        auto parallax = NKParallax::create(params({layer(1)}));
        runtime.service<nk::Stage>().root().insert(parallax);
        parallax->start();
        parallax->removeSelf();
        EXPECT_FALSE(parallax->running());
    }
    // The returned pointer is the sole owner the test holds, and it ends with this statement. The
    // running mover must not keep the parallax alive or stay behind as a listener.
    NKParallax::create(params({layer(1)}))->start();  // dropped at once while running
    runtime.frame(16);
    runtime.frame(16);
    EXPECT_EQ(frames.listenerCount(), before);
}

TEST_F(ParallaxTest, FailsWithoutLayersOrWithABadLayer) {
    EXPECT_EQ(failure([] { NKParallax::create(Table::record({{"velocity", 2}})); }),
              "ERROR : NKParallax : new - missing layers");
    Value make = NKRequire::require(NKParallax::kModulePath)["new"];
    EXPECT_EQ(failure([&] { make.call({Value(Table::make())}); }), "ERROR : NKParallax : new - missing layers");
    // A layer that has a width but no images must fail too; its wording is left open and just has
    // to be non-empty.
    EXPECT_NE(failure([] { NKParallax::create(params({Table::record({{"width", 10}})})); }), "");
}

TEST_F(ParallaxTest, TheStyleBuilderMakesAParallaxFromTheStyleRecord) {
    auto style = params({layer(0.25)});
    style->set("velocity", 2);
    Value made = NKStyle::newParallax(Table::record({{"style", style}}));
    auto parallax = made.as<NKParallax::Parallax>();
    ASSERT_TRUE(parallax);
    // The same table, not a copy, so later writes into the style record and the parallax's
    // parameters are one.
    EXPECT_EQ(parallax->params(), style);
    EXPECT_EQ(parallax->velocity(), 2);
}

}  // namespace
