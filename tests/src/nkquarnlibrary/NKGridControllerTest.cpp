/*
 * Checks a grid that fills the cells around the visible frame with images as its group scrolls.
 * Creating a controller already fills the first cells. After that a test moves the group and calls
 * update(), or calls loadCoordinate() to queue cells, and finish() clears the grid and frees its
 * cells. The tests compare the controller's items, its buffer of waiting cells and its map of
 * occupied cells with what the geometry demands.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "StyleFixture.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/Stage.hpp"
#include "nkquarnlibrary/NKGridController.hpp"
#include "nkquarnlibrary/NKScreenDimensions.hpp"

namespace {

using NKGridController::GridController;
using NKGridController::Index;
using nk::Table;
using nk::TablePtr;
using nk::Value;
using Cell = std::pair<Index, Index>;  // column, row

class GridTest : public StyleFixture {
protected:
    nk::GroupPtr group = nk::Group::create();

    void SetUp() override {
        StyleFixture::SetUp();
        runtime.service<nk::Stage>().root().insert(group);
    }

    // A table of `rows` x `columns` infos of w x h rectangles.
    static TablePtr table(int rows, int columns, double w, double h) {
        auto t = Table::make();
        for (int r = 0; r < rows; ++r) {
            auto row = Table::make();
            for (int c = 0; c < columns; ++c) row->append(Value(Table::record({{"image", rects(w, h)}})));
            t->append(Value(row));
        }
        return t;
    }

    // Adds the fixture's group to the given parameters. Since the new controller fills its cells
    // at once, tests can look at its items without an update.
    std::shared_ptr<GridController> grid(std::initializer_list<std::pair<Value, Value>> params) {
        auto p = Table::record({{"group", Value(group)}});
        for (const auto& [k, v] : params) p->set(k, v);
        return NKGridController::newGridController(p);
    }

    // Collects the cells waiting in the buffer. Being a set, the result does not show whether a
    // cell was queued twice.
    static std::set<Cell> buffered(const GridController& g) {
        std::set<Cell> cells;
        for (const auto& r : g.itemParamsBuffer) {
            cells.insert({static_cast<Index>(r->get("column").asNumber()), static_cast<Index>(r->get("row").asNumber())});
        }
        return cells;
    }
};

// Cells count from 1, and column 1 begins at x = 0. A left edge belongs to its own cell: 320 is
// already column 2 and -320 is still column 0, while -320.1 falls into column -1. No cell size is
// passed, so it comes from the 320 by 480 images.
TEST_F(GridTest, PositionsMapToCellsAndBack) {
    auto g = grid({{"images", Value(table(1, 3, 320, 480))}});
    struct Case {
        double x;
        Index column;
    };
    for (Case c : {Case{0, 1}, Case{-0.5, 0}, Case{320, 2}, Case{319.9, 1}, Case{-320, 0}, Case{-320.1, -1}}) {
        EXPECT_EQ(g->indexForPosition(c.x, 0).first, c.column) << c.x;
    }
    // The way back gives a cell's centre, not its corner: column 1 spans 0 to 320, hence 160.
    EXPECT_EQ(g->positionForIndex(1, 1).x, 160);
    EXPECT_EQ(g->positionForIndex(1, 1).y, 240);
    EXPECT_EQ(g->positionForIndex(0, 0).x, -160);
    EXPECT_EQ(g->positionForIndex(0, 0).y, -240);
}

// With three columns a looping grid repeats them in both directions, so column 0 shows image 3, -2
// shows 1 and 4 shows 1 again. A bounded grid has no image outside 1 to 3.
TEST_F(GridTest, ImageColumnsWrapWhenLoopingAndEndWhenBounded) {
    struct Case {
        Index column;
        std::optional<Index> looping, bounded;
    };
    auto looping = grid({{"images", Value(table(1, 3, 10, 10))}});
    auto bounded = grid({{"images", Value(table(1, 3, 10, 10))}, {"loops", false}});
    for (Case c : {Case{0, 3, std::nullopt}, Case{-2, 1, std::nullopt}, Case{4, 1, std::nullopt}, Case{7, 1, std::nullopt},
                   Case{3, 3, 3}, Case{1, 1, 1}}) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(looping->imageIndexForIndex(c.column, 1).first, c.looping);
        EXPECT_EQ(bounded->imageIndexForIndex(c.column, 1).first, c.bounded);
    }
    // Looping can differ per axis. Column 5 wraps to 2, while row 3 lies past the two rows and has
    // no image.
    auto mixed = grid({{"images", Value(table(2, 3, 10, 10))},
                       {"loops", Value(Table::record({{"x", true}, {"y", false}}))}});
    EXPECT_EQ(mixed->getLoops(), std::make_pair(true, false));
    EXPECT_EQ(mixed->imageIndexForIndex(5, 3).second, std::nullopt);
    EXPECT_EQ(mixed->imageIndexForIndex(5, 2), std::make_pair(std::optional<Index>(2), std::optional<Index>(2)));
}

TEST_F(GridTest, LoadingACoordinateBuffersOneScreenWindow) {
    const auto& s = NKScreenDimensions::screen();
    // Cells as large as the screen let the window at (0, 0) cover exactly one cell, which keeps
    // the expected sets small.
    auto g = grid({{"images", Value(table(2, 2, s.screenWidth, s.screenHeight))},
                   {"width", s.screenWidth},
                   {"height", s.screenHeight}});
    g->loadCoordinate(0, 0);
    EXPECT_EQ(buffered(*g), (std::set<Cell>{}));  // (1, 1) is occupied since construction
    // Frees the cells filled at construction, so the same call can now queue (1, 1).
    g->finish();
    g->loadCoordinate(0, 0);
    EXPECT_EQ(buffered(*g), (std::set<Cell>{{1, 1}}));
    // Ten points further the window reaches over the edge into column 2 as well, and the cell
    // already waiting stays in the buffer.
    g->loadCoordinate(10, 0);
    EXPECT_EQ(buffered(*g), (std::set<Cell>{{1, 1}, {2, 1}}));
}

TEST_F(GridTest, BoundedGridsFillOnlyTheirOwnCells) {
    auto g = grid({{"images", Value(table(2, 3, 100, 100))}, {"width", 100}, {"height", 100}, {"loops", false},
                   {"xInitial", -250}, {"yInitial", -250}});
    // Brings the whole 300 by 200 grid well inside the frame, with room around it that a bounded
    // grid must leave empty.
    group->setPosition(250, 250);
    for (int i = 0; i < 3; ++i) g->update(*g, std::nullopt);
    ASSERT_FALSE(g->items.empty());
    for (const Value& item : g->items) {
        auto [c, r] = g->indexForPosition(item["x"].asNumber(), item["y"].asNumber());
        EXPECT_TRUE(c >= 1 && c <= 3 && r >= 1 && r <= 2) << c << "," << r;
    }
}

// Scrolls one cell at a time in random directions and compares, after each step, the cells that
// hold an image with a set worked out by brute force from the frame. The stage events supply the
// live cells, so the check does not rely on the controller's own bookkeeping.
TEST_F(GridTest, ScrollingCellByCellKeepsExactlyTheCellsTouchingTheFrame) {
    const double size = 64;
    auto g = grid({{"images", Value(table(3, 4, size, size))}, {"width", size}, {"height", size}});
    std::map<Cell, int> live;
    bool filledTwice = false;
    auto& events = runtime.service<nk::RuntimeEvents>();
    events.addEventListener("stage", [&](const TablePtr& e) {
        auto item = e->get("item").as<nk::DisplayObject>();
        if (!item) return;
        Cell cell{static_cast<Index>(item->record().get("column").asNumber()),
                  static_cast<Index>(item->record().get("row").asNumber())};
        // The count before the increment tells whether the cell already held an image, so one
        // double filling in any step keeps the flag set.
        if (e->get("phase").asString() == "add") filledTwice |= live[cell]++ > 0;
        if (e->get("phase").asString() == "didRemove") live[cell]--;
    });
    // The listener was added after the grid had filled its first cells, so those items are counted
    // by hand. Without this their later removal would drive the counts below zero.
    for (const Value& item : g->items) {
        auto o = item.as<nk::DisplayObject>();
        live[{static_cast<Index>(o->record().get("column").asNumber()), static_cast<Index>(o->record().get("row").asNumber())}]++;
    }
    auto frame = g->getInsertFrameAbsolute();
    // The fixed seed repeats the same walk on every run, so a failing step can be found again.
    std::mt19937 rng(7);
    for (int step = 0; step < 500; ++step) {
        int dir = static_cast<int>(rng() % 4);
        double dx = dir == 0 ? size : dir == 1 ? -size : 0, dy = dir == 2 ? size : dir == 3 ? -size : 0;
        group->translate(dx, dy);
        g->update(*g, std::nullopt);
        std::set<Cell> expected;
        // The frame is in stage coordinates, and subtracting the group's position turns its corner
        // into a point of the grid.
        auto [c0, r0] = g->indexForPosition(frame.left - group->x(), frame.top - group->y());
        // The search starts one cell before the frame's corner and covers 22 cells, or 1408
        // points, along each axis. The frame has to fit into that, otherwise cells would be
        // missing from the expected set.
        for (Index c = c0 - 1; c <= c0 + 20; ++c) {
            for (Index r = r0 - 1; r <= r0 + 20; ++r) {
                nk::Point centre = g->positionForIndex(c, r);
                double left = centre.x - size / 2 + group->x(), top = centre.y - size / 2 + group->y();
                if (NKMath::rectIntersectsRect({left, left + size, top, top + size}, frame)) expected.insert({c, r});
            }
        }
        std::set<Cell> actual;
        for (const auto& [cell, count] : live) {
            if (count > 0) actual.insert(cell);
        }
        ASSERT_EQ(actual, expected) << "step " << step;
    }
    EXPECT_FALSE(filledTwice);
    // The group must hold the items and nothing else, so no removed image is left behind.
    EXPECT_EQ(static_cast<std::size_t>(group->numChildren()), g->items.size());
}

TEST_F(GridTest, ShiftsPlaceImagesWithinTheirVariationAndFreeTheBufferedCell) {
    auto info = Table::record({{"image", rects(10, 10)}, {"offsetX", 5}, {"offsetXVariation", 10}});
    auto row = Table::list({Value(info)});
    auto g = grid({{"images", Value(Table::list({Value(row)}))}, {"width", 100}, {"height", 100}});
    ASSERT_FALSE(g->items.empty());
    for (const Value& item : g->items) {
        auto o = item.as<nk::DisplayObject>();
        // The distance from the cell's centre is the shift: 5 is the fixed part and the variation
        // adds from 0 up to, but not including, 10. The row passed does not matter for x.
        double shift = o->x() - g->positionForIndex(static_cast<Index>(o->record().get("column").asNumber()), 1).x;
        EXPECT_GE(shift, 5);
        EXPECT_LT(shift, 15);
    }
    // Shifted a whole cell away, an image still frees the cell it filled.
    info->set("offsetX", 150);
    info->set("offsetXVariation", 0);
    // Runs a full round with the larger shift: empty the grid, queue the cells, place the images,
    // empty it again. An image of column 1 now has its centre at 50 + 150 = 200, which is inside
    // column 3, so freeing a cell by the image's position would clear the wrong one.
    g->finish();
    g->loadCoordinate(0, 0);
    g->update(*g, std::nullopt);
    g->finish();
    for (const auto& [cell, occupied] : g->state) EXPECT_FALSE(occupied) << cell.first << "," << cell.second;
}

TEST_F(GridTest, InfosWithoutImageGetPlaceholdersRemovedByTheirCell) {
    auto row = Table::list({Value(Table::make())});
    auto g = grid({{"images", Value(Table::list({Value(row)}))}, {"width", 100}, {"height", 100}});
    ASSERT_FALSE(g->items.empty());
    // An info without an image still yields an item, but a plain table with the cell's size
    // instead of a display object, which is why the group stays empty.
    EXPECT_TRUE(g->items[0].isTable());
    EXPECT_EQ(g->items[0]["contentWidth"].asNumber(), 100);
    EXPECT_EQ(group->numChildren(), 0u);
    std::size_t before = g->items.size();
    // Scrolls so far that none of the first cells touches the frame any more. Their placeholders
    // have to go, and the freed cells remain in the state map with the value false.
    group->setX(-100000);
    g->update(*g, std::nullopt);
    EXPECT_LT(g->items.size(), before + 1);
    for (const Value& item : g->items) EXPECT_LT(item["x"].asNumber(), 100000.0 + 2000);
    EXPECT_GT(std::count_if(g->state.begin(), g->state.end(), [](const auto& e) { return !e.second; }), 0);
}

TEST_F(GridTest, HooksAnswerInfosDimensionsAndDrawingOrder) {
    std::vector<std::string> asked;
    // The hook receives the controller, the column and the row, and returns the info for that
    // cell.
    auto forCell = Value(nk::makeFunction1([&](const nk::Values& a) {
        asked.push_back(std::to_string(a[1].asInt()) + "," + std::to_string(a[2].asInt()));
        EXPECT_TRUE(a[0].as<GridController>());
        return Value(Table::record({{"image", rects(50, 50)}}));
    }));
    // Starts at -1 so that a hook never called differs from one called without arguments, which
    // gives 0.
    int dimensionArgs = -1;
    auto dims = Value(nk::makeFunction([&](const nk::Values& a) {
        dimensionArgs = static_cast<int>(a.size());
        return nk::Values{Value(2), Value(1)};
    }));
    auto z = Value(nk::makeFunction1([](const nk::Values&) { return Value(1); }));
    auto g = grid({{"getImageForCoordinates", forCell}, {"getGridDimensions", dims}, {"getZIndexForItem", z},
                   {"width", 50}, {"height", 50}});
    EXPECT_EQ(dimensionArgs, 0);
    EXPECT_EQ(g->columns, 2);
    EXPECT_EQ(g->maxWidth, 100);
    ASSERT_FALSE(asked.empty());
    // The grid loops, yet the hook is asked only for wrapped coordinates, within its two columns
    // and one row.
    for (const auto& a : asked) EXPECT_TRUE(a == "1,1" || a == "2,1") << a;
    // Each new image went in at position 1: the newest item is drawn at the back.
    EXPECT_EQ(group->childAt(1), g->lastItem().as<nk::DisplayObject>());
    double tick = g->tick;
    // The tick counts updates. It grows by one here, whatever number is passed along.
    g->update(*g, 7);
    EXPECT_EQ(g->tick, tick + 1);
}

TEST_F(GridTest, BadGridsStopNamingTheProblem) {
    auto shortRows = Table::list({Value(Table::list({Value(Table::make()), Value(Table::make())})),
                                  Value(Table::list({Value(Table::make())}))});
    // The hook answers columns first and rows second, so this grid has no columns but two rows.
    auto noDims = Value(nk::makeFunction([](const nk::Values&) { return nk::Values{Value(0), Value(2)}; }));
    auto forCell = Value(nk::makeFunction1([](const nk::Values&) { return Value(Table::make()); }));
    struct Case {
        const char* name;
        // Building is wrapped in a function so that the error is raised inside failure(), which
        // returns its message.
        std::function<void()> build;
        std::string message;
    };
    const std::string prefix = "ERROR : NKGridController : newGridController - ";
    std::vector<Case> cases = {
        {"NoImages", [&] { grid({}); }, prefix + "missing images, or getImageForCoordinates and getGridDimensions"},
        {"OneHook", [&] { grid({{"getImageForCoordinates", forCell}}); },
         prefix + "missing images, or getImageForCoordinates and getGridDimensions"},
        {"ShortRow", [&] { grid({{"images", Value(shortRows)}}); },
         prefix + "row 2 of images holds 1 infos, fewer than the first row"},
        {"NoColumns", [&] { grid({{"getImageForCoordinates", forCell}, {"getGridDimensions", noDims}}); },
         prefix + "looping along x needs at least one column"},
        {"EmptyTable", [&] { grid({{"images", Value(Table::make())}, {"loops", Value(Table::record({{"y", true}}))}}); },
         prefix + "looping along y needs at least one row"},
    };
    for (const auto& c : cases) EXPECT_EQ(failure(c.build), c.message) << c.name;
    // A bounded grid of no columns is simply empty.
    EXPECT_TRUE(grid({{"images", Value(Table::make())}, {"loops", false}})->items.empty());
}

}  // namespace
