/*
 * Builds four demos of moving or streamed content: parallax layers, two draggable grids, a
 * self-moving strip and falling boxes. Images come from builder functions that make a fresh
 * rectangle per call, and stage events of the parallax layers and grids are counted for the
 * report. Per-frame work hangs on the frame service and ends when its owner is removed; the grids
 * and the strip use it to stay aligned with content coordinates. The physics demo starts the
 * shared world and stops it on removal.
 */
#include "Gallery/BackgroundsTab.hpp"

#include "Gallery/GalleryStyle.hpp"
#include "Gallery/GalleryTab.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/display/Bitmap.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/physics/World.hpp"
#include "engine/time/FrameEvents.hpp"
#include "nkquarnlibrary/NKGridController.hpp"
#include "nkquarnlibrary/NKMovingBackground.hpp"
#include "nkquarnlibrary/NKParallax.hpp"
#include "nkquarnlibrary/NKPhysicsGroup.hpp"
#include "nkquarnlibrary/NKStyle.hpp"

namespace BackgroundsTab {

using GalleryTab::button;
using GalleryTab::Report;
using nk::Table;
using nk::TablePtr;
using nk::Value;

namespace {

// Demo layout, in points from the demo's centre: everything stays between the
// demo buttons above and the event strip below.
constexpr double kLayerHeight = 36, kLayerStep = 50, kNearTop = 34;
constexpr double kGridAreaWidth = 200, kGridAreaHeight = 140;
constexpr double kButtonRowY = 60, kFloorY = 30;

// A builder of w x h rectangles whose colours alternate between two.
Value stripes(double w, double h, nk::Color a, nk::Color b) {
    // The counter is shared by the calls of one builder, not between builders. It starts at 0, so
    // the first rectangle has colour b and the second a.
    auto count = std::make_shared<int>(0);
    return Value(nk::makeFunction1([=](const nk::Values&) {
        auto r = nk::Rect::create(w, h);
        r->setFillColor((*count)++ % 2 ? a : b);
        return Value(r);
    }));
}

// The extra nesting makes a grid of one row with one column.
TablePtr oneInfoTable(const Value& image) {
    auto row = Table::list({Value(Table::record({{"image", image}}))});
    return Table::list({Value(row)});
}

// Counts the "stage" events of a streaming group and reports the totals.
void countStageEvents(const nk::GroupPtr& group, const std::string& name, const Report& report) {
    // The listener outlives this function, so the totals live on the heap: added in first, removed
    // in second.
    auto counts = std::make_shared<std::pair<int, int>>(0, 0);
    group->addEventListener("stage", [=](nk::DisplayEvent& e) {
        if (e.phase == "add") ++counts->first;
        if (e.phase == "didRemove") ++counts->second;
        if (e.phase == "add" || e.phase == "didRemove") {
            report(name + " stage: " + std::to_string(counts->first) + " added, " + std::to_string(counts->second) +
                   " removed");
        }
        return false;
    });
}

// Runs `step` every frame while `owner` is on the display.
void everyFrame(const nk::DisplayObjectPtr& owner, std::function<void()> step) {
    auto& frames = nk::rt().service<nk::FrameEvents>();
    auto id = frames.addEnterFrameListener([step = std::move(step)](const nk::FrameInfo&) { step(); });
    // The frame service keeps the step until its id is removed, so without this the step would run
    // on after the demo is gone.
    owner->onRemoved([id](nk::DisplayObject&) { nk::rt().service<nk::FrameEvents>().removeEnterFrameListener(id); });
}

nk::DisplayObjectPtr parallax(const Report& report) {
    auto layers = Table::make();
    struct Look {
        double y, factor;
        nk::Color a, b;
    };
    // Layer tops below the demo's centre: the three rows fit between the demo
    // buttons and the event strip.
    const Look looks[] = {{kNearTop, 1, {0.85, 0.3, 0.2, 1}, {0.95, 0.55, 0.2, 1}},
                          {kNearTop - kLayerStep, 0.5, {0.2, 0.6, 0.3, 1}, {0.3, 0.75, 0.4, 1}},
                          {kNearTop - 2 * kLayerStep, 0.25, {0.25, 0.35, 0.8, 1}, {0.4, 0.5, 0.9, 1}}};
    // With a height of 36 the tops 34, -16 and -66 put the rows at 34 to 70, -16 to 20 and -66 to
    // -30, 14 points apart.
    for (const Look& l : looks) {
        auto record = Table::record({{"images", Value(oneInfoTable(stripes(80, kLayerHeight, l.a, l.b)))},
                                     {"width", 80},
                                     {"height", kLayerHeight},
                                     {"loops", Value(Table::record({{"x", true}, {"y", false}}))},
                                     {"layerYOffset", l.y},
                                     {"velocityFactor", l.factor}});
        layers->append(Value(record));
    }
    auto p = NKParallax::create(Table::record({{"layers", Value(layers)}, {"velocity", 2}}));
    for (std::size_t i = 0; i < p->layers().size(); ++i) {
        countStageEvents(p->layers()[i].group, "layer " + std::to_string(i + 1), report);
    }
    p->start();
    auto group = nk::Group::create();
    group->insert(p);
    group->insert(GalleryTab::caption("factors 1, 0.5, 0.25", 0, kNearTop + kLayerHeight + 10));
    return group;
}

// Keeps `holder` at its parent's content origin every frame, so what it holds
// lays out in content coordinates (as stages and strips measure their frames),
// then runs `step`.
void pinToContentOrigin(const nk::GroupPtr& holder, std::function<void()> step) {
    // The frame service holds the step; a strong pointer there would keep the holder alive until
    // the listener goes.
    std::weak_ptr<nk::Group> weak = holder;
    everyFrame(holder, [weak, step = std::move(step)] {
        auto h = weak.lock();
        if (!h || !h->parent()) return;
        nk::Point origin = h->parent()->contentToLocal(0, 0);
        // The position is set before step runs, so step can already use content coordinates;
        // redoing it per frame follows a parent that moves.
        h->setPosition(origin.x, origin.y);
        step();
    });
}

Value cellInfo(float r, float g, float b) {
    return Value(Table::record({{"image", Value(nk::makeFunction1([=](const nk::Values&) {
                                     // A 46-point square in a 50-point cell leaves a visible gap
                                     // of 4 points between neighbours.
                                     auto cell = nk::Rect::create(46, 46);
                                     cell->setFillColor(nk::Color{r, g, b, 1});
                                     return Value(cell);
                                 }))}}));
}

// A 2 x 2 grid of 50-point cells that a touch on its area drags. The grid
// streams cells for the whole screen; the area's mask shows those inside it.
nk::DisplayObjectPtr draggableGrid(const std::string& name, bool loops, double x, const Report& report) {
    auto demo = nk::Group::create();
    auto clipped = nk::Group::create();
    clipped->setMask(nk::Mask::fromBitmap(nk::Bitmap::filled(static_cast<int>(kGridAreaWidth),
                                                             static_cast<int>(kGridAreaHeight), nk::Color{1, 1, 1, 1})));
    demo->insert(clipped);
    auto area = nk::Rect::create(kGridAreaWidth, kGridAreaHeight);
    area->setFillColor(nk::Color{0.1f, 0.1f, 0.1f, 1});
    // Inserted before the holder, the area lies behind the cells.
    clipped->insert(area);
    auto holder = nk::Group::create();
    clipped->insert(holder);
    auto content = nk::Group::create();
    holder->insert(content);
    auto images = Table::list({Value(Table::list({cellInfo(0.9f, 0.3f, 0.3f), cellInfo(0.3f, 0.9f, 0.3f)})),
                               Value(Table::list({cellInfo(0.3f, 0.3f, 0.9f), cellInfo(0.9f, 0.9f, 0.3f)}))});
    countStageEvents(content, name, report);
    auto grid = NKGridController::newGridController(Table::record(
        {{"group", Value(content)}, {"images", Value(images)}, {"width", 50}, {"height", 50}, {"loops", loops}}));
    // Once shown, the grid's first cells sit in the middle of the area.
    auto placed = std::make_shared<bool>(false);
    std::weak_ptr<nk::Group> weakClipped = clipped;
    pinToContentOrigin(holder, [placed, weakClipped, content, grid] {
        auto c = weakClipped.lock();
        // The placement happens once; repeating it would undo a drag on the next frame.
        if (*placed || !c) return;
        *placed = true;
        nk::Point middle = c->localToContent(0, 0);
        // The grid's two cells per side span 100 points, so its corner goes 50 back from the
        // middle: a middle of (240, 160) puts it at (190, 110).
        content->setPosition(middle.x - 50, middle.y - 50);
        // An update follows each move of the content, here and on a drag, so that the cells can
        // match the new position.
        grid->update(*grid, std::nullopt);
    });
    auto last = std::make_shared<nk::Point>();
    area->addEventListener("touch", [=](nk::DisplayEvent& e) {
        if (e.phase == "moved") {
            // Only the difference to the last event counts: from (100, 80) to (104, 79) the
            // content moves by (4, -1). Phases other than moved just store the point, so a new
            // touch does not make it jump.
            content->translate(e.x - last->x, e.y - last->y);
            grid->update(*grid, std::nullopt);
        }
        *last = {e.x, e.y};
        return true;
    });
    demo->setPosition(x, 0);
    demo->insert(GalleryTab::caption(name, 0, kGridAreaHeight / 2 + 8));
    return demo;
}

nk::DisplayObjectPtr grids(const Report& report) {
    auto group = nk::Group::create();
    // The centres at -110 and 110 leave 20 points between the two 200-point areas.
    group->insert(draggableGrid("looping", true, -(kGridAreaWidth / 2 + 10), report));
    group->insert(draggableGrid("bounded", false, kGridAreaWidth / 2 + 10, report));
    return group;
}

nk::DisplayObjectPtr strip(const Report& report) {
    auto infos = Table::list({Value(Table::record({{"newImage", stripes(90, 60, {0.6, 0.4, 0.8, 1}, {0.4, 0.7, 0.8, 1})}})),
                              Value(Table::record({{"newImage", stripes(50, 60, {0.9, 0.8, 0.3, 1}, {0.9, 0.5, 0.5, 1})}}))});
    auto bg = NKMovingBackground::create(Table::record({{"images", Value(infos)},
                                                        {"sense", Value(Table::record({{"x", -1}, {"y", 0}}))},
                                                        {"velocity", 2}}));
    // The strip lays itself out in content coordinates.
    auto group = nk::Group::create();
    auto holder = nk::Group::create();
    group->insert(holder);
    holder->insert(bg);
    std::weak_ptr<NKMovingBackground::MovingBackground> weak = bg;
    // The strip is advanced once per frame, after the holder has been pinned.
    pinToContentOrigin(holder, [weak] {
        if (auto b = weak.lock()) b->moveBackground();
    });
    group->insert(button("Reverse", 0, kButtonRowY, [weak, report] {
        if (auto b = weak.lock()) {
            // Negating keeps the speed and turns the direction, so presses alternate between -2
            // and 2.
            b->setVelocity(-b->velocity());
            report("strip reversed: velocity " + std::to_string(static_cast<int>(b->velocity())));
        }
    }));
    return group;
}

TablePtr boxPart(double hw, double hh) {
    // Four corners around the centre from half sizes: boxPart(15, 15) fits the 30 x 30 box and
    // boxPart(150, 5) the 300 x 10 floor.
    return Table::record({{"shape", Value(Table::list({-hw, -hh, hw, -hh, hw, hh, -hw, hh}))}});
}

nk::DisplayObjectPtr physics(const Report& report) {
    auto& world = nk::rt().service<nk::physics::World>();
    world.start();
    // y grows downwards, so positive gravity pulls the boxes to the floor.
    world.setGravity(0, 9.8);
    auto group = nk::Group::create();
    auto boxes = NKPhysicsGroup::newGroup();
    group->insert(boxes);
    auto floor = nk::Rect::create(300, 10);
    floor->setPosition(0, kFloorY);
    floor->setFillColor(nk::Color{0.5, 0.5, 0.5, 1});
    group->insert(floor);
    world.addBody(floor, nk::physics::BodyType::Static, nk::Values{Value(boxPart(150, 5))});
    for (int i = 0; i < 4; ++i) {
        auto box = nk::Rect::create(30, 30);
        box->setFillColor(nk::Color{0.8f, 0.4f + 0.1f * static_cast<float>(i), 0.2f, 1});
        // The boxes start at x = -60, -20, 20 and 60 and at y = -40 to -70, each 10 points higher
        // than the one before.
        box->setPosition(-60 + 40 * i, -40 - 10 * i);
        boxes->insert(box);
        world.addBody(box, nk::physics::BodyType::Dynamic, nk::Values{Value(boxPart(15, 15))});
    }
    std::weak_ptr<NKPhysicsGroup::PhysicsGroup> weak = boxes;
    auto shift = [weak, report](double dx) {
        if (auto b = weak.lock()) {
            // The shift is relative to virtualX, the value that is also reported, cut to a whole
            // number.
            b->setNumber("x", b->virtualX() + dx);
            report("physics group x = " + std::to_string(static_cast<int>(b->virtualX())));
        }
    };
    group->insert(button("Left", -70, kButtonRowY, [shift] { shift(-20); }));
    group->insert(button("Right", 70, kButtonRowY, [shift] { shift(20); }));
    // The world is a shared service and would keep running after the demo without this stop.
    group->onRemoved([](nk::DisplayObject&) { nk::rt().service<nk::physics::World>().stop(); });
    return group;
}

}  // namespace

nk::Value module() {
    return GalleryTab::moduleRecord({{"parallax", parallax}, {"grids", grids}, {"strip", strip}, {"physics", physics}});
}

}  // namespace BackgroundsTab
