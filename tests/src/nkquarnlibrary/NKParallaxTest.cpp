#include <gtest/gtest.h>

#include "StyleFixture.hpp"
#include <filesystem>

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
    nk::TablePtr layer(double factor, std::initializer_list<std::pair<Value, Value>> more = {}) {
        auto l = Table::record({{"image", rects(100, 50)}, {"velocityFactor", factor}});
        for (const auto& [k, v] : more) l->set(k, v);
        return l;
    }
    // Whether the layer's cells, in content coordinates, cover the visible area.
    static bool coversVisibleArea(const NKParallax::Parallax::Layer& layer, bool alongX) {
        nk::Bounds view = NKStage::visibleArea();
        nk::Bounds cells;
        for (const auto& cell : layer.grid->children()) {
            nk::Bounds b = cell->contentBounds();
            cells.add(b.xMin, b.yMin);
            cells.add(b.xMax, b.yMax);
        }
        return alongX ? cells.xMin <= view.xMin && cells.xMax >= view.xMax
                      : cells.yMin <= view.yMin && cells.yMax >= view.yMax;
    }
};

TEST_F(ParallaxTest, CompletesItsParamsAndLayersInPlace) {
    auto first = layer(1, {{"zIndex", 2}});
    auto second = Table::record({{"image", rects(100, 50)}});
    auto params = Table::record({{"layers", Value(Table::list({Value(first), Value(second)}))}});
    auto parallax = NKParallax::create(params);

    EXPECT_EQ(params->get("velocity").asNumber(), 1);
    EXPECT_EQ(params->get("orientation")["x"].asNumber(), -1);
    EXPECT_EQ(params->get("orientation")["y"].asNumber(), 0);
    EXPECT_EQ(second->get("layerXOffset").asNumber(-1), 0);
    EXPECT_EQ(second->get("layerYOffset").asNumber(-1), 0);
    EXPECT_EQ(second->get("velocityFactor").asNumber(), 1);
    EXPECT_EQ(second->get("zIndex").asNumber(), 1);
    EXPECT_EQ(first->get("zIndex").asNumber(), 2);  // given values stay

    // The second layer went in at position 1, below the first.
    ASSERT_EQ(parallax->numChildren(), 2u);
    EXPECT_EQ(parallax->childAt(1), parallax->layerViews()[1].group);
    EXPECT_EQ(parallax->childAt(2), parallax->layerViews()[0].group);
    EXPECT_EQ(parallax->record().get("layers").asTable(), params->get("layers").asTable());

    // Two parallaxes never share one default orientation record.
    auto other = Table::record({{"layers", Value(Table::list({Value(layer(1))}))}});
    NKParallax::create(other);
    EXPECT_NE(other->get("orientation").asTable(), params->get("orientation").asTable());
}

TEST_F(ParallaxTest, LayerOffsetsPlaceTheLayerGroups) {
    auto params = Table::record({{"layers", Value(Table::list({Value(layer(1, {{"layerXOffset", 7},
                                                                                {"layerYOffset", 120}}))}))}});
    auto parallax = NKParallax::create(params);
    const auto& view = parallax->layerViews()[0];
    EXPECT_EQ(view.group->x(), 7);
    EXPECT_EQ(view.group->y(), 120);
}

TEST_F(ParallaxTest, MovingScalesTheDistanceByEachLayersVelocityFactor) {
    auto params = Table::record({{"layers", Value(Table::list({Value(layer(1)), Value(layer(0.5))}))}});
    auto parallax = NKParallax::create(params);
    const auto& near = parallax->layerViews()[0].grid;
    const auto& far = parallax->layerViews()[1].grid;

    parallax->move(10, 4);
    EXPECT_DOUBLE_EQ(near->offsetX(), 10);
    EXPECT_DOUBLE_EQ(far->offsetX(), 5);
    EXPECT_DOUBLE_EQ(far->offsetY(), 2);

    // Through the group's own operations: a distance as a record, then a position.
    parallax->record().get("move").call({Value(Table::record({{"x", -30}, {"y", 0}}))});
    EXPECT_DOUBLE_EQ(near->offsetX(), -20);
    EXPECT_DOUBLE_EQ(far->offsetX(), -10);
    EXPECT_DOUBLE_EQ(parallax->position().x, -20);

    parallax->record().get("setPosition").call({Value(200), Value(0)});
    EXPECT_DOUBLE_EQ(near->offsetX(), 200);
    EXPECT_DOUBLE_EQ(far->offsetX(), 100);
    parallax->loadPosition(-60, 0);
    EXPECT_DOUBLE_EQ(far->offsetX(), -30);
}

TEST_F(ParallaxTest, RepeatedLayersKeepTheVisibleAreaCoveredAtAnyPosition) {
    auto params = Table::record({{"layers", Value(Table::list({Value(layer(1, {{"layerXOffset", 33}}))}))}});
    auto parallax = NKParallax::create(params);
    runtime.service<nk::Stage>().root().insert(parallax);
    const auto& view = parallax->layerViews()[0];
    for (double x : {0.0, 1.0, -1.0, 49.5, -99.9, 100.0, 12345.6, -98765.4}) {
        SCOPED_TRACE(x);
        parallax->setScrollPosition(x, 0);
        EXPECT_TRUE(coversVisibleArea(view, true));
    }
    // Along the other axis the one row follows the position.
    parallax->setScrollPosition(0, 40);
    EXPECT_DOUBLE_EQ(view.grid->childAt(1)->y(), 40);
}

TEST_F(ParallaxTest, DrawsItsLayersAcrossTheWholeScreenAfterLongMoves) {
    // Cells alternate red and blue so the repetition shows in the picture.
    auto striped = [](nk::Color a, nk::Color b) {
        auto count = std::make_shared<int>(0);
        return Value(nk::makeFunction1([a, b, count](const nk::Values&) {
            auto r = nk::Rect::create(100, 40);
            r->setFillColor((*count)++ % 2 ? a : b);
            return Value(r);
        }));
    };
    auto front = Table::record({{"image", striped({1, 0, 0, 1}, {0, 0, 1, 1})}, {"layerYOffset", 200}});
    auto back = Table::record({{"image", striped({0, 1, 0, 1}, {1, 1, 0, 1})}, {"layerYOffset", 100},
                               {"velocityFactor", 0.3}});
    auto parallax = NKParallax::create(Table::record({{"layers", Value(Table::list({Value(front), Value(back)}))}}));
    runtime.service<nk::Stage>().root().insert(parallax);
    parallax->move(-1234.5, 0);

    auto& renderer = runtime.service<nk::Renderer>();
    nk::Bounds view = NKStage::visibleArea();
    for (double y : {100.0, 200.0}) {
        for (double x : {view.xMin + 0.5, view.xMax - 0.5, (view.xMin + view.xMax) / 2}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_NE(renderer.pixelAt(static_cast<int>(x), static_cast<int>(y)) & 0xffffff, 0u);
        }
    }
    auto dir = std::filesystem::temp_directory_path() / "plumes-screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer.saveScreenshot(dir / "parallax.png"));
}

TEST_F(ParallaxTest, StartMovesEveryFrameByVelocityTimesOrientationUntilStopped) {
    auto params = Table::record({{"layers", Value(Table::list({Value(layer(0.5))}))},
                                 {"velocity", 3},
                                 {"orientation", Value(Table::record({{"x", -1}, {"y", 0.5}}))}});
    auto parallax = NKParallax::create(params);
    const auto& grid = parallax->layerViews()[0].grid;

    parallax->record().get("start").call();
    parallax->start();  // a second start adds no second mover
    for (int i = 0; i < 4; ++i) runtime.frame(16);
    EXPECT_DOUBLE_EQ(parallax->position().x, -12);
    EXPECT_DOUBLE_EQ(parallax->position().y, 6);
    EXPECT_DOUBLE_EQ(grid->offsetX(), -6);

    parallax->record().get("stop").call();
    runtime.frame(16);
    EXPECT_DOUBLE_EQ(parallax->position().x, -12);
    EXPECT_FALSE(parallax->running());
}

TEST_F(ParallaxTest, ARemovedOrDroppedParallaxStopsMoving) {
    auto& frames = runtime.service<nk::FrameEvents>();
    std::size_t before = frames.listenerCount();
    {
        auto params = Table::record({{"layers", Value(Table::list({Value(layer(1))}))}});
        auto parallax = NKParallax::create(params);
        runtime.service<nk::Stage>().root().insert(parallax);
        parallax->start();
        parallax->removeSelf();
        EXPECT_FALSE(parallax->running());
    }
    {
        auto params = Table::record({{"layers", Value(Table::list({Value(layer(1))}))}});
        NKParallax::create(params)->start();  // dropped at once while running
    }
    runtime.frame(16);
    runtime.frame(16);
    EXPECT_EQ(frames.listenerCount(), before);
}

TEST_F(ParallaxTest, FailsWithoutLayers) {
    EXPECT_NE(failure([] { NKParallax::create(Table::record({{"velocity", 2}})); }), "");
    Value make = NKRequire::require(NKParallax::kModulePath)["new"];
    EXPECT_NE(failure([&] { make.call({Value(Table::make())}); }), "");
}

TEST_F(ParallaxTest, TheStyleBuilderMakesAParallaxFromTheStyleRecord) {
    auto style = Table::record({{"layers", Value(Table::list({Value(layer(0.25))}))}, {"velocity", 2}});
    Value made = NKStyle::newParallax(Table::record({{"style", style}}));
    auto parallax = made.as<NKParallax::Parallax>();
    ASSERT_TRUE(parallax);
    EXPECT_EQ(parallax->params(), style);
    EXPECT_EQ(parallax->velocity(), 2);
}

}  // namespace
