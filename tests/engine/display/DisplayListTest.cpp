/*
 * Checks the display tree: how children are numbered and moved, what removal does to a subtree,
 * how a running dispatch copes with removal, and how positions, anchors and named properties turn
 * into geometry. The fixture gives each test its own runtime and with it an empty stage. Objects
 * are built alone or put under a parent with place, where a null parent stands for the stage root.
 * Results are read back from the tree itself, without drawing.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"

namespace {

// The stage reference is taken from the runtime, so the runtime has to be declared first: members
// are initialised in the order of their declaration.
class DisplayList : public ::testing::Test {
protected:
    nk::Runtime runtime{nk::RuntimeOptions::forTests()};
    nk::Stage& stage = runtime.service<nk::Stage>();
};

TEST_F(DisplayList, InsertAtPositionsCountFromOneAndMovingKeepsTheObjectAlive) {
    auto g = nk::Group::create();
    auto a = nk::Rect::create(1, 1), b = nk::Rect::create(1, 1), c = nk::Rect::create(1, 1);
    g->insert(a);
    g->insert(b);
    // c pushes the others up, giving c, a, b. The later call with 99 finds c already in the group
    // and moves it instead of adding it twice, giving a, b, c.
    g->insertAt(1, c);  // bottom
    EXPECT_EQ(g->indexOf(c.get()), 1u);
    EXPECT_EQ(g->indexOf(a.get()), 2u);
    g->insertAt(99, c);  // beyond the top: on top
    EXPECT_EQ(g->childAt(3), c);
    EXPECT_EQ(g->childAt(0), nullptr);

    int removals = 0;
    c->onRemoved([&](nk::DisplayObject&) { ++removals; });
    auto other = nk::Group::create();
    other->insert(c);  // a move, not a removal
    EXPECT_EQ(c->parent(), other.get());
    EXPECT_EQ(g->numChildren(), 2u);
    EXPECT_EQ(removals, 0);
    // a is at the bottom already, so this call leaves the order alone; b then really moves and the
    // order becomes b, a.
    a->toBack();
    EXPECT_EQ(g->childAt(1), a);
    b->toBack();
    EXPECT_EQ(g->childAt(1), b);
}

TEST_F(DisplayList, RemovingAGroupSignalsEveryDescendantOnceAndDropsTheirListeners) {
    auto outer = nk::place(nullptr, nk::Group::create());
    auto inner = nk::place(outer.get(), nk::Group::create());
    auto leaf = nk::place(inner.get(), nk::Rect::create(10, 10));
    std::vector<std::string> order;
    leaf->onRemoved([&](nk::DisplayObject&) { order.push_back("leaf"); });
    inner->onRemoved([&](nk::DisplayObject&) { order.push_back("inner"); });
    outer->onRemoved([&](nk::DisplayObject&) { order.push_back("outer"); });
    int touches = 0;
    leaf->addEventListener("touch", [&](nk::DisplayEvent&) { return ++touches, true; });

    outer->removeSelf();
    outer->removeSelf();  // a second removal does nothing
    // Children signal before their parents. If the repeated removeSelf signalled again, extra
    // entries would show up here.
    EXPECT_EQ(order, (std::vector<std::string>{"leaf", "inner", "outer"}));
    EXPECT_TRUE(leaf->removed());
    EXPECT_EQ(stage.root().numChildren(), 0u);
    nk::DisplayEvent e;
    e.name = "touch";
    EXPECT_FALSE(leaf->dispatchEvent(e));
    EXPECT_EQ(touches, 0);
    // Removal is final: unlike an object moved between groups, a removed one cannot be put back
    // into the tree.
    EXPECT_THROW(stage.root().insert(leaf), nk::Error);
}

TEST_F(DisplayList, AListenerMayRemoveItsObjectWhileTheEventIsDispatched) {
    auto r = nk::place(nullptr, nk::Rect::create(10, 10));
    bool secondRan = false;
    r->addEventListener("custom", [&](nk::DisplayEvent& e) {
        e.target->removeSelf();
        return false;
    });
    // Removal drops the listeners, and that has to reach one still waiting its turn in the
    // dispatch that is under way.
    r->addEventListener("custom", [&](nk::DisplayEvent&) { return secondRan = true; });
    nk::DisplayEvent e;
    e.name = "custom";
    r.reset();  // only the stage held it
    stage.root().childAt(1)->dispatchEvent(e);
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(stage.root().numChildren(), 0u);
}

TEST_F(DisplayList, ContentCoordinatesFollowTheChainOfTransforms) {
    auto g = nk::place(nullptr, nk::Group::create());
    g->setPosition(100, 50);
    g->setRotation(90);
    g->setScale(2, 2);
    auto r = nk::place(g.get(), nk::Rect::create(10, 20));
    r->setPosition(5, 0);
    nk::Point p = r->localToContent(0, 0);
    EXPECT_NEAR(p.x, 100, 1e-9);  // (5, 0) scaled to (10, 0), turned 90 degrees to (0, 10)
    EXPECT_NEAR(p.y, 60, 1e-9);
    nk::Point back = r->contentToLocal(p.x, p.y);
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    nk::Bounds b = r->contentBounds();  // 10 x 20 turned and doubled: 40 wide, 20 high
    EXPECT_NEAR(b.width(), 40, 1e-9);
    EXPECT_NEAR(b.height(), 20, 1e-9);
    EXPECT_NEAR(g->contentWidth(), 40, 1e-9);

    // The cached world follows a change of an ancestor.
    g->setX(0);
    EXPECT_NEAR(r->localToContent(0, 0).x, 0, 1e-9);
    // And a move to another parent.
    stage.root().insert(r);
    // Directly under the root only the rectangle's own position (5, 0) counts; the group's scale
    // and rotation no longer apply.
    EXPECT_NEAR(r->localToContent(0, 0).x, 5, 1e-9);
}

TEST_F(DisplayList, AnchorsPlaceTheGeometryAroundThePosition) {
    auto r = nk::Rect::create(40, 20);
    r->setPosition(100, 100);
    struct Case {
        double ax, ay, xMin, yMin;
    };
    for (Case c : {Case{0.5, 0.5, 80, 90}, Case{0, 0, 100, 100}, Case{1, 1, 60, 80}, Case{0, 1, 100, 80}}) {
        // The left edge is 100 - ax * 40 and the top edge 100 - ay * 20, so the anchor (1, 1)
        // gives 60 and 80. The rectangle has no parent here, and its bounds do not need one.
        r->setAnchor(c.ax, c.ay);
        EXPECT_DOUBLE_EQ(r->contentBounds().xMin, c.xMin) << c.ax << "," << c.ay;
        EXPECT_DOUBLE_EQ(r->contentBounds().yMin, c.yMin) << c.ax << "," << c.ay;
    }
}

TEST_F(DisplayList, NumericPropertiesByNameServeTransitions) {
    auto r = nk::Rect::create(40, 20);
    nk::PropertyTarget& t = *r;
    for (const char* name : {"x", "y", "rotation", "xScale", "yScale", "width", "height", "anchorX", "maskX"}) {
        EXPECT_TRUE(t.setNumber(name, 0.25)) << name;
        // Starts at a value that was not set, so a getter that reports success without writing is
        // noticed.
        double v = -1;
        EXPECT_TRUE(t.getNumber(name, v)) << name;
        EXPECT_DOUBLE_EQ(v, 0.25) << name;
    }
    EXPECT_TRUE(t.setNumber("alpha", 3));  // clamped
    double a = 0;
    t.getNumber("alpha", a);
    EXPECT_EQ(a, 1);
    // The content width is a result of other properties, so setting it is refused just like an
    // unknown name: by returning false, not by throwing.
    EXPECT_FALSE(t.setNumber("contentWidth", 5));
    EXPECT_FALSE(t.setNumber("noSuchThing", 5));
}

}  // namespace
