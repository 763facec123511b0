/*
 * Checks how a stage fills and empties a scrolling group. Records wait in a buffer until an update
 * finds their trigger rectangle touching the insert frame; then newItem builds the display item.
 * An item is removed once it touches neither the insert frame nor the exit frame. The tests scroll
 * by moving the shared group, call update or init, and compare the items, the buffer and the
 * logged phases. Since the stages of one test share the group, a position set earlier still holds
 * for a later stage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StyleFixture.hpp"
#include "engine/core/RuntimeEvents.hpp"
#include "engine/display/Shapes.hpp"
#include "engine/display/Stage.hpp"
#include "engine/core/ModuleLoader.hpp"
#include "modules/Modules.hpp"
#include "nkquarnlibrary/NKStage.hpp"

namespace {

using nk::Table;
using nk::TablePtr;
using nk::Value;

// A stage over a group at the origin, with an insert frame of 0..100 square and
// an exit frame reaching 50 further on every side; "stage" events are logged.
class StageTest : public StyleFixture {
protected:
    // Moving this group is how the tests scroll: a record at x 500 appears at 50 once the group
    // stands at -450.
    nk::GroupPtr group = nk::Group::create();
    std::vector<std::string> log;  // "phase:name of item"
    std::vector<std::string> groupPhases;
    // Counts the items built by newItem, and serves as a running number for record names.
    int made = 0;

    void SetUp() override {
        StyleFixture::SetUp();
        runtime.service<nk::Stage>().root().insert(group);
        // Each phase is observed twice: here through the runtime's own events, which carry the
        // item, and below on the group, where only the phase is kept.
        runtime.service<nk::RuntimeEvents>().addEventListener("stage", [this](const TablePtr& e) {
            Value item = e->get("item");
            // An event without an item, such as lowBuffer, is logged with an empty name. A display
            // object keeps its id in its record, anything else is read as a table.
            std::string name = item.isNil() ? "" : item.as<nk::DisplayObject>()
                                                       ? item.as<nk::DisplayObject>()->record().get("id").asString()
                                                       : item["id"].asString();
            log.push_back(e->get("phase").asString() + ":" + name);
        });
        group->addEventListener("stage", [this](nk::DisplayEvent& e) {
            groupPhases.push_back(e.phase);
            return false;
        });
    }

    NKStage::StagePtr stage(std::initializer_list<std::pair<Value, Value>> config = {}) {
        auto c = Table::record({{"stageOffsetLeft", 0}, {"stageOffsetRight", 100}, {"stageOffsetTop", 0},
                                {"stageOffsetBottom", 100}, {"stageExitOffsetLeft", -50},
                                {"stageExitOffsetRight", 150}, {"stageExitOffsetTop", -50},
                                {"stageExitOffsetBottom", 150}});
        // Applied after the defaults, so a test can replace any of the frame values.
        for (const auto& [k, v] : config) c->set(k, v);
        return NKStage::create(Table::record({{"group", Value(group)}, {"configuration", Value(c)}}));
    }

    // A record whose item is a 10 x 10 rectangle at the trigger centre, named `id`.
    TablePtr record(const std::string& id, double x, double y,
                    std::initializer_list<std::pair<Value, Value>> more = {}) {
        auto r = Table::record({{"id", id}, {"triggerX", x}, {"triggerY", y}});
        // The stage hands the record itself to newItem, so position and id are read from the
        // argument and not captured.
        r->set("newItem", Value(nk::makeFunction1([this](const nk::Values& a) {
            ++made;
            auto rect = nk::Rect::create(10, 10);
            rect->setPosition(a[0]["triggerX"].asNumber(), a[0]["triggerY"].asNumber());
            // The id is copied to the item, because the log and id() look for it there.
            rect->record().set("id", a[0]["id"]);
            return Value(rect);
        })));
        // Extra keys come last and may replace the ones set above.
        for (const auto& [k, v] : more) r->set(k, v);
        return r;
    }

    // The value must hold a display object; the result of as() is used without a check.
    static std::string id(const Value& item) { return item.as<nk::DisplayObject>()->record().get("id").asString(); }
};

struct EdgeCase {
    const char* name;
    double x, y;
    bool inserted;
};

class StageEdgeTest : public StageTest, public testing::WithParamInterface<EdgeCase> {};

// Touching counts as inside. The trigger is 20 wide and high, so it reaches 10 from its centre in
// each direction.
TEST_P(StageEdgeTest, ATriggerTouchingTheInsertFrameBecomesAnItem) {
    auto s = stage();
    s->addParamsToBuffer(record("a", GetParam().x, GetParam().y, {{"triggerWidth", 20}, {"triggerHeight", 20}}));
    // The stage is passed to its own update; with no tick given, the stage counts on by one.
    s->update(*s, std::nullopt);
    EXPECT_EQ(s->items.size(), GetParam().inserted ? 1u : 0u);
    EXPECT_EQ(s->itemParamsBuffer.size(), GetParam().inserted ? 0u : 1u);  // not removable: it waits
}

INSTANTIATE_TEST_SUITE_P(Edges, StageEdgeTest,
                         testing::Values(EdgeCase{"TouchesLeft", -10, 50, true},
                                         EdgeCase{"TouchesBottomRight", 110, 110, true},
                                         EdgeCase{"JustLeft", -10.01, 50, false},
                                         EdgeCase{"JustBelow", 50, 110.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once inserted, an item may leave the insert frame and stay as long as it touches the wider exit
// frame.
TEST_F(StageTest, ItemsStayWhileTouchingAFrameAndGoOnceOutsideBoth) {
    auto s = stage();
    s->addParamsToBuffer(record("a", 50, 50));
    s->init();
    ASSERT_EQ(s->items.size(), 1u);
    struct Case {
        double groupX;
        bool stays;
    };
    // The item's right edge is at 55 + groupX; the exit frame starts at -50.
    for (Case c : {Case{-105, true}, Case{-105.01, false}}) {
        // With the group at -105 the item's right edge is at 55 - 105 = -50 and still touches; at
        // -105.01 it is at -50.01 and the item goes.
        SCOPED_TRACE(c.groupX);
        group->setX(c.groupX);
        s->update(*s, std::nullopt);
        EXPECT_EQ(s->items.size(), c.stays ? 1u : 0u);
    }
    // The log covers both rounds of the loop: the first adds nothing to it, the second removes the
    // item in two phases.
    EXPECT_EQ(log, (std::vector<std::string>{"add:a", "remove:a", "didRemove:a"}));
    EXPECT_EQ(groupPhases, (std::vector<std::string>{"add", "remove", "didRemove"}));
    EXPECT_EQ(group->numChildren(), 0u);
}

// A delayed record starts its count when its trigger is first seen inside the insert frame. The
// item comes when the delay is over and the trigger is inside at that moment.
TEST_F(StageTest, ATriggerTickCountsFromTheFirstSighting) {
    auto s = stage();
    auto r = record("a", 500, 50, {{"triggerTick", 3}});
    s->addParamsToBuffer(r);
    s->update(*s, 9);
    EXPECT_TRUE(r->get("startingTick").isNil());  // outside: not yet seen
    // The trigger now lies at 500 - 450 = 50, so tick 10 becomes the starting tick.
    group->setX(-450);
    s->update(*s, 10);
    EXPECT_EQ(r->get("startingTick").asNumber(), 10);
    // Ticks 11 and 12 are one and two after the start, still short of the delay of three.
    s->update(*s, std::nullopt);
    s->update(*s, std::nullopt);
    EXPECT_TRUE(s->items.empty());
    group->setX(0);  // out of the frame on tick 13: it waits
    s->update(*s, std::nullopt);
    EXPECT_TRUE(s->items.empty());
    group->setX(-450);
    // Back inside on tick 14, the record is four ticks old and overdue, so it is inserted at once.
    // Having been outside did not reset its start.
    s->update(*s, std::nullopt);
    EXPECT_EQ(s->items.size(), 1u);
    EXPECT_EQ(s->tick, 14);
    EXPECT_EQ(r->get("startingTick").asNumber(), 10);

    // Inside at once from tick 10: the item comes at 13.
    auto t = record("b", 500, 50, {{"triggerTick", 3}});
    // A second stage over the same group counts its own ticks, so it can begin again at 10.
    auto other = stage();
    other->addParamsToBuffer(t);
    group->setX(-450);
    for (double tick : {10.0, 11.0, 12.0}) {
        other->update(*other, tick);
        EXPECT_TRUE(other->items.empty()) << tick;
    }
    other->update(*other, 13);
    EXPECT_EQ(other->items.size(), 1u);
}

// New entries go to the front of the lists, so the oldest record is the last in the buffer, and
// examining starts there.
TEST_F(StageTest, RecordsAreExaminedOldestFirstAndItemsListNewestFirst) {
    auto s = stage();
    for (const char* n : {"A", "B", "C"}) s->addParamsToBuffer(record(n, 50, 50));
    s->init();
    EXPECT_EQ(log, (std::vector<std::string>{"add:A", "add:B", "add:C"}));
    // The last item is the newest and sits at the front of the list; the first item is the oldest.
    EXPECT_EQ(id(s->lastItem()), "C");
    EXPECT_EQ(id(s->firstItem()), "A");
    EXPECT_EQ(id(s->items.front()), "C");
}

TEST_F(StageTest, TheTickAdvancesByOneOrJumpsToTheGivenTick) {
    auto s = stage();
    s->update(*s, std::nullopt);
    EXPECT_EQ(s->tick, 1);
    // A given tick replaces the count instead of being added to it, and counting goes on from
    // there.
    s->update(*s, 50);
    EXPECT_EQ(s->tick, 50);
    s->update(*s, std::nullopt);
    EXPECT_EQ(s->tick, 51);
}

TEST_F(StageTest, ALowBufferIsAnnouncedAndRefilled) {
    // The default minimum never reports.
    stage();
    EXPECT_TRUE(log.empty());

    // A minimum of 1 reports from the constructor itself, whose buffer is empty.
    int refills = 0;
    // This refill counts its calls but adds no record, so the buffer stays low after the report.
    auto refill = Value(nk::makeFunction([&](const nk::Values&) {
        ++refills;
        return nk::Values{};
    }));
    auto s = stage({{"minimumBufferSize", 1}, {"addNewItemParamsToBuffer", refill}});
    EXPECT_EQ(log, (std::vector<std::string>{"lowBuffer:"}));
    EXPECT_EQ(refills, 1);

    // A refill installed by the owner keeps the buffer full every update.
    s->addNewItemParamsToBuffer = [this](NKStage::Stage& st) {
        st.addParamsToBuffer(record("r" + std::to_string(made), 50, 50));
    };
    for (int i = 0; i < 3; ++i) s->update(*s, std::nullopt);
    // Three updates that start from an empty buffer give three items, so a record added by the
    // refill is inserted in the same update.
    EXPECT_EQ(s->items.size(), 3u);
    EXPECT_EQ(refills, 1);
}

TEST_F(StageTest, RemovableRecordsAreDroppedOutsideBothFramesOthersWait) {
    auto s = stage();
    // Both records lie far right of the exit frame's edge at 150; the flag alone decides which of
    // them is dropped.
    auto removable = record("r", 1000, 50, {{"isRemovable", true}});
    auto waiting = record("w", 1000, 50);
    s->addParamsToBuffer(removable);
    s->addParamsToBuffer(waiting);
    s->init();
    ASSERT_EQ(s->itemParamsBuffer.size(), 1u);
    EXPECT_EQ(s->itemParamsBuffer[0], waiting);
    // The waiting record comes to 1000 - 950 = 50 and is inserted, which shows that it was kept in
    // working order.
    group->setX(-950);
    s->init();
    EXPECT_EQ(s->items.size(), 1u);
    EXPECT_EQ(id(s->items[0]), "w");

    // Without adding on update, records are neither inserted nor timed, but removables still go.
    auto quiet = stage({{"shouldAddItemOnUpdate", false}});
    auto timed = record("t", 1000, 50, {{"triggerTick", 1}});
    quiet->addParamsToBuffer(timed);
    quiet->addParamsToBuffer(record("x", -2000, 50, {{"isRemovable", true}}));
    quiet->init();
    EXPECT_TRUE(quiet->items.empty());
    EXPECT_EQ(quiet->itemParamsBuffer.size(), 1u);
    EXPECT_TRUE(timed->get("startingTick").isNil());
}

// The item qualifies for removal twice, by the queue and by its position, but the phases must be
// reported once.
TEST_F(StageTest, AnItemQueuedAndOutsideIsRemovedOnce) {
    auto s = stage();
    s->addParamsToBuffer(record("a", 50, 50));
    s->init();
    // This only queues the item; it leaves the stage with the next update.
    s->removeItemOnUpdate(s->items[0]);
    group->setX(-1000);
    s->init();
    EXPECT_EQ(log, (std::vector<std::string>{"add:a", "remove:a", "didRemove:a"}));
    EXPECT_TRUE(s->itemsToRemove.empty());

    // Removing what the stage does not hold, or from an empty stage, does nothing.
    s->removeItemFromStage(Value(nk::Rect::create(1, 1)));
    EXPECT_TRUE(s->firstItem().isNil());
    EXPECT_TRUE(s->lastItem().isNil());
}

// A record can be removed by position or by itself. A position past the end and a record that is
// not in the buffer are ignored.
TEST_F(StageTest, BufferPositionsAndRecordsAreRemovedSafely) {
    auto s = stage();
    auto a = record("a", 1000, 0), b = record("b", 1000, 0);
    s->addParamsToBuffer(a);
    s->addParamsToBuffer(b);  // newest first: b, a
    // The explicit std::size_t selects the removal by position.
    s->removeParamsFromBuffer(std::size_t{7});
    s->removeParamsFromBuffer(record("z", 0, 0));
    EXPECT_EQ(s->itemParamsBuffer.size(), 2u);
    s->removeParamsFromBuffer(std::size_t{0});
    ASSERT_EQ(s->itemParamsBuffer.size(), 1u);
    EXPECT_EQ(s->itemParamsBuffer[0], a);
}

// The stage has to survive changes made by its own listeners while it walks through its lists.
TEST_F(StageTest, ListenersMayFinishOrClearTheBufferInsideAnUpdate) {
    auto s = stage();
    for (const char* n : {"A", "B", "C"}) s->addParamsToBuffer(record(n, 50, 50));
    auto listener = group->addEventListener("stage", [&](nk::DisplayEvent& e) {
        // The first "add" is that of A, the oldest. Clearing the buffer there discards B and C
        // before their turn, so one item remains.
        if (e.phase == "add") s->clearBuffer();
        return false;
    });
    s->init();
    EXPECT_EQ(s->items.size(), 1u);
    // Left in place, this listener would also clear the buffer during the second half.
    group->removeEventListener(listener);

    for (const char* n : {"D", "E"}) s->addParamsToBuffer(record(n, 50, 50));
    s->init();
    group->setX(-1000);
    group->addEventListener("stage", [&](nk::DisplayEvent& e) {
        // The stage is finished from inside its own removal pass, while A, D and E are all outside
        // the frames.
        if (e.phase == "didRemove") s->finish();
        return false;
    });
    s->init();
    EXPECT_TRUE(s->items.empty());
    EXPECT_EQ(group->numChildren(), 0u);
}

// The frames are fixed on the screen. To compare them with items inside the group, the group's
// position is subtracted, so the offset is its negative.
TEST_F(StageTest, FramesConvertIntoTheScrolledGroup) {
    auto s = stage();
    group->setPosition(-30, 20);
    auto p = s->getStageOffset();
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, -20);
    auto f = s->getInsertFrame();
    // The insert frame moves from 0 to 0 + 30 = 30 on the left and from 100 to 100 - 20 = 80 at
    // the bottom.
    EXPECT_EQ(f.left, 30);
    EXPECT_EQ(f.bottom, 80);
    auto r = s->getRemoveFrame();
    // The exit frame's right side becomes 150 + 30 = 180.
    EXPECT_EQ(r.right, 180);
    // A record's rectangle goes the other way, from the group to the screen: the centre is at 10 -
    // 30 = -20, and a width of 4 gives -22 to -18. Without a height the top is the centre itself,
    // 10 + 20 = 30.
    auto t = s->getItemParamsRect(record("a", 10, 10, {{"triggerWidth", 4}}));
    EXPECT_EQ(t.left, -22);
    EXPECT_EQ(t.right, -18);
    EXPECT_EQ(t.top, 30);
}

// Missing settings are written into the caller's configuration, where they can be read afterwards.
// The stage then works on its own copy.
TEST_F(StageTest, TheConstructorCompletesTheCallersRecordAndCopiesTheConfiguration) {
    auto config = Table::record({{"minimumBufferSize", 0}});
    auto params = Table::record({{"group", Value(group)}, {"configuration", Value(config)}});
    auto s = NKStage::create(params);
    const auto& screen = NKStage::visibleArea();
    EXPECT_EQ(config->get("stageOffsetLeft").asNumber(), screen.xMin - 30);
    EXPECT_EQ(config->get("maximumBufferSize").asNumber(), 20);
    EXPECT_EQ(s->stageOffsetBottom, screen.yMax + 30);
    // An exit offset that was not given stays unset, and the remove frame then uses the insert
    // frame's value.
    EXPECT_FALSE(s->stageExitOffsetLeft);
    EXPECT_EQ(s->getRemoveFrameAbsolute().left, screen.xMin - 30);
    config->set("stageOffsetLeft", 999);
    EXPECT_EQ(s->stageOffsetLeft, screen.xMin - 30);  // a copy was taken
}

// Errors stop with a message that names the function and the key. A bad record is accepted into
// the buffer and reported only when an update reaches it.
TEST_F(StageTest, BadInputStopsNamingTheKey) {
    EXPECT_EQ(failure([] { NKStage::create(Table::make()); }), "ERROR : NKStage : new - missing group");
    Value make = NKRequire::require(NKStage::kModulePath)["new"];
    EXPECT_EQ(failure([&] { make.call(); }), "ERROR : NKStage : new - missing group");

    auto s = stage();
    s->addParamsToBuffer(Table::record({{"triggerX", 1}}));
    EXPECT_EQ(failure([&] { s->init(); }), "ERROR : NKStage : update - a buffered record has no number triggerY");
    // The broken record has to go, or the next update would stop at it again.
    s->clearBuffer();
    // The trigger lies inside the insert frame, so the update goes as far as calling newItem.
    s->addParamsToBuffer(Table::record({{"triggerX", 1}, {"triggerY", 1}, {"newItem", 3}}));
    EXPECT_EQ(failure([&] { s->init(); }), "ERROR : NKStage : addItem - newItem is not a function");
}

// Uses a runtime of its own, in which the modules are registered but not yet loaded, so that the
// math module can only come from loading the stage.
TEST(StageModule, LoadingItLoadsTheMathModule) {
    nk::Runtime fresh{nk::RuntimeOptions::forTests()};
    auto& loader = fresh.service<nk::ModuleLoader>();
    registerModules(loader);
    ASSERT_FALSE(loader.isLoaded("nkquarnlibrary.NKMath"));
    NKRequire::require(NKStage::kModulePath);
    EXPECT_TRUE(loader.isLoaded("nkquarnlibrary.NKMath"));
}

TEST_F(StageTest, TheModuleRecordBuildsAStage) {
    // A script-style call returns a list of values, and the stage is the first. The configuration
    // may be left out.
    Value made = NKRequire::require(NKStage::kModulePath)["new"].call({Value(Table::record({{"group", Value(group)}}))})[0];
    ASSERT_TRUE(made.as<NKStage::Stage>());
    EXPECT_EQ(made.as<NKStage::Stage>()->group, group);
}

}  // namespace
